// The demo's menu for the grid's nodes area: grouping the channels by mode under node rows,
// expanding and contracting the groups, group totals, the floating footer with its totals,
// and the footer panel's previews.
#include "grid/demo/GridDemo.h"

namespace {

// The channel table's note column while the table is flat; grouping by the mode takes the
// mode column out, and the note moves one to the left.
constexpr int NoteColumn = 4, ModeColumn = 3;

int NoteColumnNow(DEreDuzeroVaro* G) {
  const int grouped = G->GroupColumn();
  return grouped != -1 && grouped < NoteColumn ? NoteColumn - 1 : NoteColumn;
}

// Text for mini-HTML: its tag and entity characters written as entities.
String HtmlText(const String& S) {
  String r;
  for (Char c : S) {
    if (c == u'<') r += u"&lt;";
    else if (c == u'>') r += u"&gt;";
    else if (c == u'&') r += u"&amp;";
    else r += c;
  }
  return r;
}

// The channel template for the current row ARow. While the channels are grouped by mode, the
// mode is no column of the row: it is the text of the row's group header.
String ChannelTemplate(DEreDuzeroVaro* G, int ARow) {
  const String head = u"Channel <b><#0></b>: <#1> MHz, <#2> dBm, <i>";
  if (G->GroupColumn() != ModeColumn) return head + u"<#3></i>";
  int header = ARow >= G->FixedRows() && ARow < G->RowCount() ? G->GetParentRow(ARow) : -1;
  // A summary row belongs to the group above it.
  if (header == -1 && G->IsSummary(ARow) && ARow > G->FixedRows()) header = G->GetParentRow(ARow - 1);
  const String mode = header >= 0 ? G->GridCells(1, header) : String();
  return head + HtmlText(mode) + u"</i>";
}

// The previews follow the table's columns as grouping changes them, and the current row.
void FollowColumns(DEreDuzeroVaro* G, int ARow) {
  TFloatingFooter* ff = G->FloatingFooter();
  if (!ff->Visible()) return;
  if (ff->FooterStyle() == fsColumnPreview) ff->SetColumn(NoteColumnNow(G));
  else if (ff->FooterStyle() == fsCustomPreview) ff->SetCustomTemplate(ChannelTemplate(G, ARow));
}

// Only the totals footer shows a row of the grid (its last, which the demo appends under the
// channels); the previews show the current row and take none.
bool HasFooterRow(DEreDuzeroVaro* G) {
  return G->FloatingFooter()->Visible() && G->FloatingFooter()->FooterStyle() == fsFixedLastRow;
}

void RemoveFooterRow(DEreDuzeroVaro* G) {
  G->FloatingFooter()->SetVisible(false);
  G->ClearRows(G->RowCount() - 1, 1);
  G->SetRowCount(G->RowCount() - 1);
}

void ShowFooter(DEreDuzeroVaro* G, TFooterStyle Style) {
  TFloatingFooter* ff = G->FloatingFooter();
  const bool row = HasFooterRow(G);
  if (row && Style != fsFixedLastRow) RemoveFooterRow(G);
  if (!row && Style == fsFixedLastRow) {
    G->SetRowCount(G->RowCount() + 1);
    G->ClearRows(G->RowCount() - 1, 1);
  }
  ff->SetFooterStyle(Style);
  ff->SetVisible(true);
  ff->SetBorderColor(clGray);
  FollowColumns(G, G->Row());
}

void HideFooter(DEreDuzeroVaro* G) {
  TFloatingFooter* ff = G->FloatingFooter();
  if (!ff->Visible()) return;
  if (HasFooterRow(G)) RemoveFooterRow(G);
  else ff->SetVisible(false);
}

}  // namespace

void AddGridDemoNodes(TGridDemoForm& Form) {
  TMenuItem* menu = Form.DemoMenu(u"Nodes");
  DEreDuzeroVaro* grid = Form.Grid();
  // The template preview follows the current row.
  auto selectCell = grid->OnSelectCell;
  grid->OnSelectCell = [grid, selectCell](TObject* Sender, int ACol, int ARow, bool& CanSelect) {
    if (selectCell) selectCell(Sender, ACol, ARow, CanSelect);
    if (CanSelect) FollowColumns(grid, ARow);
  };
  Form.AddDemoItem(menu, u"Group by mode", [&Form] {
    DEreDuzeroVaro* g = Form.Grid();
    // The merged note would not follow the rows as they are sorted into groups.
    if (g->GroupColumn() == -1 && g->IsMergedCell(NoteColumn, 1)) g->SplitCells(NoteColumn, 1);
    g->Grouping()->SetSummary(true);
    g->Grouping()->SetShowGroupCount(true);
    g->Grouping()->SetMergeHeader(true);
    g->Grouping()->SetHeaderColor(0xF0E0D0);
    g->Grouping()->SetSummaryColor(0xE0F0F0);
    g->Group(ModeColumn);
    FollowColumns(g, g->Row());
  });
  Form.AddDemoItem(menu, u"Ungroup", [&Form] {
    Form.Grid()->UnGroup();
    FollowColumns(Form.Grid(), Form.Grid()->Row());
  });
  Form.AddDemoItem(menu, u"Expand all", [&Form] { Form.Grid()->ExpandAll(); });
  Form.AddDemoItem(menu, u"Contract all", [&Form] { Form.Grid()->ContractAll(); });
  Form.AddDemoItem(menu, u"Average level per group", [&Form] { Form.Grid()->GroupAvg(2); });
  Form.AddDemoItem(menu, u"Floating footer with totals", [&Form] {
    DEreDuzeroVaro* g = Form.Grid();
    ShowFooter(g, fsFixedLastRow);
    g->SetCells(1, g->RowCount() - 1, u"Average, best:");
    g->FloatingFooter()->SetColumnCalc(2, acAVG);
    // The signal column moves one to the left while the mode column is grouped.
    g->FloatingFooter()->SetColumnCalc(g->GroupColumn() == -1 ? 6 : 5, acMAX);
  });
  Form.AddDemoItem(menu, u"Footer panel: note preview", [&Form] { ShowFooter(Form.Grid(), fsColumnPreview); });
  Form.AddDemoItem(menu, u"Footer panel: channel template", [&Form] { ShowFooter(Form.Grid(), fsCustomPreview); });
  Form.AddDemoItem(menu, u"Hide the footer", [&Form] { HideFooter(Form.Grid()); });
}
