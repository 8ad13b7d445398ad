// The string grid's in-place text editor, driven by real keys through the grid.
#include <gtest/gtest.h>

#include <vector>

#include "controls/VevAzez.h"
#include "grid/edit/AdvGridInplaceEdit.h"
#include "grid/tests/GridTestSupport.h"
#include "platform/ui/Clipbrd.h"

namespace {

// A 5 x 5 grid that edits, every cell of editor kind Kind.
struct TEditGrid : TGridForm {
  TEditorType Kind = edNormal;
  TEditGrid() {
    grid->SetColCount(5);
    grid->SetRowCount(5);
    grid->SetOptions(grid->Options() + goEditing);
    grid->OnGetEditorType = [this](TObject*, int, int, TEditorType& E) { E = Kind; };
    grid->SetFocus();
    ProcessPendingEvents();
  }
  TAdvInplaceEdit* Edit() const { return grid->NormalEdit(); }
  bool Editing() const { return Edit() != nullptr && Edit()->Visible(); }
  // Types on the grid: the first character opens the editor, the rest go into it.
  void Type(const String& Text) {
    SimulateChar(grid, Text[0]);
    ASSERT_TRUE(Editing());
    if (Text.size() > 1) SimulateTyping(Edit(), Text.substr(1));
  }
  // A key that ends editing: its release reaches the grid.
  void Leave(Word Key, TShiftState Shift = {}) {
    SimulateKeyDown(Edit(), Key, Shift);
    SimulateKeyUp(Editing() ? static_cast<TWinControl*>(Edit()) : grid, Key, Shift);
  }
  // Opens the editor on the current cell with F2.
  void OpenF2() {
    SimulateKeyStroke(grid, VK_F2);
    ASSERT_TRUE(Editing());
  }
};

TEST(AdvInplaceEdit, GridCreatesItsOwnEditor) {
  TEditGrid g;
  g.OpenF2();
  EXPECT_EQ(g.grid->InplaceEditor()->ClassName(), u"TAdvInplaceEdit");
  EXPECT_TRUE(g.grid->EditMode());
}

TEST(AdvInplaceEdit, TypedCharactersAreFilteredByEditorKind) {
  struct TCase {
    TEditorType Kind;
    const char16_t* Typed;
    const char16_t* Expected;
  };
  const TCase cases[] = {
      {edNormal, u"x-Y 1", u"x-Y 1"},
      {edNumeric, u"12-", u"12"},           // "-" after the digits is refused
      {edNumeric, u"-12-", u"-12"},         // at position 0 it is taken, once
      {edPositiveNumeric, u"-1a2", u"12"},
      {edFloat, u"-1.5.3", u"-1.53"},       // a second decimal separator is ignored
      {edFloat, u"1,5x", u"15"},            // thousand separator and letters ignored
      {edPositiveFloat, u"-2.5", u"2.5"},
      {edCapital, u"abc d", u"ABC D"},
      {edUpperCase, u"xY", u"XY"},
      {edLowerCase, u"AbC", u"abc"},
      {edPassword, u"Secret", u"Secret"},
  };
  for (const TCase& c : cases) {
    TEditGrid g;
    g.Kind = c.Kind;
    // The first character opens the editor and lands in it, filtered like the rest.
    g.Type(c.Typed);
    ASSERT_TRUE(g.Editing()) << int(c.Kind);
    EXPECT_EQ(g.Edit()->Text(), String(c.Expected)) << int(c.Kind);
    EXPECT_EQ(g.grid->Cells(1, 1), String(c.Expected)) << int(c.Kind);
  }
}

TEST(AdvInplaceEdit, MixedCaseRecasesTheWholeTextAsTyped) {
  TEditGrid g;
  g.Kind = edMixedCase;
  g.Type(u"hello WORLD");
  EXPECT_EQ(g.Edit()->Text(), ToMixedCase(u"hello WORLD"));
  EXPECT_EQ(g.Edit()->SelStart(), 11);
}

// ValidChars decides when it is set; else ValidCharSet, whose characters above 255 never count.
TEST(AdvInplaceEdit, ValidCharsOrElseValidCharSetTakeOnlyTheirCharacters) {
  struct TCase {
    const char16_t* Chars;
    TCharSet Set;
    const char16_t* Typed;
    const char16_t* Expected;
  };
  const TCase cases[] = {
      {u"ab", {}, u"abcxba", u"abba"},
      {u"ab", {u'x'}, u"axb", u"ab"},
      {u"", {u'1', u'2', u'\u00e9', u'\u0101'}, u"1a\u00e92\u01013", u"1\u00e92"},
      {u"", {}, u"a1", u""},
  };
  for (const TCase& c : cases) {
    TEditGrid g;
    g.Kind = edValidChars;
    g.grid->SetValidChars(c.Chars);
    g.grid->SetValidCharSet(c.Set);
    SimulateKeyStroke(g.grid, VK_F2);
    ASSERT_TRUE(g.Editing());
    SimulateTyping(g.Edit(), c.Typed);
    EXPECT_EQ(g.Edit()->Text(), String(c.Expected)) << int(c.Set.size());
    // Pasted text is taken whole or not at all.
    g.Edit()->SetText(u"");
    for (const char16_t* pasted : {c.Expected, c.Typed}) {
      Clipboard()->SetAsText(pasted);
      SimulateKeyStroke(g.Edit(), 'V', TShiftState{ssCtrl});
    }
    EXPECT_EQ(g.Edit()->Text(), String(c.Expected)) << int(c.Set.size());
  }
}

TEST(AdvInplaceEdit, PasswordCellsHideTheirText) {
  TEditGrid g;
  g.Kind = edPassword;
  g.grid->SetPasswordChar(u'#');
  g.OpenF2();
  EXPECT_EQ(g.Edit()->PasswordChar(), u'#');
  g.Leave(VK_ESCAPE);
  g.Kind = edNormal;
  SimulateKeyStroke(g.grid, VK_RIGHT);
  g.OpenF2();
  EXPECT_EQ(g.Edit()->PasswordChar(), Char(0));
}

TEST(AdvInplaceEdit, LengthLimitDropsCharactersButNotBackspace) {
  TEditGrid g;
  g.grid->SetMaxEditLength(3);
  g.Type(u"abcd");
  EXPECT_EQ(g.Edit()->Text(), u"abc");
  EXPECT_EQ(g.Edit()->LengthLimit(), 3);
  SimulateKeyStroke(g.Edit(), VK_BACK);
  EXPECT_EQ(g.Edit()->Text(), u"ab");
}

TEST(AdvInplaceEdit, LengthLimitBeyond16BitsStillLimits) {
  TEditGrid g;
  g.grid->SetMaxEditLength(70000);
  g.OpenF2();
  EXPECT_EQ(g.Edit()->LengthLimit(), 70000);
  EXPECT_EQ(g.Edit()->MaxLength(), 70000);
}

TEST(AdvInplaceEdit, EscapePutsBackTheCachedTextAndEndsEditing) {
  TEditGrid g;
  g.grid->SetCells(1, 1, u"old");
  g.OpenF2();
  SimulateTyping(g.Edit(), u"new");
  EXPECT_EQ(g.grid->Cells(1, 1), u"new");
  g.Leave(VK_ESCAPE);
  EXPECT_FALSE(g.Editing());
  EXPECT_EQ(g.grid->Cells(1, 1), u"old");
}

// The editor shows a tagged cell as plain text; Escape leaves the cell's tagged text as it was,
// whether or not something was typed.
TEST(AdvInplaceEdit, EscapeKeepsTheTagsOfATaggedCell) {
  for (const String& typed : {String(), String(u"x")}) {
    SCOPED_TRACE(StringToUTF8(typed));
    TEditGrid g;
    g.grid->SetCells(1, 1, u"<b>bold</b> text");
    g.OpenF2();
    EXPECT_EQ(g.Edit()->Text(), u"bold text");
    if (!typed.empty()) SimulateTyping(g.Edit(), typed);
    g.Leave(VK_ESCAPE);
    ProcessPendingEvents();
    EXPECT_FALSE(g.Editing());
    EXPECT_EQ(g.grid->Cells(1, 1), u"<b>bold</b> text");
  }
}

// Enter without a change leaves a tagged cell's tags; a changed text replaces the cell.
TEST(AdvInplaceEdit, EnterWithoutAChangeKeepsTheTagsOfATaggedCell) {
  for (const String& typed : {String(), String(u"x")}) {
    SCOPED_TRACE(StringToUTF8(typed));
    TEditGrid g;
    g.grid->SetCells(1, 1, u"<b>bold</b> text");
    g.OpenF2();
    if (!typed.empty()) SimulateTyping(g.Edit(), typed);
    g.Leave(VK_RETURN);
    ProcessPendingEvents();
    EXPECT_FALSE(g.Editing());
    EXPECT_EQ(g.grid->Cells(1, 1), typed.empty() ? String(u"<b>bold</b> text") : typed);
  }
}

TEST(AdvInplaceEdit, EnterValidatesThroughTheGrid) {
  TEditGrid g;
  g.grid->SetCells(1, 1, u"old");
  std::vector<String> asked;
  g.grid->OnCellValidate = [&](TObject*, int, int, String& Value, bool& Valid) {
    asked.push_back(Value);
    Valid = Value != u"bad";
  };
  g.OpenF2();
  SimulateTyping(g.Edit(), u"bad");
  g.Leave(VK_RETURN);
  // Refused: the editor stays on the cell, which keeps its old text.
  ASSERT_TRUE(g.Editing());
  EXPECT_EQ(g.grid->Cells(1, 1), u"old");
  SimulateTyping(g.Edit(), u"good");
  g.Leave(VK_RETURN);
  EXPECT_FALSE(g.Editing());
  EXPECT_EQ(g.grid->Cells(1, 1), u"good");
  ASSERT_GE(asked.size(), 2u);
  EXPECT_EQ(asked.front(), u"bad");
  EXPECT_EQ(asked.back(), u"good");
}

// With LineFeedOnEnter, Enter in a text kind types a line break and the edit goes on; in the
// other kinds it still ends the edit, and never without validating the text.
TEST(AdvInplaceEdit, LineFeedOnEnterTypesALineBreakOrValidatesBeforeLeaving) {
  for (TEditorType kind : {edNormal, edCapital, edNumeric, edPassword}) {
    SCOPED_TRACE(int(kind));
    TEditGrid g;
    g.Kind = kind;
    g.grid->Navigation()->SetLineFeedOnEnter(true);
    g.grid->Navigation()->SetEditSelectAll(false);
    g.grid->SetCells(1, 1, u"12");
    int validated = 0;
    g.grid->OnCellValidate = [&](TObject*, int, int, String& Value, bool& Valid) {
      ++validated;
      Valid = Value != u"129";
    };
    g.OpenF2();
    SimulateTyping(g.Edit(), u"9");
    g.Leave(VK_RETURN);
    if (kind == edNormal || kind == edCapital) {
      ASSERT_TRUE(g.Editing());
      EXPECT_EQ(g.Edit()->Text(), u"129\r\n");
      EXPECT_EQ(validated, 0);
      SimulateTyping(g.Edit(), u"3");
      EXPECT_EQ(g.Edit()->Text(), u"129\r\n3");
    } else {
      // Refused: the editor stays and the cell keeps its text.
      ASSERT_TRUE(g.Editing());
      EXPECT_EQ(validated, 1);
      EXPECT_EQ(g.grid->Cells(1, 1), u"12");
    }
    g.Leave(VK_ESCAPE);
    EXPECT_FALSE(g.Editing());
    EXPECT_EQ(g.grid->Cells(1, 1), u"12");
  }
}

TEST(AdvInplaceEdit, UpOnTheFirstLineValidatesAndLeavesTheCell) {
  TEditGrid g;
  g.grid->SetRow(2);
  bool validated = false;
  g.grid->OnCellValidate = [&](TObject*, int, int, String&, bool&) { validated = true; };
  g.OpenF2();
  SimulateTyping(g.Edit(), u"v");
  g.Leave(VK_UP);
  EXPECT_TRUE(validated);
  EXPECT_FALSE(g.Editing());
  EXPECT_EQ(g.grid->Row(), 1);
  EXPECT_EQ(g.grid->Cells(1, 2), u"v");
}

TEST(AdvInplaceEdit, ShiftRightAtTheEndWalksOutWithCursorWalkEditor) {
  TEditGrid g;
  g.grid->Navigation()->SetCursorWalkEditor(true);
  g.OpenF2();
  SimulateTyping(g.Edit(), u"ab");
  SimulateKeyStroke(g.Edit(), VK_LEFT, {ssShift});  // caret not at 0: stays
  EXPECT_TRUE(g.Editing());
  SimulateKeyStroke(g.Edit(), VK_END);
  g.Leave(VK_RIGHT, {ssShift});
  EXPECT_FALSE(g.Editing());
  EXPECT_EQ(g.grid->Cells(1, 1), u"ab");
}

// With CursorWalkEditor a plain Right at the end of the text (Left at its start) stores the
// text and walks to the next (previous) cell, whose editor opens; a refused text stays.
TEST(AdvInplaceEdit, RightAtTheEndAndLeftAtTheStartWalkToTheNeighboursEditor) {
  TEditGrid g;
  g.grid->Navigation()->SetCursorWalkEditor(true);
  g.grid->Navigation()->SetEditSelectAll(false);
  g.grid->SetCells(2, 1, u"cd");
  g.OpenF2();
  SimulateTyping(g.Edit(), u"ab");
  SimulateKeyStroke(g.Edit(), VK_RIGHT);
  EXPECT_EQ(g.grid->Cells(1, 1), u"ab");
  EXPECT_EQ(g.grid->Col(), 2);
  ASSERT_TRUE(g.Editing());
  EXPECT_EQ(g.Edit()->Text(), u"cd");
  SimulateKeyStroke(g.Edit(), VK_HOME);
  SimulateTyping(g.Edit(), u"x");
  SimulateKeyStroke(g.Edit(), VK_HOME);
  SimulateKeyStroke(g.Edit(), VK_LEFT);
  EXPECT_EQ(g.grid->Cells(2, 1), u"xcd");
  EXPECT_EQ(g.grid->Col(), 1);
  ASSERT_TRUE(g.Editing());
  EXPECT_EQ(g.Edit()->Text(), u"ab");
  // A refused text keeps the editor on its cell.
  g.grid->OnCellValidate = [](TObject*, int, int, String& Value, bool& Valid) { Valid = Value != u"abz"; };
  SimulateKeyStroke(g.Edit(), VK_END);
  SimulateTyping(g.Edit(), u"z");
  SimulateKeyStroke(g.Edit(), VK_RIGHT);
  EXPECT_EQ(g.grid->Col(), 1);
  EXPECT_TRUE(g.Editing());
  EXPECT_EQ(g.grid->Cells(1, 1), u"ab");
}

// A double click inside the open text editor, of several lines or of one, fires the grid's
// OnDblClickCell for the cell and the editor's OnDblClick.
TEST(AdvInplaceEdit, ADoubleClickInTheEditorFiresOnDblClickCell) {
  for (TEditorType kind : {edNormal, edPassword}) {
    SCOPED_TRACE(int(kind));
    TEditGrid g;
    g.Kind = kind;
    g.grid->SetCells(2, 1, u"two words");
    g.grid->SetCol(2);
    g.OpenF2();
    std::vector<TPoint> cells;
    int editor = 0;
    g.grid->OnDblClickCell = [&](TObject* Sender, int ARow, int ACol) {
      EXPECT_EQ(Sender, g.grid);
      cells.push_back(TPoint(ACol, ARow));
    };
    g.Edit()->OnDblClick = [&](TObject*) { ++editor; };
    SimulateDblClick(g.Edit(), 6, g.Edit()->Height() / 2);
    ProcessPendingEvents();
    EXPECT_EQ(cells, std::vector<TPoint>{TPoint(2, 1)});
    EXPECT_EQ(editor, 1);
    EXPECT_TRUE(g.Editing());
  }
}

TEST(AdvInplaceEdit, PasteIsFilteredByKind) {
  TEditGrid g;
  g.Kind = edNumeric;
  std::vector<String> after;
  g.grid->OnClipboardAfterPasteCell = [&](TObject*, int, int, const String& V) { after.push_back(V); };
  g.OpenF2();
  Clipboard()->SetAsText(u"12\r\n");
  SimulateKeyStroke(g.Edit(), 'V', {ssCtrl});
  EXPECT_EQ(g.Edit()->Text(), u"12");
  EXPECT_EQ(g.grid->Cells(1, 1), u"12");
  Clipboard()->SetAsText(u"1\r\n2");
  SimulateKeyStroke(g.Edit(), 'V', {ssCtrl});
  EXPECT_EQ(g.Edit()->Text(), u"12");
  ASSERT_EQ(after.size(), 2u);  // also after the refused paste
  EXPECT_EQ(after[1], u"12");
}

TEST(AdvInplaceEdit, PasteEventsMayChangeOrRefuseTheText) {
  TEditGrid g;
  g.Kind = edUpperCase;
  g.grid->OnClipboardBeforePasteCell = [](TObject*, int, int, String& V, bool& Allow) {
    Allow = V != u"no";
    V += u"!";
  };
  g.OpenF2();
  Clipboard()->SetAsText(u"abc");
  SimulateKeyStroke(g.Edit(), 'V', {ssCtrl});
  EXPECT_EQ(g.Edit()->Text(), u"ABC!");
  Clipboard()->SetAsText(u"no");
  SimulateKeyStroke(g.Edit(), 'V', {ssCtrl});
  EXPECT_EQ(g.Edit()->Text(), u"ABC!");
}

TEST(AdvInplaceEdit, LookupCompletesFromTheItems) {
  TEditGrid g;
  g.grid->SetLookup(true);
  g.grid->LookupItems()->Add(u"Apple");
  g.grid->LookupItems()->Add(u"Banana");
  g.Type(u"ba");
  EXPECT_EQ(g.Edit()->Text(), u"banana");
  EXPECT_EQ(g.Edit()->SelStart(), 2);
  EXPECT_EQ(g.Edit()->SelLength(), 4);
  // Backspace does not complete again.
  SimulateKeyStroke(g.Edit(), VK_BACK);
  EXPECT_EQ(g.Edit()->Text(), u"ba");
}

TEST(AdvInplaceEdit, EditChangeFiresForTypingNotForLoading) {
  TEditGrid g;
  g.grid->SetCells(1, 1, u"x");
  std::vector<String> changes;
  g.grid->OnEditChange = [&](TObject*, int, int, const String& V) { changes.push_back(V); };
  g.OpenF2();
  EXPECT_TRUE(changes.empty());
  SimulateKeyStroke(g.Edit(), VK_END);
  SimulateTyping(g.Edit(), u"y");
  ASSERT_FALSE(changes.empty());
  EXPECT_EQ(changes.back(), u"xy");
}

TEST(AdvInplaceEdit, LeavingTheEditorEndsEditingOnce) {
  TEditGrid g;
  int done = 0;
  g.grid->OnEditingDone = [&](TObject*) { ++done; };
  g.OpenF2();
  SimulateTyping(g.Edit(), u"q");
  g.Leave(VK_RETURN);
  ProcessPendingEvents();
  EXPECT_FALSE(g.Editing());
  EXPECT_FALSE(g.grid->EditMode());
  EXPECT_EQ(done, 1);
  EXPECT_EQ(g.grid->Cells(1, 1), u"q");
}

}  // namespace

namespace {
TEST(AdvInplaceEdit, FocusLossWhileAltBackspaceIsHeldKeepsEditing) {
  TEditGrid g;
  auto* other = new TEdit(&g.form);
  other->SetParent(&g.form);
  other->SetBounds(510, 10, 80, 24);
  ProcessPendingEvents();
  g.OpenF2();
  SimulateTyping(g.Edit(), u"ab");
  SimulateKeyDown(g.Edit(), VK_BACK, {ssAlt});
  other->SetFocus();
  ProcessPendingEvents();
  EXPECT_TRUE(g.Editing());
  EXPECT_TRUE(g.grid->EditMode());
  SimulateKeyUp(other, VK_BACK, {ssAlt});
  // Without Alt+Backspace held a focus loss validates and ends editing.
  g.Edit()->SetFocus();
  ProcessPendingEvents();
  other->SetFocus();
  ProcessPendingEvents();
  EXPECT_FALSE(g.Editing());
  EXPECT_FALSE(g.grid->EditMode());
}

TEST(AdvInplaceEdit, CtrlASelectsAllWithoutTypingACharacter) {
  TEditGrid g;
  g.Type(u"abc");
  SimulateKeyStroke(g.Edit(), 'A', {ssCtrl});
  EXPECT_EQ(g.Edit()->Text(), u"abc");
  EXPECT_EQ(g.Edit()->SelLength(), 3);
}
}  // namespace

TEST(AdvInplaceEdit, CtrlOrShiftEnterGivesAMultiLineRowRoomForTheNewLine) {
  struct TCase {
    const char* Name;
    bool GrowHeight;
    TShiftState Shift;
    int Lines;  // the row's height in lines afterwards; 0: unchanged
  } cases[] = {
      {"Ctrl+Enter twice", true, TShiftState{ssCtrl}, 3},
      {"Shift+Enter", true, TShiftState{ssShift}, 2},
      {"without SizeWhileTyping.Height", false, TShiftState{ssCtrl}, 0},
  };
  for (const TCase& c : cases) {
    TEditGrid g;
    g.grid->SetMultilinecells(true);
    g.grid->SetWordWrap(false);  // no sizing to the wrapped text at each key release
    g.grid->SizeWhileTyping()->SetHeight(c.GrowHeight);
    // The height of N lines in the row's font, as row 3 gets it.
    auto linesHigh = [&](int N) {
      g.grid->SizeRowToLines(3, N, g.grid->GetVertMargin());
      return g.grid->RowHeights(3);
    };
    const int before = g.grid->RowHeights(1);
    std::vector<int> sized;
    g.grid->OnEndRowSize = [&](TObject*, int ARow) { sized.push_back(ARow); };
    g.grid->SetRow(1);
    g.Type(u"a");
    const int presses = c.Lines == 3 ? 2 : 1;
    for (int i = 0; i < presses; ++i) {
      if (c.Shift.Contains(ssCtrl)) SimulateKeyStroke(g.Edit(), VK_RETURN, c.Shift);
      else g.Leave(VK_RETURN, c.Shift);
      ProcessPendingEvents();
    }
    if (c.Lines == 0) {
      EXPECT_EQ(g.grid->RowHeights(1), before) << c.Name;
      EXPECT_TRUE(sized.empty()) << c.Name;
    } else {
      EXPECT_EQ(g.grid->RowHeights(1), linesHigh(c.Lines)) << c.Name;
      EXPECT_EQ(sized, std::vector<int>(size_t(presses), 1)) << c.Name;
    }
    if (c.Shift.Contains(ssCtrl)) {
      // Ctrl+Enter breaks the line and goes on editing, the editor over the grown cell.
      ASSERT_TRUE(g.Editing()) << c.Name;
      EXPECT_EQ(g.Edit()->Text(), presses == 2 ? u"a\r\n\r\n" : u"a\r\n") << c.Name;
      EXPECT_EQ(g.Edit()->Height(), g.grid->RowHeights(1) - 1) << c.Name;
    }
  }
}

namespace {
// A grid that records what its in-place editor reports through EditTextChanged.
struct TTextChangeGrid : DEreDuzeroVaro {
  using DEreDuzeroVaro::DEreDuzeroVaro;
  struct TCall {
    String Text;
    TPoint CaretPos;
    int SelStart;
  };
  std::vector<TCall> Calls;
  void EditTextChanged(const String& Text, TPoint CaretPos, int SelStart) override {
    Calls.push_back({Text, CaretPos, SelStart});
  }
};

TEST(AdvInplaceEdit, EditorReportsTypedTextAndItsResetToEditTextChanged) {
  TForm form(nullptr);
  form.SetBounds(50, 50, 600, 400);
  auto* grid = new TTextChangeGrid(&form);
  grid->SetParent(&form);
  grid->SetBounds(0, 0, 500, 300);
  grid->SetOptions(grid->Options() + goEditing);
  // Two lines fit in the editor.
  grid->SetRowHeights(1, 60);
  form.Show();
  grid->SetFocus();
  ProcessPendingEvents();
  SimulateKeyStroke(grid, VK_F2);
  ASSERT_TRUE(grid->NormalEdit() != nullptr && grid->NormalEdit()->Visible());
  SimulateTyping(grid->NormalEdit(), u"a");
  ASSERT_FALSE(grid->Calls.empty());
  const TPoint a = grid->Calls.back().CaretPos;
  SimulateTyping(grid->NormalEdit(), u"b");
  EXPECT_EQ(grid->Calls.back().Text, u"ab");
  EXPECT_EQ(grid->Calls.back().SelStart, 2);
  // The caret position is that of the character before the caret, in the editor's client
  // coordinates: 'b' right of 'a' on the same line, 'd' on the line below.
  const TPoint b = grid->Calls.back().CaretPos;
  EXPECT_GE(a.X, 0);
  EXPECT_GE(a.Y, 0);
  EXPECT_GT(b.X, a.X);
  EXPECT_EQ(b.Y, a.Y);
  EXPECT_LT(b.X, grid->NormalEdit()->Width());
  grid->NormalEdit()->SetText(u"ab\r\ncd");
  grid->NormalEdit()->SetSelStart(6);
  SimulateKeyStroke(grid->NormalEdit(), VK_END);
  const TPoint d = grid->Calls.back().CaretPos;
  EXPECT_EQ(grid->Calls.back().SelStart, 6);
  EXPECT_GT(d.X, a.X);
  EXPECT_GT(d.Y, b.Y);
  grid->NormalEdit()->SetText(u"ab");
  // Leaving the editor resets its text to the cell's and says so with -1 and (-1, -1).
  SimulateKeyDown(grid->NormalEdit(), VK_RETURN);
  SimulateKeyUp(grid, VK_RETURN);
  ProcessPendingEvents();
  EXPECT_EQ(grid->Cells(1, 1), u"ab");
  EXPECT_EQ(grid->Calls.back().SelStart, -1);
  EXPECT_EQ(grid->Calls.back().CaretPos.X, -1);
  EXPECT_EQ(grid->Calls.back().CaretPos.Y, -1);
}
}  // namespace
