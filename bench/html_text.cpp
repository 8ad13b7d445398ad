// The tagged text renderer on a 400 x 300 bitmap canvas with a 10-point font:
// - a word-wrapped paragraph of 400 visible characters with B, I, U, FONT COLOR and A tags,
//   painted, against the reference DrawText (DT_WORDBREAK) of its plain text on the same
//   canvas; target at most 3 times the reference;
// - the same paragraph hit-tested only (nothing painted); target at most 2 times the reference;
// - 1,000 short tagged cells, each painted in its own rectangle, as a grid's paint does;
//   target under 16 ms for all of them (one frame), shown beside 1,000 DrawText calls of the
//   cells' plain texts, and beside the floor those calls stand on: the same 1,000 texts put
//   out with a bare QPainter on an image (font set, text measured, clipped and restored per call).
// - a page background of a 1 x 1 picture and of a 7 x 5 one tiled over 1000 x 1000 pixels, one
//   paint each, beside a plain fill of the area; target at most 20 times the fill (a million
//   tiles drawn one by one took half a second). BM_BodyBackgroundVsQtTiledFill paints it back
//   to back with Qt's own tiled fill (QPainter::fillRect with a brush of the tile on an image):
//   "ratio_time" is the page background's time over Qt's, target at most 1.2.
#include <benchmark/benchmark.h>

#include <QBrush>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <chrono>

#include "controls/HtmlText.h"
#include "controls/PictureContainer.h"
#include "platform/ui/Graphics.h"
#include "testing/TempFolder.h"

namespace {

String Paragraph() {
  const String Piece = u"The <b>receiver</b> answers <i>every</i> command with a <u>reply</u> line; "
                       u"<font color=\"clred\">errors</font> show in red and <a href=\"help.html\">help</a> opens. ";
  String T;
  while (StripHtmlTags(T).size() < 400) T += Piece;
  return T;
}

struct Surface {
  TBitmap Bitmap{400, 300};
  Surface() {
    TCanvas* C = Bitmap.Canvas();
    C->Font()->SetName(u"Arial");
    C->Font()->SetSize(10);
    C->Brush()->SetColor(clWhite);
  }
  TCanvas* C() { return Bitmap.Canvas(); }
};

bool Draw(TCanvas* C, const String& Text, const TRect& R, bool HitTestOnly, bool WordWrap, THtmlDrawResult& O) {
  THtmlDrawRequest Req(Text, R);
  Req.HitX = 100;
  Req.HitY = 40;
  Req.HitTestOnly = HitTestOnly;
  Req.WordWrap = WordWrap;
  return DrawHtmlText(C, Req, O);
}

void BM_DrawTextPlainParagraph(benchmark::State& state) {
  Surface S;
  String Plain = StripHtmlTags(Paragraph());
  for (auto _ : state) {
    TRect R(0, 0, 400, 300);
    benchmark::DoNotOptimize(DrawText(S.C()->Handle(), Plain.data(), static_cast<int>(Plain.size()), &R, DT_WORDBREAK));
  }
  state.counters["chars"] = static_cast<double>(Plain.size());
}
BENCHMARK(BM_DrawTextPlainParagraph)->Unit(benchmark::kMicrosecond);

void BM_DrawHtmlTextParagraph(benchmark::State& state) {
  Surface S;
  const String Text = Paragraph();
  THtmlDrawResult O;
  for (auto _ : state) benchmark::DoNotOptimize(Draw(S.C(), Text, TRect(0, 0, 400, 300), false, true, O));
  state.counters["lines"] = O.TextHeight / S.C()->TextHeight(u"gh");
}
BENCHMARK(BM_DrawHtmlTextParagraph)->Unit(benchmark::kMicrosecond);

void BM_DrawHtmlTextParagraphHitTest(benchmark::State& state) {
  Surface S;
  const String Text = Paragraph();
  THtmlDrawResult O;
  for (auto _ : state) benchmark::DoNotOptimize(Draw(S.C(), Text, TRect(0, 0, 400, 300), true, true, O));
}
BENCHMARK(BM_DrawHtmlTextParagraphHitTest)->Unit(benchmark::kMicrosecond);

const String Cells[] = {u"<b>Channel 12</b>", u"<font color=\"clred\">-95 dBm</font>", u"<i>ID</i> 0x3F21",
                        u"<a href=\"c\">Scan</a> ok", u"<u>Mode</u> 1"};

// The reference for the cells: their plain texts, one DrawText each.
void BM_DrawText1000PlainCells(benchmark::State& state) {
  Surface S;
  String Plain[5];
  for (int I = 0; I < 5; ++I) Plain[I] = StripHtmlTags(Cells[I]);
  for (auto _ : state) {
    for (int I = 0; I < 1000; ++I) {
      TRect R = Bounds((I % 5) * 80, (I / 5 % 15) * 20, 80, 20);
      String& T = Plain[I % 5];
      DrawText(S.C()->Handle(), T.data(), static_cast<int>(T.size()), &R, DT_SINGLELINE | DT_BOTTOM | DT_END_ELLIPSIS);
    }
  }
}
BENCHMARK(BM_DrawText1000PlainCells)->Unit(benchmark::kMillisecond);

// The floor under DrawText: Qt's own text output of the same cells.
void BM_QPainterDrawText1000PlainCells(benchmark::State& state) {
  QImage Image(400, 300, QImage::Format_RGB32);
  Image.fill(Qt::white);
  QPainter P(&Image);
  QFont Font;
  Font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Noto Sans CJK JP")});
  Font.setPixelSize(13);
  Font.setKerning(false);
  QString Plain[5];
  for (int I = 0; I < 5; ++I) {
    const String T = StripHtmlTags(Cells[I]);
    Plain[I] = QString(reinterpret_cast<const QChar*>(T.data()), static_cast<qsizetype>(T.size()));
  }
  for (auto _ : state) {
    for (int I = 0; I < 1000; ++I) {
      const QRect R((I % 5) * 80, (I / 5 % 15) * 20, 80, 20);
      P.save();
      P.setClipRect(R);
      P.setFont(Font);
      const QFontMetrics Fm(P.font());
      benchmark::DoNotOptimize(Fm.horizontalAdvance(Plain[I % 5]));
      P.drawText(QPoint(R.left(), R.bottom() + 1 - Fm.descent()), Plain[I % 5]);
      P.restore();
    }
  }
}
BENCHMARK(BM_QPainterDrawText1000PlainCells)->Unit(benchmark::kMillisecond);

void BM_DrawHtmlText1000Cells(benchmark::State& state) {
  Surface S;
  THtmlDrawResult O;
  for (auto _ : state) {
    for (int I = 0; I < 1000; ++I) {
      const TRect R = Bounds((I % 5) * 80, (I / 5 % 15) * 20, 80, 20);
      benchmark::DoNotOptimize(Draw(S.C(), Cells[I % 5], R, false, false, O));
    }
  }
}
BENCHMARK(BM_DrawHtmlText1000Cells)->Unit(benchmark::kMillisecond);

// The floor for the page background: the area filled with one colour.
void BM_FillRect1000x1000(benchmark::State& state) {
  TBitmap B(1000, 1000);
  TCanvas* C = B.Canvas();
  C->Brush()->SetColor(clRed);
  for (auto _ : state) C->FillRect(TRect(0, 0, 1000, 1000));
}
BENCHMARK(BM_FillRect1000x1000)->Unit(benchmark::kMillisecond);

// A picture of W x H pixels, red with a blue corner, in a container as "tile".
struct TileContainer {
  TempFolder Folder;
  TPictureContainer Container{nullptr};
  TileContainer(int W, int H) {
    TBitmap Tile(W, H);
    Tile.Canvas()->Brush()->SetColor(clRed);
    Tile.Canvas()->FillRect(TRect(0, 0, W, H));
    Tile.Canvas()->SetPixels(0, 0, clBlue);
    Tile.SaveToFile(Folder.FileS("tile.bmp"));
    TPictureItem* Item = Container.Items()->Add();
    Item->SetName(u"tile");
    Item->Picture()->LoadFromFile(Folder.FileS("tile.bmp"));
  }
};

// BODY BACKGROUND of a picture of state.range(0) x state.range(1) pixels over 1000 x 1000.
void BM_DrawHtmlTextBodyBackground1000x1000(benchmark::State& state) {
  TileContainer Tile(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  TBitmap B(1000, 1000);
  const String Text = u"<body background=\"tile\">";
  THtmlDrawRequest Req(Text, TRect(0, 0, 1000, 1000));
  Req.PicContainer = &Tile.Container;
  THtmlDrawResult O;
  for (auto _ : state) benchmark::DoNotOptimize(DrawHtmlText(B.Canvas(), Req, O));
}
BENCHMARK(BM_DrawHtmlTextBodyBackground1000x1000)->Args({1, 1})->Args({7, 5})->Unit(benchmark::kMillisecond);

// The same page background and Qt's own tiled fill of the same tile over an image of the same
// size, one after the other in each iteration.
void BM_BodyBackgroundVsQtTiledFill(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const int W = static_cast<int>(state.range(0)), H = static_cast<int>(state.range(1));
  TileContainer Tile(W, H);
  TBitmap B(1000, 1000);
  const String Text = u"<body background=\"tile\">";
  THtmlDrawRequest Req(Text, TRect(0, 0, 1000, 1000));
  Req.PicContainer = &Tile.Container;
  THtmlDrawResult O;
  QImage Pattern(W, H, QImage::Format_RGB32);
  Pattern.fill(Qt::red);
  Pattern.setPixel(0, 0, qRgb(0, 0, 255));
  QImage Target(1000, 1000, QImage::Format_RGB32);
  double ours = 0, qt = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    benchmark::DoNotOptimize(DrawHtmlText(B.Canvas(), Req, O));
    auto t1 = Clock::now();
    {
      QPainter P(&Target);
      P.fillRect(QRect(0, 0, 1000, 1000), QBrush(Pattern));
    }
    auto t2 = Clock::now();
    ours += std::chrono::duration<double>(t1 - t0).count();
    qt += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["ours_ms"] = benchmark::Counter(ours * 1000, benchmark::Counter::kAvgIterations);
  state.counters["qt_ms"] = benchmark::Counter(qt * 1000, benchmark::Counter::kAvgIterations);
  state.counters["ratio_time"] = qt > 0 ? ours / qt : 0;
}
BENCHMARK(BM_BodyBackgroundVsQtTiledFill)->Args({1, 1})->Args({7, 5})->Unit(benchmark::kMillisecond);

}  // namespace

