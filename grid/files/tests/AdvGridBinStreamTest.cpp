// The binary cell stream: exact bytes of the records, value tags, a round trip of cells with
// properties and objects, placement of blocks, an independent reader written in Python from
// the format's description, and damaged streams.
//
// What the stream writes and how a read places it, which the tests below pin. Records of named,
// typed values are written and read directly (no generic persistence layer), 80-bit floats
// converted in code, colour names from platform/ui/GraphicsColorNames.cpp; every length is checked
// against what remains. A file is read through a window of its bytes that moves along
// (TFileReadStream), a memory stream in place; a record as the writer puts it is matched whole,
// any other piece by piece with the same errors.
//
// A whole-grid stream (FullGrid) of more than 2^22 cells, fewer than half of them held, writes
// only the cells that hold something, and its first and last cell: its reader clears the grid and
// puts each cell at its own place, so the cost of a save (and of the demo's copy of the table
// before an Open) follows the cells held (ForEachHeldCell), not the grid's counts; a grid whose
// display hooks (OnGetDisplText) may show texts no cell holds writes every cell.
//
// A covered cell of a merged area is written with its own text and read back into its own slot. A
// block's columns are the columns shown (a hidden column's cells are not written;
// ForEachHeldShownCell), and a block read lands in the columns the reading grid shows. A merged
// area is written as the part of it the block holds: its spans count the columns and rows written
// (not its hidden columns nor what lies outside the block) and its first cell written is its base
// (a single cell left is no area), so that a reader covers no cell the area did not. A read leaves
// every area whole: an area it brings cut (by the grid's edge where a block lands, or by a hidden
// column the writer left out) or an area of the grid it overwrote in part is split, each cell
// keeping its own text, also when the read fails part way.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "grid/tests/GridTestSupport.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Graphics.h"
#include "testing/TempFolder.h"
#include "testing/XSession.h"

namespace {

std::string Bytes(TMemoryStream& ms) { return std::string(static_cast<const char*>(ms.Memory()), static_cast<size_t>(ms.Size())); }

// The stream of one rectangle.
std::string Save(DEreDuzeroVaro* g, TRect R) {
  TMemoryStream ms;
  g->SaveRectToBinStream(R, &ms);
  return Bytes(ms);
}

// Length of the header record at the start of a stream.
size_t HeaderLength(const std::string& S) {
  size_t p = S.find("TPF0", 4);
  return p == std::string::npos ? S.size() : p;
}

void Load(DEreDuzeroVaro* g, const std::string& S, TPoint At = {0, 0}) {
  TMemoryStream ms;
  ms.WriteBuffer(S.data(), static_cast<int32_t>(S.size()));
  ms.SetPosition(0);
  g->LoadAtPointFromBinStream(At, &ms);
}

// A parser of the stream written from the format's description: prints each record's kind
// and its entries as name=tag:value, one record per line.
const char* kPythonReader = R"PY(
import struct, sys
d = open(sys.argv[1], 'rb').read()
p = 0
def take(n):
    global p
    if p + n > len(d): raise SystemExit('short')
    s = d[p:p+n]; p += n; return s
def short(): return take(take(1)[0]).decode('utf-8')
def value():
    t = take(1)[0]
    if t == 2: return 'i:%d' % struct.unpack('<b', take(1))[0]
    if t == 3: return 'i:%d' % struct.unpack('<h', take(2))[0]
    if t == 4: return 'i:%d' % struct.unpack('<i', take(4))[0]
    if t == 5:
        m, se = struct.unpack('<QH', take(10))
        v = 0.0 if m == 0 else m * 2.0 ** ((se & 0x7fff) - 16383 - 63)
        return 'f:%g' % (-v if se & 0x8000 else v)
    if t == 6: return 's:' + take(take(1)[0]).decode('latin-1')
    if t == 7: return 'id:' + short()
    if t == 8: return 'false'
    if t == 9: return 'true'
    if t == 10: return 'bin:%d' % len(take(struct.unpack('<I', take(4))[0]))
    if t == 11:
        m = []
        while True:
            n = short()
            if not n: break
            m.append(n)
        return 'set:' + '+'.join(m)
    if t == 12: return 'ls:' + take(struct.unpack('<I', take(4))[0]).decode('latin-1')
    if t == 18: return 'ws:' + take(2 * struct.unpack('<I', take(4))[0]).decode('utf-16-le')
    if t == 20: return 'u8:' + take(struct.unpack('<I', take(4))[0]).decode('utf-8')
    if t == 1:
        items = []
        while d[p] != 0: items.append(value())
        take(1); return 'list:' + '|'.join(items)
    raise SystemExit('tag %d' % t)
while p < len(d) - 1:
    if take(4) != b'TPF0': raise SystemExit('signature')
    kind = short(); assert take(1) == b'\x00'
    entries = []
    while True:
        n = short()
        if not n: break
        entries.append(n + '=' + value())
    assert take(1) == b'\x00'
    print(kind, ' '.join(entries))
)PY";

}  // namespace

TEST(GridBinStream, AnEmptyCellIsOneFortyByteRecord) {
  TGridForm f;
  DEreDuzeroVaro* g = f.grid;
  std::string s = Save(g, TRect{0, 0, 0, 0});
  std::string cell = s.substr(HeaderLength(s));
  const std::string expected =
      std::string("TPF0\x0BTGridCellIO\x00", 17) + std::string("\x03" "Col\x02\x00", 6) + std::string("\x03" "Row\x02\x00", 6) +
      std::string("\x07" "HasProp\x08", 9) + std::string("\x00\x00", 2);
  EXPECT_EQ(cell.size(), 40u);
  EXPECT_EQ(cell, expected);
}

// Records as other writers may put them: a record with a name and entries in another order
// read the same; an entry the record does not know is refused by name.
TEST(GridBinStream, NamedRecordsAndEntriesInAnyOrderRead) {
  TGridForm f;
  DEreDuzeroVaro* g = f.grid;
  g->SetColCount(3);
  g->SetRowCount(3);
  const std::string s = Save(g, TRect{0, 0, 0, 0});
  const std::string head = s.substr(0, HeaderLength(s));
  auto cell = [](const std::string& Entries) {
    return std::string("TPF0\x0BTGridCellIO\x04name", 21) + Entries + std::string("\x00\x00", 2);
  };
  const std::string entries = std::string("\x03" "Row\x02\x01", 6) + std::string("\x04" "Cell\x06\x02hi", 9) +
                              std::string("\x03" "Col\x02\x02", 6) + std::string("\x07" "HasProp\x08", 9);
  TGridForm t;
  t.grid->SetColCount(3);
  t.grid->SetRowCount(3);
  Load(t.grid, head + cell(entries));
  EXPECT_EQ(t.grid->Cells(0, 0), u"hi");  // a block's first cell lands at the point
  try {
    Load(t.grid, head + cell(std::string("\x03" "Foo\x02\x00", 6) + entries));
    ADD_FAILURE() << "an unknown entry loaded";
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Message(), u"Error reading TGridCellIO.Foo: Property does not exist");
  }
}

TEST(GridBinStream, ValueTagsFollowTheSmallestFitAndTheStringRule) {
  TGridForm f;
  DEreDuzeroVaro* g = f.grid;
  g->SetColCount(40001);
  g->SetRowCount(3);
  struct Case {
    int Col;
    const char16_t* Text;
    std::string ColBytes, CellTag;
  } cases[] = {
      {200, u"", std::string("\x03\xC8\x00", 3), ""},
      {40000, u"", std::string("\x04\x40\x9C\x00\x00", 5), ""},
      {1, u"日本", std::string("\x02\x01", 2), std::string("\x12\x02\x00\x00\x00", 5)},
      {2, u"caf\u00e9", std::string("\x02\x02", 2), std::string("\x14\x05\x00\x00\x00", 5)},
      {3, u"abc", std::string("\x02\x03", 2), std::string("\x06\x03", 2)},
  };
  for (const Case& c : cases) {
    g->SetCells(c.Col, 1, c.Text);
    std::string s = Save(g, TRect{c.Col, 1, c.Col, 1});
    std::string cell = s.substr(HeaderLength(s));
    EXPECT_EQ(cell.substr(21, c.ColBytes.size()), c.ColBytes) << c.Col;
    size_t p = cell.find("\x04" "Cell");
    if (c.CellTag.empty()) EXPECT_EQ(p, std::string::npos);
    else EXPECT_EQ(cell.substr(p + 5, c.CellTag.size()), c.CellTag);
  }
  g->SetCells(4, 2, String(300, u'x'));
  std::string s = Save(g, TRect{4, 2, 4, 2});
  EXPECT_EQ(s.substr(s.find("\x04" "Cell") + 5, 5), std::string("\x0C\x2C\x01\x00\x00", 5));
}

TEST(GridBinStream, PropertiesAndObjectsRoundTrip) {
  TGridForm f;
  DEreDuzeroVaro* g = f.grid;
  g->SetColCount(6);
  g->SetRowCount(6);
  g->SetCells(1, 1, u"styled");
  TCellProperties* p = g->CellProperties(1, 1);
  p->SetBrushColor(clWindow);
  p->SetFontColor(0x00123456);
  p->SetFontName(u"Sans");
  p->SetFontStyle(TFontStyles{fsBold, fsUnderline});
  p->SetAlignment(taCenter);
  p->SetEditor(edSpinEdit);
  p->SetReadOnly(true);
  g->AddCheckBox(2, 1, true, false);
  g->CreateRadio(3, 1, 0, -1);  // a created group without captions
  g->AddProgress(4, 1, clRed, clWhite);
  std::string s = Save(g, TRect{0, 0, 5, 2});

  TempFolder tmp;
  tmp.Write("s.bin", s);
  tmp.Write("reader.py", kPythonReader);
  std::string text = e2e::Shell("python3 " + tmp.File("reader.py") + " " + tmp.File("s.bin"));
  EXPECT_NE(text.find("TGridPropIO ColCount=i:6 RowCount=i:3 ColWidths=s:"), std::string::npos) << text;
  EXPECT_NE(text.find("CellProperties.BrushColor=id:clWindow"), std::string::npos);
  EXPECT_NE(text.find("CellProperties.FontColor=i:1193046"), std::string::npos);
  EXPECT_NE(text.find("CellProperties.FontStyle=set:fsBold+fsUnderline"), std::string::npos);
  EXPECT_NE(text.find("CellProperties.CellObject=i:0"), std::string::npos);
  EXPECT_NE(text.find("TGridGraphicIO CellGraphic.CellType=id:ctCheckBox"), std::string::npos);
  // A check box has no payload record; a radio group without captions writes an empty one.
  EXPECT_EQ(text.find("ctCheckBox", text.find("ctCheckBox") + 1), std::string::npos);
  EXPECT_NE(text.find("TGridSLIO \n"), std::string::npos) << text;

  TGridForm f2;
  f2.grid->SetColCount(8);
  f2.grid->SetRowCount(8);
  Load(f2.grid, s, TPoint{2, 3});
  DEreDuzeroVaro* t = f2.grid;
  EXPECT_EQ(t->Cells(3, 4), u"styled");
  TCellProperties* q = t->CellProperties(3, 4);
  EXPECT_EQ(q->BrushColor(), clWindow);
  EXPECT_EQ(q->FontColor(), 0x00123456);
  EXPECT_EQ(q->FontName(), u"Sans");
  EXPECT_TRUE(q->FontStyle().Contains(fsUnderline));
  EXPECT_EQ(q->Alignment(), taCenter);
  EXPECT_EQ(q->Editor(), edSpinEdit);
  EXPECT_TRUE(q->ReadOnly());
  EXPECT_EQ(t->GetCellType(4, 4), ctCheckBox);
  EXPECT_EQ(t->GetCellType(5, 4), ctRadio);
  EXPECT_EQ(t->GetCellType(6, 4), ctProgress);
}

// The cell graphics of a file come back as they were saved: progress bars, pies, range
// indicators, shapes and ratings with their colours, a tri-state check box in its state; the
// record of a graphic without such colours is as the format has it.
TEST(GridBinStream, CellGraphicsComeBackWithTheirColoursAndStates) {
  TGridForm f;
  TempFolder tmp;
  DEreDuzeroVaro* g = f.grid;
  g->SetColCount(7);
  g->SetRowCount(2);
  g->AddProgress(0, 1, clHighlight, clWindow);
  g->AddProgressEx(1, 1, clRed, clBlue, 0x00123456, clWhite);
  g->AddProgressPie(2, 1, clGreen, 40);
  g->AddRangeIndicator(3, 1, 50, clRed, clLime, true);
  g->AddShape(4, 1, csCircle, clYellow, clNavy, haCenter, vaCenter);
  g->AddRating(5, 1, 5, clHighlight, clBtnFace);
  g->AddCheckBox(6, 1, cbGrayed);
  for (int c = 0; c < 6; ++c) g->SetCells(c, 1, IntToStr(10 * (c + 1)));
  g->SaveToBinFile(tmp.FileS("g.cells"));
  TGridForm f2;
  f2.grid->LoadFromBinFile(tmp.FileS("g.cells"));
  for (int c = 0; c < 7; ++c) {
    TCellGraphic* a = g->GetCellGraphic(c, 1);
    TCellGraphic* b = f2.grid->GetCellGraphic(c, 1);
    ASSERT_TRUE(a && b) << c;
    EXPECT_EQ(b->CellType(), a->CellType()) << c;
    EXPECT_EQ(b->CellBitmapColor(), a->CellBitmapColor()) << c;
    EXPECT_EQ(b->CellIconColor(), a->CellIconColor()) << c;
    EXPECT_EQ(b->CellIndex(), a->CellIndex()) << c;
    EXPECT_EQ(b->CellAngle(), a->CellAngle()) << c;
    EXPECT_EQ(b->CellErrFrom(), a->CellErrFrom()) << c;
    EXPECT_EQ(b->CellErrLen(), a->CellErrLen()) << c;
    EXPECT_EQ(b->CellBoolean(), a->CellBoolean()) << c;
    EXPECT_EQ(b->CellCheckBoxState(), a->CellCheckBoxState()) << c;
    EXPECT_EQ(b->CellHAlign(), a->CellHAlign()) << c;
    EXPECT_EQ(f2.grid->Cells(c, 1), g->Cells(c, 1)) << c;
  }
  tmp.Write("reader.py", kPythonReader);
  std::string text = e2e::Shell("python3 " + tmp.File("reader.py") + " " + tmp.File("g.cells"));
  EXPECT_NE(text.find("CellGraphic.CellBitmapColor=id:clHighlight CellGraphic.CellIconColor=id:clWindow"), std::string::npos)
      << text;
  const size_t check = text.find("CellGraphic.CellType=id:ctTriStateCheckBox");
  ASSERT_NE(check, std::string::npos);
  EXPECT_EQ(text.find("CellBitmapColor", check), std::string::npos) << text.substr(check);
}

TEST(GridBinStream, BlocksLandAtThePointAndFullGridsAtTheirOwnPlaces) {
  TGridForm f;
  DEreDuzeroVaro* g = f.grid;
  g->SetColCount(4);
  g->SetRowCount(8);
  g->SetCells(1, 5, u"first");
  g->SetCells(2, 7, u"last");
  std::string block = Save(g, TRect{1, 5, 3, 7});
  TGridForm f2;
  f2.grid->SetColCount(4);
  f2.grid->SetRowCount(4);
  TMemoryStream ms;
  ms.WriteBuffer(block.data(), static_cast<int32_t>(block.size()));
  ms.SetPosition(0);
  f2.grid->LoadFromBinStream(&ms);
  EXPECT_EQ(f2.grid->Cells(0, 0), u"first");
  EXPECT_EQ(f2.grid->Cells(1, 2), u"last");

  // Without fixed cells the full-grid stream's header is smaller than the cells' places: the
  // grid still grows to hold them all.
  g->SetFixedRows(1);
  g->SetFixedCols(1);
  g->SetSaveFixedCells(false);
  g->SetColWidths(3, 77);
  g->SetColWidths(1, 55);
  g->SetRowHeights(7, 41);
  TMemoryStream full;
  g->SaveToBinStream(&full);
  TGridForm f3;
  full.SetPosition(0);
  f3.grid->LoadFromBinStream(&full);
  EXPECT_EQ(f3.grid->Cells(1, 5), u"first");
  EXPECT_EQ(f3.grid->Cells(2, 7), u"last");
  EXPECT_GE(f3.grid->ColCount(), 4);
  EXPECT_GE(f3.grid->RowCount(), 8);
  // The sizes go to the saved columns and rows, not from column 0.
  EXPECT_EQ(f3.grid->ColWidths(1), 55);
  EXPECT_EQ(f3.grid->ColWidths(3), 77);
  EXPECT_EQ(f3.grid->RowHeights(7), 41);
}

TEST(GridBinStream, FileRoundTripAndStreamEnds) {
  TGridForm f;
  TempFolder tmp;
  DEreDuzeroVaro* g = f.grid;
  g->SetColCount(3);
  g->SetRowCount(3);
  g->SetCells(2, 2, u"end");
  g->SaveToBinFile(tmp.FileS("g.bin"));
  std::string s = tmp.Read("g.bin");
  TGridForm f2;
  f2.grid->SetColCount(3);
  f2.grid->SetRowCount(3);
  Load(f2.grid, s + std::string(1, '\x00'));  // one byte more still loads
  EXPECT_EQ(f2.grid->Cells(2, 2), u"end");
  TGridForm f3;
  f3.grid->SetColCount(3);
  f3.grid->SetRowCount(3);
  EXPECT_THROW(Load(f3.grid, s.substr(0, s.size() - 2)), EReadError);  // ends inside the last record
  EXPECT_THROW(f3.grid->LoadFromBinFile(tmp.FileS("none.bin")), EFOpenError);
}

// A file is read through a window much smaller than the file: a text longer than the window
// and records across its edges load as from memory, and a file cut anywhere fails with the
// memory stream's error and text.
TEST(GridBinStream, LargeFilesLoadThroughAWindowAsFromMemory) {
  TGridForm f;
  TempFolder tmp;
  DEreDuzeroVaro* g = f.grid;
  g->SetColCount(6);
  g->SetRowCount(4000);
  for (int r = 0; r < 4000; ++r)
    for (int c = 0; c < 6; ++c) g->SetCells(c, r, u"r" + IntToStr(r) + u"c" + IntToStr(c) + (c == 5 ? u"\u00e9" : u""));
  g->SetCells(2, 1500, String(700000, u'x'));  // longer than the window
  g->SetCells(3, 1500, String(300000, u'\u4e00'));
  g->SaveToBinFile(tmp.FileS("big.bin"));
  const std::string bytes = tmp.Read("big.bin");
  ASSERT_GT(bytes.size(), 2000000u);
  TGridForm back;
  back.grid->LoadFromBinFile(tmp.FileS("big.bin"));
  ASSERT_EQ(back.grid->RowCount(), 4000);
  for (int r = 0; r < 4000; ++r)
    for (int c = 0; c < 6; ++c) ASSERT_EQ(back.grid->Cells(c, r), g->Cells(c, r)) << c << "," << r;

  for (size_t cut : {size_t(100), size_t(262143), size_t(262145), bytes.size() / 2, bytes.size() - 3}) {
    tmp.Write("cut.bin", bytes.substr(0, cut));
    auto message = [&](const std::function<void(DEreDuzeroVaro*)>& Open) {
      TGridForm t;
      try {
        Open(t.grid);
      } catch (const EReadError& e) {
        return e.Message();
      }
      return String(u"loaded");
    };
    const String fromFile = message([&](DEreDuzeroVaro* G) { G->LoadFromBinFile(tmp.FileS("cut.bin")); });
    const String fromMemory = message([&](DEreDuzeroVaro* G) { Load(G, bytes.substr(0, cut)); });
    // The file's load names the file.
    EXPECT_EQ(fromFile, u"Cannot read file \"" + tmp.FileS("cut.bin") + u"\". Stream read error") << cut;
    EXPECT_EQ(fromMemory, u"Stream read error") << cut;
  }
  tmp.Write("other.cells", std::string(64, 'x'));
  try {
    TGridForm t;
    t.grid->LoadFromBinFile(tmp.FileS("other.cells"));
    ADD_FAILURE() << "a file of another kind loaded";
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Message(), u"Cannot read file \"" + tmp.FileS("other.cells") + u"\". Invalid stream format");
  }
}

TEST(GridBinStream, PicturesAndListsTravelWithTheirData) {
  TGridForm f;
  DEreDuzeroVaro* g = f.grid;
  g->SetColCount(5);
  g->SetRowCount(2);
  TBitmap* bmp = g->CreateBitmap(0, 0, false, haLeft, vaTop);
  bmp->SetSize(3, 2);
  bmp->Canvas()->SetPixels(1, 1, clRed);
  TPicture* pic = g->CreatePicture(1, 0, false, noStretch, 0, haLeft, vaTop);
  TBitmap inner;
  inner.SetSize(4, 4);
  pic->SetGraphic(&inner);
  TempFolder tmp;
  inner.SaveToFile(tmp.FileS("p.bmp"));
  g->CreateFilePicture(2, 0, false, noStretch, 0, haLeft, vaTop)->SetFilename(tmp.FileS("p.bmp"));
  TStrings* radio = g->CreateRadio(3, 0, 0, -1);
  radio->Add(u"one");
  radio->Add(u"two");
  std::string s = Save(g, TRect{0, 0, 3, 0});
  TGridForm f2;
  f2.grid->SetColCount(5);
  f2.grid->SetRowCount(2);
  Load(f2.grid, s);
  TCellGraphic* b = f2.grid->GetCellGraphic(0, 0);
  ASSERT_TRUE(b && b->CellBitmap());
  EXPECT_EQ(b->CellBitmap()->Width(), 3);
  EXPECT_EQ(ColorToRGB(b->CellBitmap()->Canvas()->Pixels(1, 1)), ColorToRGB(clRed));
  TCellGraphic* p = f2.grid->GetCellGraphic(1, 0);
  ASSERT_TRUE(p && p->CellPicture() && p->CellPicture()->Graphic());
  EXPECT_EQ(p->CellPicture()->Width(), 4);
  EXPECT_EQ(f2.grid->GetCellGraphic(2, 0)->CellFilePicture()->Filename(), tmp.FileS("p.bmp"));
  TStrings* r = f2.grid->GetRadioStrings(3, 0);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->Count(), 2);
  EXPECT_EQ(r->Strings(1), u"two");
}

// Damaged streams raise a read error or load; none crashes, hangs or allocates what a
// damaged length claims.
TEST(GridBinStream, DamagedStreamsRaiseOrLoad) {
  TGridForm f;
  DEreDuzeroVaro* g = f.grid;
  g->SetColCount(4);
  g->SetRowCount(4);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) g->SetCells(c, r, IntToStr(r * c) + u"日");
  g->AddCheckBox(1, 1, true, false);
  g->CellProperties(2, 2)->SetBrushColor(clRed);
  std::string good = Save(g, TRect{0, 0, 3, 3});
  std::mt19937 rng(777);
  for (int round = 0; round < 200; ++round) {
    std::string bad = good;
    if (round % 4 == 0) bad.resize(rng() % bad.size());
    else
      for (int k = 0; k < 3; ++k) bad[rng() % bad.size()] = static_cast<char>(rng());
    TGridForm t;
    t.grid->SetColCount(4);
    t.grid->SetRowCount(4);
    bool raised = false;
    try {
      Load(t.grid, bad);
    } catch (const Exception& e) {
      raised = true;
      EXPECT_FALSE(e.Message().empty());
    }
    // Loaded or not, the grid holds no more rows and columns than the stream could describe:
    // its sizes lists, or cells at 16-bit places.
    EXPECT_LE(t.grid->RowCount(), std::max<int64_t>(65536, int64_t(bad.size()))) << raised;
    EXPECT_LE(t.grid->ColCount(), std::max<int64_t>(65536, int64_t(bad.size()))) << raised;
  }
}

// A full-grid header whose counts its sizes lists do not back raises before the grid is sized.
TEST(GridBinStream, CountsBeyondTheSizesListsRaiseBeforeSizing) {
  auto name = [](const std::string& N) { return std::string(1, char(N.size())) + N; };
  auto i32 = [](int32_t V) {
    std::string b(1, '\x04');
    for (int k = 0; k < 4; ++k) b.push_back(static_cast<char>((uint32_t(V) >> (8 * k)) & 0xFF));
    return b;
  };
  const std::string head = "TPF0" + name("TGridPropIO") + std::string(1, '\0') + name("ColCount") + i32(5) +
                           name("RowCount") + i32(16777216) + name("ColWidths") + "\x06\x02" "64" + name("RowHeights") +
                           "\x06\x02" "20" + name("FullGrid") + "\x09" + name("ID") + "\x02\x00" + std::string(2, '\0');
  TGridForm f;
  f.grid->SetColCount(3);
  f.grid->SetRowCount(3);
  f.grid->SetCells(1, 1, u"keep");
  EXPECT_THROW(Load(f.grid, head), EReadError);
  EXPECT_EQ(f.grid->RowCount(), 3);
  EXPECT_EQ(f.grid->ColCount(), 3);
  EXPECT_EQ(f.grid->Cells(1, 1), u"keep");
}

// Node rows travel as cell graphics: after a load the grid knows its nodes and can fold them.
TEST(GridBinStream, LoadedNodesAreCountedAndFold) {
  TGridForm f;
  f.grid->SetColCount(3);
  f.grid->SetRowCount(6);
  f.grid->AddNode(1, 3);
  f.grid->AddNode(4, 2);
  TMemoryStream ms;
  f.grid->SaveToBinStream(&ms);
  ms.SetPosition(0);
  TGridForm f2;
  f2.grid->LoadFromBinStream(&ms);
  EXPECT_EQ(f2.grid->NumNodes(), 2);
  f2.grid->ContractNode(1);
  EXPECT_EQ(f2.grid->RowCount(), 4);
}

// A radio group whose captions the application keeps (AddRadio) travels too: the reading
// grid gets its own copy of the captions and the chosen option.
TEST(GridBinStream, RadioGroupWithTheApplicationsCaptionsTravels) {
  TGridForm f;
  DEreDuzeroVaro* g = f.grid;
  PlainGrid(g, 3, 3);
  TStringList captions;
  captions.Add(u"one");
  captions.Add(u"two");
  g->AddRadio(1, 1, 0, 1, &captions);
  const std::string s = Save(g, TRect{1, 1, 1, 1});

  TGridForm f2;
  PlainGrid(f2.grid, 3, 3);
  Load(f2.grid, s, TPoint{2, 2});
  ASSERT_EQ(f2.grid->GetCellType(2, 2), ctRadio);
  TStrings* back = f2.grid->GetRadioStrings(2, 2);
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->Count(), 2);
  EXPECT_EQ(back->Strings(1), u"two");
  EXPECT_NE(back, static_cast<TStrings*>(&captions));
  int idx = -1;
  EXPECT_TRUE(f2.grid->GetRadioIdx(2, 2, idx));
  EXPECT_EQ(idx, 1);
}

// A shown footer row is no data: a grid with one writes its data rows alone, and a full-grid
// stream read into a grid with one puts every row of the stream above it, the footer row
// keeping its texts.
TEST(GridBinStream, FooterRowsStayOutOfTheStreamAndUnderItsRows) {
  auto withFooter = [](DEreDuzeroVaro* G) {
    G->FloatingFooter()->SetFooterStyle(fsFixedLastRow);
    G->FloatingFooter()->SetVisible(true);
    ASSERT_EQ(G->FixedFooters(), 1);
  };
  TGridForm f;
  DEreDuzeroVaro* g = f.grid;
  g->SetColCount(3);
  g->SetRowCount(5);
  for (int r = 1; r < 5; ++r) g->SetCells(1, r, u"ch" + IntToStr(r));
  TMemoryStream plain;
  g->SaveToBinStream(&plain);

  TGridForm f2;
  withFooter(f2.grid);
  f2.grid->SetCells(1, f2.grid->RowCount() - 1, u"total");
  plain.SetPosition(0);
  f2.grid->LoadFromBinStream(&plain);
  EXPECT_EQ(f2.grid->RowCount(), 6);
  EXPECT_EQ(f2.grid->Cells(1, 4), u"ch4");
  EXPECT_EQ(f2.grid->Cells(1, 5), u"total");

  // Saved with the footer showing, the stream holds the four channels and no total.
  TMemoryStream footed;
  f2.grid->SaveToBinStream(&footed);
  TGridForm f3;
  footed.SetPosition(0);
  f3.grid->LoadFromBinStream(&footed);
  EXPECT_EQ(f3.grid->RowCount(), 5);
  EXPECT_EQ(f3.grid->Cells(1, 4), u"ch4");
  for (int r = 0; r < f3.grid->RowCount(); ++r) EXPECT_NE(f3.grid->Cells(1, r), u"total") << r;
}

// A merged area travels with its text in its base cell alone: the cells it covers come back
// with the texts they held, so the area's text is not repeated when it is split or saved.
TEST(GridBinStream, CoveredCellsOfAMergedAreaComeBackAsTheyWere) {
  TGridForm f;
  DEreDuzeroVaro* g = f.grid;
  g->SetColCount(4);
  g->SetRowCount(5);
  g->SetCells(1, 1, u"note");
  g->SetGridCells(1, 3, u"own");
  g->MergeCells(1, 1, 2, 3);
  TMemoryStream full;
  g->SaveToBinStream(&full);
  // The whole grid, and the area alone dropped where it was.
  const std::pair<std::string, TPoint> streams[] = {{Bytes(full), TPoint{0, 0}}, {Save(g, TRect{1, 1, 2, 3}), TPoint{1, 1}}};
  for (const auto& [s, at] : streams) {
    TGridForm f2;
    f2.grid->SetColCount(4);
    f2.grid->SetRowCount(5);
    Load(f2.grid, s, at);
    DEreDuzeroVaro* t = f2.grid;
    EXPECT_TRUE(t->IsBaseCell(1, 1));
    EXPECT_EQ(t->Cells(2, 3), u"note");
    EXPECT_EQ(t->GridCells(1, 1), u"note");
    EXPECT_EQ(t->GridCells(1, 3), u"own");
    EXPECT_EQ(t->GridCells(2, 1), u"");
    EXPECT_EQ(t->GridCells(2, 3), u"");
    t->SplitCells(1, 1);
    EXPECT_EQ(t->Cells(2, 2), u"");
  }
}

// While an area's base row is hidden (by hand or by a filter), a file saves what each shown row
// shows, as the text copy does: the cell the area's shown rest starts at saves the area's text,
// the rest's covered cells their own texts. A block copied from there carries the same.
TEST(GridBinStream, AnAreasShownRestSavesTheAreasTextWhileItsBaseRowIsHidden) {
  const std::pair<const char*, std::function<void(DEreDuzeroVaro&)>> hides[] = {
      {"HideRow", [](DEreDuzeroVaro& g) { g.HideRow(1); }},
      {"a filter level",
       [](DEreDuzeroVaro& g) {
         TIntList list(0, 0);
         list.Add(1);
         g.HideRowList(&list);
       }},
  };
  TempFolder tmp;
  for (const auto& [what, hide] : hides) {
    SCOPED_TRACE(what);
    TGridForm f;
    DEreDuzeroVaro* g = f.grid;
    PlainGrid(g, 3, 5);
    for (int r = 0; r < 5; ++r)
      for (int c = 0; c < 3; ++c) g->SetCells(c, r, IntToStr(c) + u"," + IntToStr(r));
    g->SetCells(1, 1, u"note");
    g->MergeCells(1, 1, 1, 3);
    hide(*g);
    ASSERT_TRUE(g->IsHiddenRow(1));
    ASSERT_EQ(g->Cells(1, 1), u"note");
    g->SaveToBinFile(tmp.FileS("rest.cells"));
    TGridForm f2;
    DEreDuzeroVaro* t = f2.grid;
    PlainGrid(t, 3, 5);
    t->LoadFromBinFile(tmp.FileS("rest.cells"));
    ASSERT_EQ(t->RowCount(), 4);
    for (int d = 0; d < 4; ++d)
      for (int c = 0; c < 3; ++c) {
        const String shown = c == 1 && d == 1 ? String(u"note") : g->AllGridCells(c, g->RealRowIndex(d));
        EXPECT_EQ(t->GridCells(c, d), shown) << c << "," << d;
      }
    EXPECT_EQ(g->AllCells(1, 1), u"note");
    TGridForm f3;
    PlainGrid(f3.grid, 3, 5);
    Load(f3.grid, Save(g, TRect{1, 1, 1, 2}), TPoint{1, 1});
    EXPECT_EQ(f3.grid->Cells(1, 1), u"note");
  }
}

// A full grid of 16,384 columns and 1,048,576 rows holding two cells is saved as the cells it
// holds (and its sizes), and reads back whole.
TEST(GridBinStream, AHugeFullGridCostsTheCellsItHolds) {
  constexpr int cols = 16384, rows = 1048576;
  DEreDuzeroVaro g(nullptr);
  g.SetColCount(cols);
  g.SetRowCount(rows);
  g.SetCells(1, 1, u"corner");
  g.SetCells(cols - 2, rows - 2, u"far");
  g.AddCheckBox(3, 7, true, false);
  TMemoryStream ms;
  g.SaveToBinStream(&ms);
  EXPECT_LT(ms.Size(), 8 << 20);
  DEreDuzeroVaro t(nullptr);
  ms.SetPosition(0);
  t.LoadFromBinStream(&ms);
  EXPECT_EQ(t.ColCount(), cols);
  EXPECT_EQ(t.RowCount(), rows);
  EXPECT_EQ(t.Cells(1, 1), u"corner");
  EXPECT_EQ(t.Cells(cols - 2, rows - 2), u"far");
  EXPECT_EQ(t.GetCellType(3, 7), ctCheckBox);
  EXPECT_EQ(t.Cells(0, 0), u"");
}

// A hidden column stays out of a stream: a whole grid or a block holds the columns shown, in
// their order, each with its own cells and properties, and lands in the columns the reading
// grid shows, its hidden columns untouched.
TEST(GridBinStream, HiddenColumnsStayOutAndTheShownOnesTravel) {
  TGridForm f;
  DEreDuzeroVaro* g = f.grid;
  PlainGrid(g, 4, 2);
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 2; ++r) g->SetCells(c, r, u"c" + IntToStr(c) + u"r" + IntToStr(r));
  g->CellProperties(3, 1)->SetBrushColor(clRed);
  g->HideColumn(1);
  ASSERT_EQ(g->ColCount(), 3);
  TMemoryStream whole;
  g->SaveToBinStream(&whole);
  struct TCase {
    const char* Name;
    std::string Stream;
    TPoint At;
  } cases[] = {{"whole grid", Bytes(whole), {0, 0}}, {"block of the shown columns 1..2", Save(g, TRect{1, 0, 2, 1}), {1, 0}}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TGridForm f2;
    DEreDuzeroVaro* t = f2.grid;
    PlainGrid(t, 4, 2);
    t->SetCells(2, 0, u"kept");
    t->HideColumn(2);
    Load(t, c.Stream, c.At);
    const int from = c.At.X;
    for (int d = from; d < 3; ++d)
      for (int r = 0; r < 2; ++r) EXPECT_EQ(t->Cells(t->RealColIndex(d), r), g->Cells(g->RealColIndex(d), r)) << d << "," << r;
    if (c.At.X > 0) {
      EXPECT_EQ(t->GridCells(2, 0), u"kept");  // a whole grid clears the grid it is read into
    }
    EXPECT_EQ(t->CellProperties(t->RealColIndex(2), 1)->BrushColor(), clRed);
  }
}

// A merged area travels as the part of it the stream holds: over a hidden column (at its end,
// inside it, or its base's) or cut by a block's edge, it comes back over the columns and rows
// written, based at the first of them, and covers no cell it did not cover; every cell keeps
// its own text.
TEST(GridBinStream, AnAreaComesBackOverTheColumnsAndRowsWritten) {
  struct TCase {
    const char* Name;
    int Hidden;                // a hidden column, or -1
    TRect Merged;              // real columns
    TRect Block;               // display columns; empty: the whole grid
    TRect Back;                // the area in the reading grid
  } cases[] = {
      {"a hidden column at the area's end", 2, {0, 1, 2, 1}, {}, {0, 1, 1, 1}},
      {"a hidden column inside the area", 2, {1, 0, 3, 1}, {}, {1, 0, 2, 1}},
      {"the base's column hidden", 0, {0, 1, 2, 1}, {}, {0, 1, 1, 1}},
      {"a block cutting the area", -1, {1, 0, 3, 1}, {2, 1, 4, 2}, {2, 1, 3, 1}},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TGridForm f;
    DEreDuzeroVaro* g = f.grid;
    PlainGrid(g, 5, 3);
    for (int c = 0; c < 5; ++c)
      for (int r = 0; r < 3; ++r) g->SetCells(c, r, u"c" + IntToStr(c) + u"r" + IntToStr(r));
    if (k.Hidden >= 0) g->HideColumn(k.Hidden);
    g->MergeCells(k.Merged.Left, k.Merged.Top, k.Merged.Right - k.Merged.Left + 1, k.Merged.Bottom - k.Merged.Top + 1);
    std::string stream;
    TPoint at{0, 0};
    if (k.Block.Right > 0) {
      stream = Save(g, k.Block);
      at = TPoint{k.Block.Left, k.Block.Top};
    } else {
      TMemoryStream whole;
      g->SaveToBinStream(&whole);
      stream = Bytes(whole);
    }
    TGridForm f2;
    DEreDuzeroVaro* t = f2.grid;
    PlainGrid(t, 5, 3);
    Load(t, stream, at);
    const int cols = k.Block.Right > 0 ? k.Block.Right + 1 : g->ColCount();
    const int rows = k.Block.Right > 0 ? k.Block.Bottom + 1 : g->RowCount();
    for (int c = at.X; c < cols; ++c)
      for (int r = at.Y; r < rows; ++r) {
        SCOPED_TRACE(std::to_string(c) + "," + std::to_string(r));
        EXPECT_EQ(t->GridCells(c, r), g->GridCells(g->RealColIndex(c), r));
        const bool inside = c >= k.Back.Left && c <= k.Back.Right && r >= k.Back.Top && r <= k.Back.Bottom;
        EXPECT_EQ(t->CellSpan(c, r), inside ? TPoint(k.Back.Right - k.Back.Left, k.Back.Bottom - k.Back.Top) : TPoint(0, 0));
        if (inside) {
          EXPECT_EQ(t->BaseCell(c, r), TPoint(k.Back.Left, k.Back.Top));
        }
      }
  }
}

// Cell records read in one pass where they hold plain texts (short, bytes below 128) and any
// other as before: numbers of every width, no text, a text of 255 and 256 characters, one
// above 127 and a cell with properties load back; a stream cut anywhere raises or has brought
// only whole cells.
TEST(GridBinStream, PlainCellRecordsLoadAsAnyOtherAndACutOneRaises) {
  TGridForm f;
  DEreDuzeroVaro* g = f.grid;
  g->SetColCount(3);
  g->SetRowCount(32770);
  const String texts[] = {u"", u"x", String(255, u'a'), String(256, u'b'), u"\u00e9t\u00e9", u"1,5", u"t,7"};
  size_t k = 0;
  for (int top : {120, 32765})
    for (int r = top; r < top + 5; ++r)
      for (int c = 0; c < 3; ++c) g->SetGridCells(c, r, texts[k++ % std::size(texts)]);
  g->CellProperties(1, 32767)->SetBrushColor(clRed);
  for (int top : {120, 32765}) {
    const std::string good = Save(g, TRect{0, top, 2, top + 4});
    for (size_t n = 0; n <= good.size(); ++n) {
      TGridForm t;
      t.grid->SetColCount(3);
      t.grid->SetRowCount(32770);
      bool raised = false;
      try {
        Load(t.grid, good.substr(0, n), TPoint{0, top});
      } catch (const Exception&) {
        raised = true;
      }
      if (n == good.size()) {
        ASSERT_FALSE(raised);
      }
      for (int r = top; r < top + 5; ++r)
        for (int c = 0; c < 3; ++c) {
          const String got = t.grid->GridCells(c, r);
          if (n == good.size() || !got.empty()) {
            ASSERT_EQ(got, g->GridCells(c, r)) << top << " cut " << n << " cell " << c << "," << r;
          }
        }
      if (n == good.size() && top > 120) {
        EXPECT_EQ(t.grid->CellProperties(1, 32767)->BrushColor(), clRed);
      }
    }
  }
}

// A read leaves no area that is not whole: an area the stream brings cut (by a column left out
// of the save, or by the grid's edge where a block lands), or an area of the grid that the
// block overwrites in part, is split, and every cell keeps the text the stream or the grid
// gave it.
TEST(GridBinStream, AnAreaTheReadCutsIsSplitAndEveryCellKeepsItsText) {
  auto texts = [](DEreDuzeroVaro* g, const String& Prefix) {
    for (int c = 0; c < g->ColCount(); ++c)
      for (int r = 0; r < g->RowCount(); ++r) g->SetCells(c, r, Prefix + IntToStr(c) + IntToStr(r));
  };
  // An area over a hidden column: the save leaves that column out.
  TGridForm fh;
  PlainGrid(fh.grid, 3, 3);
  texts(fh.grid, u"h");
  fh.grid->MergeCells(1, 1, 2, 1);
  fh.grid->HideColumn(2);
  TMemoryStream hidden;
  fh.grid->SaveToBinStream(&hidden);
  // A 2 x 2 area alone.
  TGridForm fa;
  PlainGrid(fa.grid, 3, 3);
  texts(fa.grid, u"a");
  fa.grid->MergeCells(0, 0, 2, 2);
  const std::string area = Save(fa.grid, TRect{0, 0, 1, 1});
  // Plain cells with a record each.
  TGridForm fp;
  PlainGrid(fp.grid, 3, 3);
  texts(fp.grid, u"p");
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) fp.grid->CellProperties(c, r)->SetBrushColor(clRed);
  const std::string plain = Save(fp.grid, TRect{0, 0, 0, 0});
  struct TCase {
    const char* Name;
    std::string Stream;
    TPoint At;
    bool MergedBefore;  // the grid read into holds an area over 1..2, 1..2
    std::vector<std::pair<TPoint, String>> Texts;
  } cases[] = {
      {"an area over a column the save left out", Bytes(hidden), {0, 0}, false, {{{1, 1}, u"h11"}, {{0, 1}, u"h01"}}},
      {"an area cut by the grid's right edge", area, {2, 0}, false, {{{2, 0}, u"a00"}, {{2, 1}, u"a01"}}},
      {"an area cut by the grid's bottom edge", area, {0, 2}, false, {{{0, 2}, u"a00"}, {{1, 2}, u"a10"}}},
      {"an area of the grid overwritten at its base", plain, {1, 1}, true, {{{1, 1}, u"p00"}, {{2, 2}, u"t22"}}},
      {"an area of the grid overwritten in a covered cell", plain, {2, 2}, true, {{{1, 1}, u"t11"}, {{2, 2}, u"p00"}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TGridForm f;
    DEreDuzeroVaro* t = f.grid;
    PlainGrid(t, 3, 3);
    texts(t, u"t");
    if (c.MergedBefore) t->MergeCells(1, 1, 2, 2);
    Load(t, c.Stream, c.At);
    ExpectAreasHold(*t, c.Name);
    for (const auto& [at, text] : c.Texts) EXPECT_EQ(t->Cells(at.X, at.Y), text) << at.X << "," << at.Y;
  }
}

namespace {
// A small grid with a merged area whose base row is hidden, a hidden column, properties, a
// check box and a list: what the byte fixtures below were written from.
void FixtureGrid(DEreDuzeroVaro* g) {
  PlainGrid(g, 3, 4);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c) g->SetCells(c, r, IntToStr(c + 3 * r));
  g->MergeCells(0, 1, 2, 2);
  g->CellProperties(2, 3)->SetBrushColor(clRed);
  g->AddCheckBox(0, 3, true, false);
  g->HideColumn(1);
  g->HideRow(1);
}

// The stream without its grid's random ID, which ends the header record.
std::string WithoutID(const std::string& S) {
  const size_t id = S.find("\x02ID");
  return id == std::string::npos ? S : S.substr(0, id) + S.substr(HeaderLength(S));
}

std::string Hex(const std::string& S) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char ch : S) out += {digits[ch >> 4], digits[ch & 15]};
  return out;
}
// The streams of FixtureGrid as written before the writer was cut into steps, without the ID,
// in hex: the whole grid saved and its block {0, 1, 1, 2} copied.
const char* const kWholeFixture =
    "545046300b544772696450726f70494f0008436f6c436f756e74020208526f77436f756e74020309436f6c57696474687306"
    "0536342c36340a526f7748656967687473060832322c32322c32320846756c6c4772696409545046300b544772696443656c"
    "6c494f0003436f6c020003526f7702000443656c6c0601300748617350726f70080000545046300b544772696443656c6c49"
    "4f0003436f6c020103526f7702000443656c6c0601320748617350726f70080000545046300b544772696443656c6c494f00"
    "03436f6c020003526f7702010443656c6c0601330748617350726f70090000545046300f544772696443656c6c50726f7049"
    "4f001943656c6c50726f706572746965732e49734261736543656c6c091843656c6c50726f706572746965732e43656c6c53"
    "70616e5802ff1843656c6c50726f706572746965732e43656c6c5370616e5902ff1843656c6c50726f706572746965732e41"
    "6c69676e6d656e74070d74614c6566744a7573746966791a43656c6c50726f706572746965732e426f72646572436f6c6f72"
    "0707636c426c61636b1a43656c6c50726f706572746965732e426f72646572576964746802001943656c6c50726f70657274"
    "6965732e4272757368436f6c6f720706636c4e6f6e651b43656c6c50726f706572746965732e4272757368436f6c6f72546f"
    "0706636c4e6f6e651943656c6c50726f706572746965732e42727573685374796c6507076273536f6c69641943656c6c5072"
    "6f706572746965732e43656c6c4f626a65637402001843656c6c50726f706572746965732e466f6e74436f6c6f720706636c"
    "4e6f6e651743656c6c50726f706572746965732e466f6e7453697a6502001843656c6c50726f706572746965732e466f6e74"
    "5374796c650b001543656c6c50726f706572746965732e456469746f72070865644e6f726d616c2043656c6c50726f706572"
    "746965732e4772616469656e74446972656374696f6e07104772616469656e74566572746963616c1743656c6c50726f7065"
    "72746965732e526561644f6e6c79081943656c6c50726f706572746965732e56416c69676e6d656e740706767461546f7017"
    "43656c6c50726f706572746965732e576f726457726170091843656c6c50726f706572746965732e4e6f64654c6576656c02"
    "000a48617347726170686963080000545046300b544772696443656c6c494f0003436f6c020103526f7702010443656c6c06"
    "01380748617350726f70080000545046300b544772696443656c6c494f0003436f6c020003526f7702020443656c6c060139"
    "0748617350726f70090000545046300f544772696443656c6c50726f70494f001943656c6c50726f706572746965732e4973"
    "4261736543656c6c091843656c6c50726f706572746965732e43656c6c5370616e5802ff1843656c6c50726f706572746965"
    "732e43656c6c5370616e5902ff1843656c6c50726f706572746965732e416c69676e6d656e74070d74614c6566744a757374"
    "6966791a43656c6c50726f706572746965732e426f72646572436f6c6f720707636c426c61636b1a43656c6c50726f706572"
    "746965732e426f72646572576964746802001943656c6c50726f706572746965732e4272757368436f6c6f720706636c4e6f"
    "6e651b43656c6c50726f706572746965732e4272757368436f6c6f72546f0706636c4e6f6e651943656c6c50726f70657274"
    "6965732e42727573685374796c6507076273536f6c69641943656c6c50726f706572746965732e43656c6c4f626a65637402"
    "001843656c6c50726f706572746965732e466f6e74436f6c6f720706636c4e6f6e651743656c6c50726f706572746965732e"
    "466f6e7453697a6502001843656c6c50726f706572746965732e466f6e745374796c650b001543656c6c50726f7065727469"
    "65732e456469746f72070865644e6f726d616c2043656c6c50726f706572746965732e4772616469656e7444697265637469"
    "6f6e07104772616469656e74566572746963616c1743656c6c50726f706572746965732e526561644f6e6c79081943656c6c"
    "50726f706572746965732e56416c69676e6d656e740706767461546f701743656c6c50726f706572746965732e576f726457"
    "726170091843656c6c50726f706572746965732e4e6f64654c6576656c02000a48617347726170686963090000545046300e"
    "544772696447726170686963494f001443656c6c477261706869632e43656c6c54797065070a6374436865636b426f781643"
    "656c6c477261706869632e43656c6c56416c69676e07057661546f701643656c6c477261706869632e43656c6c48416c6967"
    "6e070c68614265666f7265546578741543656c6c477261706869632e43656c6c496e64657802001b43656c6c477261706869"
    "632e43656c6c5472616e73706172656e74091743656c6c477261706869632e43656c6c43726561746564081743656c6c4772"
    "61706869632e43656c6c426f6f6c65616e091d43656c6c477261706869632e43656c6c436865636b426f785374617465070b"
    "6362556e636865636b65641543656c6c477261706869632e43656c6c416e676c6502001743656c6c477261706869632e4365"
    "6c6c45727246726f6d02001643656c6c477261706869632e43656c6c4572724c656e02000000545046300b54477269644365"
    "6c6c494f0003436f6c020103526f7702020443656c6c060231310748617350726f70090000545046300f544772696443656c"
    "6c50726f70494f001943656c6c50726f706572746965732e49734261736543656c6c091843656c6c50726f70657274696573"
    "2e43656c6c5370616e5802ff1843656c6c50726f706572746965732e43656c6c5370616e5902ff1843656c6c50726f706572"
    "746965732e416c69676e6d656e74070d74614c6566744a7573746966791a43656c6c50726f706572746965732e426f726465"
    "72436f6c6f720707636c426c61636b1a43656c6c50726f706572746965732e426f72646572576964746802001943656c6c50"
    "726f706572746965732e4272757368436f6c6f720705636c5265641b43656c6c50726f706572746965732e4272757368436f"
    "6c6f72546f0706636c4e6f6e651943656c6c50726f706572746965732e42727573685374796c6507076273536f6c69641943"
    "656c6c50726f706572746965732e43656c6c4f626a65637402001843656c6c50726f706572746965732e466f6e74436f6c6f"
    "720706636c4e6f6e651743656c6c50726f706572746965732e466f6e7453697a6502001843656c6c50726f70657274696573"
    "2e466f6e745374796c650b001543656c6c50726f706572746965732e456469746f72070865644e6f726d616c2043656c6c50"
    "726f706572746965732e4772616469656e74446972656374696f6e07104772616469656e74566572746963616c1743656c6c"
    "50726f706572746965732e526561644f6e6c79081943656c6c50726f706572746965732e56416c69676e6d656e7407067674"
    "61546f701743656c6c50726f706572746965732e576f726457726170091843656c6c50726f706572746965732e4e6f64654c"
    "6576656c02000a48617347726170686963080000";
const char* const kBlockFixture =
    "545046300b544772696450726f70494f0008436f6c436f756e74020208526f77436f756e74020209436f6c57696474687306"
    "0536342c36340a526f7748656967687473060532322c32320846756c6c4772696408545046300b544772696443656c6c494f"
    "0003436f6c020003526f7702010443656c6c0601330748617350726f70090000545046300f544772696443656c6c50726f70"
    "494f001943656c6c50726f706572746965732e49734261736543656c6c091843656c6c50726f706572746965732e43656c6c"
    "5370616e5802ff1843656c6c50726f706572746965732e43656c6c5370616e5902ff1843656c6c50726f706572746965732e"
    "416c69676e6d656e74070d74614c6566744a7573746966791a43656c6c50726f706572746965732e426f72646572436f6c6f"
    "720707636c426c61636b1a43656c6c50726f706572746965732e426f72646572576964746802001943656c6c50726f706572"
    "746965732e4272757368436f6c6f720706636c4e6f6e651b43656c6c50726f706572746965732e4272757368436f6c6f7254"
    "6f0706636c4e6f6e651943656c6c50726f706572746965732e42727573685374796c6507076273536f6c69641943656c6c50"
    "726f706572746965732e43656c6c4f626a65637402001843656c6c50726f706572746965732e466f6e74436f6c6f72070663"
    "6c4e6f6e651743656c6c50726f706572746965732e466f6e7453697a6502001843656c6c50726f706572746965732e466f6e"
    "745374796c650b001543656c6c50726f706572746965732e456469746f72070865644e6f726d616c2043656c6c50726f7065"
    "72746965732e4772616469656e74446972656374696f6e07104772616469656e74566572746963616c1743656c6c50726f70"
    "6572746965732e526561644f6e6c79081943656c6c50726f706572746965732e56416c69676e6d656e740706767461546f70"
    "1743656c6c50726f706572746965732e576f726457726170091843656c6c50726f706572746965732e4e6f64654c6576656c"
    "02000a48617347726170686963080000545046300b544772696443656c6c494f0003436f6c020103526f7702010443656c6c"
    "0601380748617350726f70080000545046300b544772696443656c6c494f0003436f6c020003526f7702020443656c6c0601"
    "390748617350726f70090000545046300f544772696443656c6c50726f70494f001943656c6c50726f706572746965732e49"
    "734261736543656c6c091843656c6c50726f706572746965732e43656c6c5370616e5802ff1843656c6c50726f7065727469"
    "65732e43656c6c5370616e5902ff1843656c6c50726f706572746965732e416c69676e6d656e74070d74614c6566744a7573"
    "746966791a43656c6c50726f706572746965732e426f72646572436f6c6f720707636c426c61636b1a43656c6c50726f7065"
    "72746965732e426f72646572576964746802001943656c6c50726f706572746965732e4272757368436f6c6f720706636c4e"
    "6f6e651b43656c6c50726f706572746965732e4272757368436f6c6f72546f0706636c4e6f6e651943656c6c50726f706572"
    "746965732e42727573685374796c6507076273536f6c69641943656c6c50726f706572746965732e43656c6c4f626a656374"
    "02001843656c6c50726f706572746965732e466f6e74436f6c6f720706636c4e6f6e651743656c6c50726f70657274696573"
    "2e466f6e7453697a6502001843656c6c50726f706572746965732e466f6e745374796c650b001543656c6c50726f70657274"
    "6965732e456469746f72070865644e6f726d616c2043656c6c50726f706572746965732e4772616469656e74446972656374"
    "696f6e07104772616469656e74566572746963616c1743656c6c50726f706572746965732e526561644f6e6c79081943656c"
    "6c50726f706572746965732e56416c69676e6d656e740706767461546f701743656c6c50726f706572746965732e576f7264"
    "57726170091843656c6c50726f706572746965732e4e6f64654c6576656c02000a4861734772617068696309000054504630"
    "0e544772696447726170686963494f001443656c6c477261706869632e43656c6c54797065070a6374436865636b426f7816"
    "43656c6c477261706869632e43656c6c56416c69676e07057661546f701643656c6c477261706869632e43656c6c48416c69"
    "676e070c68614265666f7265546578741543656c6c477261706869632e43656c6c496e64657802001b43656c6c4772617068"
    "69632e43656c6c5472616e73706172656e74091743656c6c477261706869632e43656c6c43726561746564081743656c6c47"
    "7261706869632e43656c6c426f6f6c65616e091d43656c6c477261706869632e43656c6c436865636b426f78537461746507"
    "0b6362556e636865636b65641543656c6c477261706869632e43656c6c416e676c6502001743656c6c477261706869632e43"
    "656c6c45727246726f6d02001643656c6c477261706869632e43656c6c4572724c656e02000000545046300b544772696443"
    "656c6c494f0003436f6c020103526f7702020443656c6c060231310748617350726f70090000545046300f54477269644365"
    "6c6c50726f70494f001943656c6c50726f706572746965732e49734261736543656c6c091843656c6c50726f706572746965"
    "732e43656c6c5370616e5802ff1843656c6c50726f706572746965732e43656c6c5370616e5902ff1843656c6c50726f7065"
    "72746965732e416c69676e6d656e74070d74614c6566744a7573746966791a43656c6c50726f706572746965732e426f7264"
    "6572436f6c6f720707636c426c61636b1a43656c6c50726f706572746965732e426f72646572576964746802001943656c6c"
    "50726f706572746965732e4272757368436f6c6f720705636c5265641b43656c6c50726f706572746965732e427275736843"
    "6f6c6f72546f0706636c4e6f6e651943656c6c50726f706572746965732e42727573685374796c6507076273536f6c696419"
    "43656c6c50726f706572746965732e43656c6c4f626a65637402001843656c6c50726f706572746965732e466f6e74436f6c"
    "6f720706636c4e6f6e651743656c6c50726f706572746965732e466f6e7453697a6502001843656c6c50726f706572746965"
    "732e466f6e745374796c650b001543656c6c50726f706572746965732e456469746f72070865644e6f726d616c2043656c6c"
    "50726f706572746965732e4772616469656e74446972656374696f6e07104772616469656e74566572746963616c1743656c"
    "6c50726f706572746965732e526561644f6e6c79081943656c6c50726f706572746965732e56416c69676e6d656e74070676"
    "7461546f701743656c6c50726f706572746965732e576f726457726170091843656c6c50726f706572746965732e4e6f6465"
    "4c6576656c02000a48617347726170686963080000";
}  // namespace

// A save and a copied block are written byte for byte as the files and clipboards already
// written hold them; while an area's base row is hidden, both write the area's text where its
// shown rest begins, as it shows.
TEST(GridBinStream, StreamsKeepTheirBytes) {
  TGridForm f;
  DEreDuzeroVaro* g = f.grid;
  FixtureGrid(g);
  TMemoryStream whole;
  g->SaveToBinStream(&whole);
  const std::string block = Save(g, TRect{0, 1, 1, 2});
  EXPECT_EQ(Hex(WithoutID(Bytes(whole))), kWholeFixture);
  EXPECT_EQ(Hex(WithoutID(block)), kBlockFixture);
}
