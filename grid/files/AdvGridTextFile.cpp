// The text grid stream: a block of UTF-16 lines (each ended by CR LF) that the grid writes and
// reads at a stream's position, so that a block can sit inside a larger stream.
#include "grid/AdvGrid.h"
#include "grid/files/AdvGridCellLines_p.h"
#include "grid/files/AdvGridFileLimits_p.h"
#include "platform/rtl/SysUtils.h"

namespace {

void WriteLine(TStream* Stream, const String& Line) {
  String s = Line + u"\r\n";
  std::vector<uint8_t> bytes;
  bytes.reserve(s.size() * 2);
  for (Char c : s) {
    bytes.push_back(static_cast<uint8_t>(c & 0xFF));
    bytes.push_back(static_cast<uint8_t>(c >> 8));
  }
  Stream->WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
}

bool AtEnd(TStream* Stream) { return Stream->Position() >= Stream->Size(); }

// A line up to a CR (not part of it) or the end; the unit after the CR is consumed.
String ReadLine(TStream* Stream) {
  String line;
  uint8_t unit[2];
  while (Stream->Read(unit, 2) == 2) {
    Char c = static_cast<Char>(unit[0] | (unit[1] << 8));
    if (c == u'\r') {
      Stream->Read(unit, 2);
      break;
    }
    line.push_back(c);
  }
  return line;
}

// The text before the first "," (the whole text without one) and the rest after it.
String Split(String& Rest) {
  size_t p = Rest.find(u',');
  if (p == String::npos) {
    String all = Rest;
    Rest.clear();
    return all;
  }
  String head = Rest.substr(0, p);
  Rest.erase(0, p + 1);
  return head;
}

}  // namespace

void DEreDuzeroVaro::SaveToStream(TStream* Stream) {
  WriteLine(Stream, IntToStr(SaveColCount()) + u"," + IntToStr(SaveRowCount()));
  // Display columns of the base grid's widths.
  for (int c = 0; c < ColCount(); ++c) WriteLine(Stream, u"cw " + IntToStr(c) + u"," + IntToStr(ColWidths(c)));
  int sc = SaveStartCol(), sr = SaveStartRow();  // display: the save range
  ExportNotification(esExportStart, sr);
  for (int r = sr; r <= SaveEndRow(); ++r) {  // display rows, for the cells' int members
    ExportNotification(esExportNextRow, r);
    for (int c = sc; c <= SaveEndCol(); ++c) {  // display columns; the cell is read at RealColIndex
      String text = GetSaveCellText(DisplToRealCol(c), r);
      if (text.empty()) continue;
      bool exact;
      String coded = EncodeGridCellText(text, false, exact);
      WriteLine(Stream, IntToStr(c - sc) + (exact ? u",+" : u",") + IntToStr(r - sr) + u"," + coded);
    }
  }
  ExportNotification(esExportDone, -1);
}

void DEreDuzeroVaro::LoadFromStream(TStream* Stream) {
  TFileLoadScope load(this);
  int sc = SaveStartCol(), sr = SaveStartRow();
  if (!AtEnd(Stream)) {
    String header = ReadLine(Stream);
    if (!header.empty()) {
      String rest = header;
      // The counts are cut to the grid's limits and to what the rest of the stream can hold.
      const int64_t left = Stream->Size() - Stream->Position();
      int cols = CountForInput(StrToInt64(Split(rest)), GridMaxColCount - sc, left);
      int rows = CountForInput(StrToInt64(rest), GridMaxRowCount - sr, left);
      // The block lists the cells that hold text: no cell the grid held before stays among them,
      // nor beyond the new counts, where a later growth of the grid would bring it back.
      ClearDataRows(sc, sr);
      SetColCount(cols + sc);
      SetDataRowCount(int64_t(rows) + sr);
    }
  }
  while (!AtEnd(Stream)) {
    int64_t pos = Stream->Position();
    String line = ReadLine(Stream);
    if (line.rfind(u"cw", 0) == 0) {
      String rest = line.substr(std::min<size_t>(3, line.size()));
      int col = StrToInt(Split(rest));
      int width = StrToInt(rest);
      if (col >= 0 && col < ColCount()) SetColWidths(col, FileCellSize(width));
      continue;
    }
    String rest = line;
    bool hasComma = rest.find(u',') != String::npos;
    String colText = Split(rest);
    if (!hasComma || colText.empty()) {
      Stream->SetPosition(pos);
      break;
    }
    hasComma = rest.find(u',') != String::npos;
    String rowText = Split(rest);
    if (!hasComma || rowText.empty()) {
      Stream->SetPosition(pos);
      break;
    }
    int col = sc + StrToInt(colText), row = sr + StrToInt(rowText);
    // Every line of a cell comes back, whatever MultilineCells says: a load loses no text.
    if (col >= 0 && col < ColCount() && row >= 0 && row < DataRows())
      LoadCell(col, row, DecodeGridCellText(rest, ExactGridCellRow(rowText)));
  }
  CellsChanged(TRect{0, 0, ColCount(), RowCount()});
}
