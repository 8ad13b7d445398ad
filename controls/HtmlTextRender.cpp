// DrawHtmlText: lays tagged text out line by line, a measuring and a painting pass per line,
// and paints, measures or hit-tests it.
#include <algorithm>
#include <climits>

#include "controls/AdvXPVS.h"
#include "controls/HtmlTextRender_p.h"
#include "controls/VevAzez.h"
#include "platform/rtl/LongestFit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Graphics.h"

namespace {

// Every run is one bottom-aligned line with tabs expanded; '&' prefixes stay on.
constexpr UINT RunFlags = DT_BOTTOM | DT_SINGLELINE | DT_EXPANDTABS | DT_EXTERNALLEADING;
// A run longer than this is cut to what its rectangle can show before it is drawn.
constexpr size_t LongRun = 64;

// Only ASCII 'a' to 'z' are raised, by subtracting 32 (for example 'h' 0x68 becomes 'H' 0x48).
// Every other character, including non-ASCII letters, comes back unchanged.
Char Upper(Char C) { return C >= u'a' && C <= u'z' ? static_cast<Char>(C - 32) : C; }

// An index past the end gives 0 rather than reading out of range, so dispatching on a short tag
// such as "<b>" is harmless. UpperAt("<b>", 2) is '>' and UpperAt("<b>", 5) is 0.
Char UpperAt(std::u16string_view S, size_t I) { return I < S.size() ? Upper(S[I]) : Char(0); }

// The canvas font takes the font's properties; assigning an equal font would only make the
// canvas build its font handle again.
void SetCanvasFont(TCanvas* C, TFont& F) {
  // A difference in any of the seven compared properties assigns the whole font. Properties
  // outside the comparison are never checked.
  TFont* To = C->Font();
  if (To->Name() != F.Name() || To->Height() != F.Height() || To->Color() != F.Color() || To->Style() != F.Style() ||
      To->Charset() != F.Charset() || To->Pitch() != F.Pitch() || To->Orientation() != F.Orientation())
    To->Assign(&F);
}

// Saturates rather than wraps, so a text whose summed line heights pass INT32_MAX reports
// INT32_MAX instead of a negative height.
int32_t Clamp32(int64_t V) { return static_cast<int32_t>(std::clamp<int64_t>(V, INT32_MIN, INT32_MAX)); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Attribute values

String HtmlTagValue(std::u16string_view Tag, const String& Name, bool KeepCase) {
  // The search is case-insensitive only because the tag is upper-cased, so Name must already be
  // upper case. The first occurrence of Name anywhere in the tag is taken, then the first quoted
  // string after it. For `<a href="Page.htm">` and "HREF": At is 3, Open is 8, Close is 17, and
  // the value is "Page.htm" with KeepCase or "PAGE.HTM" without. With KeepCase the offsets found
  // in the upper-cased copy are applied to the original tag.
  const String Up = UpperCase(String(Tag));
  const size_t At = Up.find(Name);
  // A missing name, opening quote or closing quote all give an empty string, so callers cannot
  // tell an absent attribute from an empty value.
  if (At == String::npos) return String();
  const size_t Open = Up.find(u'"', At + Name.size());
  if (Open == String::npos) return String();
  const size_t Close = Up.find(u'"', Open + 1);
  if (Close == String::npos) return String();
  return KeepCase ? String(Tag.substr(Open + 1, Close - Open - 1)) : Up.substr(Open + 1, Close - Open - 1);
}

namespace {

// This is a plain substring test on the upper-cased tag, so "BGCOLOR" also contains "COLOR". That
// is why FontTag looks for " COLOR" with a leading space.
bool HasAttribute(std::u16string_view Tag, const String& Name) { return UpperCase(String(Tag)).find(Name) != String::npos; }

// A colour value: "#RRGGBB" or a colour name; an empty value gives Empty.
TColor ColorValue(const String& V, TColor Empty) {
  // A leading '#' goes to the hex parser with the '#' still on. Any other value is lower-cased
  // before the name lookup.
  if (V.empty()) return Empty;
  if (V[0] == u'#') return HtmlHexColor(V);
  return HtmlColorByName(LowerCase(V));
}

// The text between the first double quote after the first letter Letter (either case) and the
// character after it, and the next double quote; False when there is none.
bool QuotedAfterLetter(std::u16string_view Tag, Char Letter, String& Value) {
  // The opening quote is searched from the letter's position plus two, which skips the letter and
  // the character after it. For `<IND X="20">`, X is at 5, the search from 7 finds the quote at 7
  // and the close at 10, so Value is "20". Only the first occurrence of the letter counts, even
  // when it lies inside the tag name.
  size_t At = 0;
  while (At < Tag.size() && Upper(Tag[At]) != Letter) ++At;
  if (At >= Tag.size()) return false;
  const size_t Open = Tag.find(u'"', At + 2);
  if (Open == std::u16string_view::npos) return false;
  const size_t Close = Tag.find(u'"', Open + 1);
  if (Close == std::u16string_view::npos) return false;
  Value = String(Tag.substr(Open + 1, Close - Open - 1));
  return true;
}

// Want must be upper case and the lengths must match exactly, so "<SUB >" with a space does not
// match "<SUB>".
bool SameTagNoCase(std::u16string_view Tag, std::u16string_view Want) {
  if (Tag.size() != Want.size()) return false;
  for (size_t I = 0; I < Tag.size(); ++I)
    if (Upper(Tag[I]) != Want[I]) return false;
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The call

THtmlRender::THtmlRender(TCanvas* Canvas, const THtmlDrawRequest& Request, const THtmlOutputs& Outputs)
    : A(Request), Out(Outputs), C(Canvas) {}

THtmlRender::~THtmlRender() = default;

// Snapshots the canvas pen, brush and font for FinishCall, resets every output and builds the
// DrawText flags; it must run before the first line pass. FBaseFont is the target closing tags
// reset to. FMeasureFont and FPaintFont each carry one pass's font changes from line to line,
// independently of each other.
void THtmlRender::StartCall() {
  // Copies at the canvas font's resolution, so that heights go back and forth unscaled.
  for (TFont* F : {&FBaseFont, &FMeasureFont, &FPaintFont}) {
    F->SetPixelsPerInch(C->Font()->PixelsPerInch());
    F->Assign(C->Font());
  }
  // Besides being restored by FinishCall, the original brush colour is the colour a hidden blink
  // run takes in OpeningTag.
  FPenColor = C->Pen()->Color();
  FPenWidth = C->Pen()->Width();
  FPenStyle = C->Pen()->Style();
  FBrushColor = C->Brush()->Color();
  FBrushStyle = C->Brush()->Style();
  SetBrushColor(C, clNone);
  // Both saved colours start as the canvas font colour, so a closing highlight or anchor tag met
  // without its opening tag restores the starting colour.
  FHiFontSaved = FHoverFontSaved = C->Font()->Color();

  // IsThemeActive appears twice: first the entry point must exist, then its call must return true.
  // Only then is the canvas treated as themed.
  FThemed = IsWinVersion51OrLater() && XPVSThemeBinding.Loaded() && XPVSThemeBinding.IsThemeActive() &&
            XPVSThemeBinding.IsThemeActive()();

  Out.HitControlRect = TRect();
  Out.ControlType.clear();
  Out.ControlValue.clear();
  // A hit-testing call looks for the CONTROL named by the request, or the one hit since.
  if (A.HitTestOnly)
    Out.ControlID = A.ControlID;
  else
    Out.ControlID.clear();

  Out.TextWidth = Out.TextHeight = Out.AnchorCount = 0;
  Out.HitTitle.clear();
  Out.FocusedHref.clear();
  Out.PlainText.clear();
  // -1 means no anchor was hit; anchors are numbered from 1 in AnchorStart.
  Out.HitAnchorIndex = -1;

  // Runs are put out without filling their cell, so a paragraph band or body fill drawn beforehand
  // stays visible behind the text.
  SetBkMode(C->Handle(), TRANSPARENT);
  FFlags = RunFlags;
  // The ellipsis is only wanted without wrapping, because with wrapping an overflowing word moves
  // to the next line instead. DrawRunText drops the flag again for runs that fit.
  if (!A.WordWrap) FFlags |= DT_END_ELLIPSIS;
  // The right-to-left modes change the flags only on a right-to-left system.
  if (SysLocale.MiddleEast) {
    // RunFlags holds neither DT_RIGHT nor DT_CENTER, so with the flags built above mode 1 adds
    // DT_RIGHT. Any nonzero mode adds DT_RTLREADING.
    if (A.BiDiMode == 1) {
      if (FFlags & DT_RIGHT)
        FFlags &= ~DT_RIGHT;
      else if (!(FFlags & DT_CENTER))
        FFlags |= DT_RIGHT;
    }
    if (A.BiDiMode != 0) FFlags |= DT_RTLREADING;
  }
  // This decides whether runs start at the line's right edge and move FX leftwards (LinePass,
  // PaintRun).
  FRtlReading = FFlags & DT_RTLREADING;
  // The clip rectangle limits how far DrawErrorMark draws its wavy line.
  FClip = C->ClipRect();
}

void THtmlRender::FinishCall() {
  // An empty text still reports one line, measured with the font on the canvas at this point.
  if (Out.TextHeight == 0) Out.TextHeight = FontHeight();
  C->Pen()->SetColor(FPenColor);
  C->Pen()->SetWidth(FPenWidth);
  C->Pen()->SetStyle(FPenStyle);
  C->Brush()->SetColor(FBrushColor);
  C->Brush()->SetStyle(FBrushStyle);
  SetCanvasFont(C, FBaseFont);
}

// The snapshot is taken before the measuring pass and restored before the painting pass, so both
// passes number the same anchors and see the same list depth, image counter and switches. Without
// it every anchor on the line would be counted twice.
THtmlRender::TLineStart THtmlRender::SaveLineStart() const {
  return {FAnchor, Out.AnchorCount, FListDepth, FImageCounter, FHidden, FShadow, FSubscript, FSuperscript};
}

void THtmlRender::RestoreLineStart(const TLineStart& S) {
  FAnchor = S.Anchor;
  Out.AnchorCount = S.AnchorCount;
  FListDepth = S.ListDepth;
  FImageCounter = S.ImageCounter;
  // Both passes see the switches the line started with, so that a tag left open at the end
  // of a line does not change how the line's earlier runs are painted.
  FHidden = S.Hidden;
  FShadow = S.Shadow;
  FSubscript = S.Subscript;
  FSuperscript = S.Superscript;
}

// For each line the measuring pass reads the remaining text, decides where the line breaks and
// returns the source it consumed, runs and tags alike. The painting pass then replays only that
// source at the aligned left edge. The result is true when the hit point fell on an anchor or an
// item.
bool THtmlRender::Run() {
  StartCall();
  // Named entities, "<#" markers, then line breaks; each only when the text has them.
  const String& Source = A.Text;
  String Text = Source.find(u'&') != String::npos ? DecodeHtmlSymbolEntities(Source) : Source;
  if (Text.find(u"<#") != String::npos) Text = StripHashMarkers(Text);
  if (Text.find_first_of(u"\r\n") != String::npos) Text = LineBreaksToBrTags(Text, true);
  THtmlCursor Cur(Text);
  // One pixel inside the rectangle's left edge. It is 64-bit so that adding 1 to a Left of
  // INT32_MAX does not overflow.
  const int64_t RectWidthLeft = static_cast<int64_t>(A.Rect.Left) + 1;
  FTop = A.Rect.Top;  // the first line starts at the rectangle's top

  while (!Cur.Empty()) {
    // Each measuring pass starts from the font the previous measuring pass left behind, so a font
    // tag that is still open carries over to the next line.
    SetCanvasFont(C, FMeasureFont);
    // These are reset before the snapshot is taken, so sub- and superscript never carry over from
    // the previous line.
    FSubscript = FSuperscript = false;
    FSubExtent = FSuperExtent = FBaseline = 0;
    // The line height starts at the font's height and grows in TakeRun and FitItem to the tallest
    // run or item on the line.
    FLineHeight = FontHeight();
    // The starting height drives the stop test below. With Rect.Bottom 100 and FTop 90 after a
    // line, a StopHeight of 16 gives 106 > 100, so painting stops.
    const int32_t StopHeight = FLineHeight;
    const TLineStart Start = SaveLineStart();

    const size_t Before = Cur.Pos();
    const String LineText =
        LinePass(Cur, TRect(Coord(RectWidthLeft), Coord(FTop), A.Rect.Right, A.Rect.Bottom), true, true);
    // Keeps the font state the measuring pass reached, for the next line's measuring pass.
    FMeasureFont.Assign(C->Font());

    // Alignment of the line by the width the measuring pass found.
    const int64_t LineWidth = FLineWidth;
    int64_t Left = RectWidthLeft;
    // A line wider than the rectangle stays at Left. For example, with Left 1, Right 201 and width
    // 50, right alignment gives 151 and centring gives 1 + (201 - 1 - 50) / 2 = 76.
    if (FAlign == alRightAlign && A.Rect.Right - LineWidth > Left) Left = A.Rect.Right - LineWidth;
    if (FAlign == alCenterAlign && A.Rect.Right - Left - LineWidth > 0) Left += (A.Rect.Right - Left - LineWidth) / 2;
    // The indent is added after alignment, so it shifts right-aligned and centred lines too.
    Left += FIndent;
    const int64_t LineBottom = FTop + FLineHeight + FSubExtent + FSuperExtent;

    if (!A.MeasureOnly) {
      SetCanvasFont(C, FPaintFont);
      // Rewinds the anchor count and switches before the painting pass; see SaveLineStart.
      RestoreLineStart(Start);
      THtmlCursor LineCur(LineText);
      // The painting pass sees only LineText, so it can never consume more than the measuring pass
      // did. Its Measure flag is HitTestOnly, so in an ordinary paint call it does no hit testing.
      // LinePass clears FAnchorHit, so the test below only sees hits from this pass.
      LinePass(LineCur, TRect(Coord(Left), Coord(FTop), A.Rect.Right, Coord(LineBottom)), A.HitTestOnly, false);
      FPaintFont.Assign(C->Font());
      const int64_t TextBottom = LineBottom - FBaseline;
      // The hit must lie within one font height above the baseline-adjusted bottom. With
      // LineBottom 40, FBaseline 0 and FontHeight 16, HitY must be between 24 and 40, exclusive.
      if (FAnchorHit && A.HitY > TextBottom - FontHeight() && A.HitY < TextBottom) FResult = true;
      if (FItemHit) FResult = true;
    }

    const int64_t Height = static_cast<int64_t>(FLineHeight) + FSubExtent + FSuperExtent;
    FTop += Height;
    // The running total saturates through Clamp32 instead of wrapping.
    Out.TextHeight = Clamp32(static_cast<int64_t>(Out.TextHeight) + Height);
    ++FLine;
    // A measuring call lays out every line whatever the rectangle's bottom, so TextHeight reports
    // the full text height.
    if (!A.MeasureOnly && FTop + StopHeight > A.Rect.Bottom) break;
    if (Cur.Pos() == Before) break;  // a line that takes nothing would never end the loop
  }
  FinishCall();
  return FResult;
}

// ---------------------------------------------------------------------------------------------
// The line procedure

String THtmlRender::LinePass(THtmlCursor& Cur, const TRect& LineRect, bool Measure, bool First) {
  FMeasure = Measure;
  FFirst = First;
  FLineRect = LineRect;
  // Space for subscripts is taken off the bottom here; PaintRun adds it back only for subscript
  // runs. In the measuring pass FSubExtent is still 0, because Run resets it.
  FLineRect.Bottom -= FSubExtent;
  FLineWidth = FTrailingSpace = 0;
  FX = FRtlReading ? FLineRect.Right : FLineRect.Left;
  FLineEnded = FItemWraps = FListItemSeen = false;
  FPlacedEndsWithSpace = false;
  FAnchorHit = FItemHit = false;
  // The run-size cache is filled only by the measuring pass and read back in the same order by the
  // painting pass through FRunIndex.
  if (First) FRunSizes.clear();
  FRunIndex = 0;

  // An open paragraph background fills the full rectangle width over this line's height before any
  // text is put out.
  if (Painting() && FParaBackground)
    FillBand(TRect(A.Rect.Left, FLineRect.Top, A.Rect.Right, Coord(static_cast<int64_t>(FLineRect.Top) + FLineHeight)),
             BrushColorOrNone());

  String LineText;
  // Alternates a text run up to the next '<' (or space) with the tag after it. The loop stops when
  // something ends the line or an item has to move to the next line.
  while (!Cur.Empty() && !FLineEnded && !FItemWraps) {
    TakeRun(Cur, LineText);
    if (!FLineEnded) TakeTag(Cur, LineText);
  }
  EndLine();
  return LineText;
}

void THtmlRender::EndLine() {
  // A trailing space is left out of the width, so alignment and TextWidth ignore it. "word " with
  // width 40 and a space of 4 counts as 36.
  FLineWidth -= FTrailingSpace;
  // Only the measuring pass updates TextWidth, so the painting pass cannot widen it.
  if (FFirst) Out.TextWidth = std::max(Out.TextWidth, Clamp32(FLineWidth));
  // A focused anchor that goes on to the next line gets this line's part of its frame.
  if (Painting() && FFocusOpen && FAnchor.Open && FAnchor.Number == A.FocusedAnchor + 1) {
    FFocusRect.Right = Coord(FX);
    FFocusRect.Bottom = FLineRect.Bottom;
    TRect R = FFocusRect;
    InflateRect(&R, 1, 1);
    C->DrawFocusRect(R);
    // The next part of the frame starts one pixel in from the line's left, at this line's bottom.
    FFocusRect.Left = FLineRect.Left + 1;
    FFocusRect.Top = FFocusRect.Bottom;
  }
}

// With word wrap, a run ends just after the first space before the next '<', so each word and its
// space is one run. "one two<b>" gives "one " and then "two". Without word wrap, a run is
// everything up to '<'.
void THtmlRender::TakeRun(THtmlCursor& Cur, String& LineText) {
  const size_t Lt = Cur.NextLt();
  size_t End;
  if (A.WordWrap && Cur.NextSpace() < Lt)
    End = Cur.NextSpace() + 1;
  else
    End = Lt;
  // No text before the '<': TakeTag handles the tag.
  if (End == Cur.Pos()) return;
  const std::u16string_view Raw = Cur.Slice(Cur.Pos(), End);
  const String Shown = ConvertRun(Raw);

  int W = 0, H = 0;
  MeasureRun(Shown, W, H);
  // The height grows before the hidden and fit checks, so hidden runs and runs pushed to the next
  // line still raise this line's height.
  FLineHeight = std::max(FLineHeight, H);
  // A quarter of the run's height: H 16 gives an extent of 4.
  if (FSubscript) FSubExtent = std::max(FSubExtent, H / 4);
  if (FSuperscript) FSuperExtent = std::max(FSuperExtent, H / 4);

  // Hidden text is consumed and goes into PlainText, but it takes no width and is not added to
  // LineText, so the painting pass never sees it.
  if (FHidden) {
    Cur.Advance(End);
    if (FFirst) Out.PlainText += Shown;
    return;
  }

  const int64_t W0 = FLineWidth;
  FLineWidth += W;
  if (FMeasure) HitTestRun(W0, FLineWidth);

  // The layout pass decides where the line breaks; the painting pass takes the whole line.
  const int64_t RectWidth = static_cast<int64_t>(FLineRect.Right) - FLineRect.Left;
  // The painting pass always fits. A run as wide as the whole line fits alone, and a run not
  // preceded by a space cannot break there. With width 100, 90 used after "... " and "word" of 20:
  // 110 ≥ 100, so the line ends.
  const bool Fits = !FFirst || FLineWidth < RectWidth || W >= RectWidth || !FPlacedEndsWithSpace;
  if (!Fits && A.WordWrap) {
    // The width is backed out and the cursor is not advanced, so this run starts the next line.
    FLineWidth -= W;
    FLineEnded = true;
    return;
  }

  Cur.Advance(End);
  LineText += Raw;
  if (FFirst) Out.PlainText += Shown;
  const bool EndsWithSpace = Raw.back() == u' ';
  // Records the space width so EndLine can strip it if this turns out to be the line's last run.
  FTrailingSpace = EndsWithSpace ? SpaceWidth() : 0;
  FPlacedEndsWithSpace = EndsWithSpace;
  if (Painting()) PaintRun(Shown, W);
  if (!Fits) {
    // Without word wrap a run that overflows after a space ends the text.
    Cur.Truncate();
    FLineEnded = true;
  }
}

void THtmlRender::TakeTag(THtmlCursor& Cur, String& LineText) {
  // Returning without consuming leaves a non-'<' character for TakeRun. When Remaining is 2 or
  // less, a '<' with at most one character after it cannot form a tag, and the rest is dropped.
  if (Cur.Empty() || Cur.At(Cur.Pos()) != u'<') return;
  const size_t Remaining = Cur.Remaining();
  if (Remaining <= 2) {
    Cur.Advance(Cur.End());
    return;
  }
  const size_t Gt = Cur.Find(u'>');
  if (Gt == Cur.End()) {  // a tag without '>' takes the rest of the text with it
    Cur.Advance(Cur.End());
    return;
  }
  const std::u16string_view Tag = Cur.Slice(Cur.Pos(), Gt + 1);
  // With only three characters left, "</x" is handled as an opening tag. Its letter slot then
  // holds '/', which falls to the default case.
  if (Tag[1] == u'/' && Remaining > 3)
    ClosingTag(Tag);
  else
    OpeningTag(Tag);
  // An item that must wrap leaves its tag unconsumed and out of LineText, so the next line starts
  // with it.
  if (FItemWraps) return;
  // The tag goes into LineText so that the painting pass replays it.
  LineText += Tag;
  Cur.Advance(Gt + 1);
}

// ---------------------------------------------------------------------------------------------
// Runs

String THtmlRender::ConvertRun(std::u16string_view Raw) const {
  // Converts "&nbsp;", "&lt;" and "&gt;" to characters. "&&" is kept as two characters, so
  // DrawText's prefix handling shows a single '&'. Any other '&' is copied as is. "a&lt;b" becomes
  // "a<b".
  String S;
  S.reserve(Raw.size());
  for (size_t I = 0; I < Raw.size();) {
    if (Raw[I] == u'&') {
      const std::u16string_view Rest = Raw.substr(I);
      if (Rest.starts_with(u"&&")) {  // an escaped '&' is not the start of an entity
        S += u"&&";
        I += 2;
        continue;
      }
      if (Rest.starts_with(u"&nbsp;")) {
        S += u' ';
        I += 6;
        continue;
      }
      if (Rest.starts_with(u"&lt;") || Rest.starts_with(u"&gt;")) {
        S += Rest[1] == u'l' ? u'<' : u'>';
        I += 4;
        continue;
      }
    }
    S += Raw[I++];
  }
  return S;
}

// DT_CALCRECT measures with the same flags and line rectangle used for drawing, without drawing
// anything. A negative width comes back as 0.
int THtmlRender::RunWidth(const String& Shown) {
  TRect R = FLineRect;
  DrawTextEx(C->Handle(), const_cast<Char*>(Shown.c_str()), static_cast<int>(Shown.size()), &R, FFlags | DT_CALCRECT,
             nullptr);
  return std::max(0, R.Right - R.Left);
}

// Only the name, height, bold and italic key the size caches; colour, underline and strikeout do
// not.
THtmlRender::TFontKey THtmlRender::FontKey() {
  TFont* F = C->Font();
  return {F->Name(), F->Height(), F->Style().Contains(fsBold), F->Style().Contains(fsItalic)};
}

// A line's height and a space's width depend on the font only: measured once per font and call.
THtmlRender::TFontSizes& THtmlRender::Sizes() {
  // The search is linear over the fonts met in this call. A negative Height or Space means that
  // size has not been measured yet.
  const TFontKey Key = FontKey();
  for (TFontSizes& S : FSizes)
    if (S.Key == Key) return S;
  FSizes.push_back({Key});
  return FSizes.back();
}

int THtmlRender::FontHeight() {
  TFontSizes& S = Sizes();
  // "gh" covers both an ascender and a descender.
  if (S.Height < 0) S.Height = C->TextHeight(u"gh");
  return S.Height;
}

int THtmlRender::SpaceWidth() {
  TFontSizes& S = Sizes();
  if (S.Space < 0) S.Space = RunWidth(u" ");
  return S.Space;
}

// The painting pass reuses the measuring pass's entry at the same index only if both the font key
// and the text match. Otherwise it measures again, and the index still advances past the
// mismatched entry.
void THtmlRender::MeasureRun(const String& Shown, int& W, int& H) {
  const TFontKey Key = FontKey();
  if (!FFirst && FRunIndex < FRunSizes.size()) {
    const TRunSize& R = FRunSizes[FRunIndex++];
    if (R.Key == Key && R.Text == Shown) {
      W = R.W;
      H = R.H;
      return;
    }
  }
  // Only runs with no '&' and no tab take this TextExtent path. Runs with either are measured
  // through RunWidth and given the font's height.
  if (Shown.find_first_of(u"&\t") == String::npos) {
    // Without prefixes and tabs the text's extent is what DrawText lays out: one call for both.
    const TSize E = C->TextExtent(Shown);
    W = E.cx;
    H = E.cy;
    TFontSizes& S = Sizes();
    // A TextExtent height also fills the font's height cache, which saves FontHeight a TextHeight
    // call later.
    if (S.Height < 0) S.Height = H;
  } else {
    W = RunWidth(Shown);
    H = FontHeight();
  }
  // Hidden runs are not recorded, because the painting pass never measures them and they would
  // shift the indices.
  if (FFirst && !FHidden) FRunSizes.push_back({Shown, Key, W, H});
}

void THtmlRender::PaintRun(const String& Shown, int W) {
  // The run's cell starts at FX. A superscript is raised by FSuperExtent, a subscript is lowered
  // into the space LinePass reserved, and both are lifted by FBaseline. In right-to-left reading
  // the cell lies left of FX and FX moves left afterwards.
  TRect R(Coord(FX), FLineRect.Top, FLineRect.Right, FLineRect.Bottom);
  if (FSuperscript) R.Bottom -= FSuperExtent;
  if (FSubscript) R.Bottom += FSubExtent;
  R.Bottom -= FBaseline;
  if (FRtlReading) {
    R.Left = FLineRect.Left;
    R.Right = Coord(FX);
  }
  // The shadow is drawn first, offset down and right in the shadow colour, so the text goes over
  // it. The font colour is restored in between.
  if (FShadow) {
    const TColor Color = C->Font()->Color();
    C->Font()->SetColor(A.ShadowColor);
    TRect S = R;
    OffsetRect(&S, A.ShadowOffset, A.ShadowOffset);
    DrawRunText(S, Shown, W);
    C->Font()->SetColor(Color);
  }
  DrawRunText(R, Shown, W);
  // FocusedAnchor counts from 0 and anchor numbers count from 1, so 0 focuses the first anchor.
  if (FAnchor.Open && FAnchor.Number == A.FocusedAnchor + 1) Out.FocusedHref = FAnchor.Href;
  if (FErrorMark) DrawErrorMark(R.Left, Coord(FX + W));
  if (FRtlReading)
    FX -= W;
  else
    FX += W;
}

void THtmlRender::DrawRunText(TRect R, const String& Shown, int W) {
  // Orientation is in tenths of a degree; any multiple of 3600 is drawn upright.
  if (C->Font()->Orientation() % 3600 != 0) {
    // DrawText lays text out upright: turned text is put out from the run's top left, about
    // which it turns, with its '&' prefixes taken out.
    String S;
    for (size_t I = 0; I < Shown.size(); ++I) {
      // A lone '&' at the very end is dropped.
      if (Shown[I] == u'&' && ++I == Shown.size()) break;  // "&&" shows '&', "&x" shows x
      S += Shown[I];
    }
    // TextOut puts the text out from its top, so it is placed one font height above the cell's
    // bottom.
    C->TextOut(R.Left, R.Bottom - FontHeight(), S);
    return;
  }
  // The text is clipped to R: a long run is cut to the shortest beginning wider than R, which
  // shows (and ellipsizes) alike, so that drawing costs no more than measuring.
  String S = Shown;
  const int Limit = R.Right - R.Left;
  // Only a run longer than 64 characters that is wider than its cell is cut, and only when the
  // cell has a non-negative width. It keeps one character more than the longest fitting beginning
  // LongestFit reports, capped at the run's length.
  if (S.size() > LongRun && Limit >= 0 && W > Limit) {
    const std::ptrdiff_t Fits = LongestFit(S.size(), [&](size_t N) { return RunWidth(S.substr(0, N)) <= Limit; });
    S.resize(std::min(S.size(), static_cast<size_t>(Fits + 1)));
  }
  // A run that fits needs no ellipsis, nor the measuring that looks for one.
  const UINT Flags = W <= Limit ? FFlags & ~DT_END_ELLIPSIS : FFlags;
  DrawTextEx(C->Handle(), S.data(), static_cast<int>(S.size()), &R, Flags, nullptr);
}

// Draws a zigzag in 2-pixel steps between B - 1 and B + 1. Points at x divisible by 4 sit at B +
// 1, so the phase follows absolute x and the marks of neighbouring runs join. For Left 13: X is
// 12, D is 2, and the line goes from (12, B+1) to (14, B-1) to (16, B+1).
void THtmlRender::DrawErrorMark(int Left, int Right) {
  C->Pen()->SetColor(clRed);
  C->Pen()->SetWidth(1);
  const int B = FLineRect.Bottom;
  int X = Left & ~1;
  int D = X % 4 == 0 ? 2 : 0;
  C->MoveTo(X, B + D - 1);
  // Nothing beyond the visible part of the canvas is drawn.
  Right = std::min(Right, FClip.Right + 2);
  while (X < Right) {
    D = D == 2 ? 0 : 2;
    C->LineTo(X + 2, B + D - 1);
    X += 2;
  }
}

// The run covers line widths W0 to W1. It is hit when the hit offset lies in that span while an
// anchor is open; in right-to-left reading the upper bound is tested against the offset from the
// line's right edge. FHitPending asks AnchorEnd to record the anchor's rectangle.
void THtmlRender::HitTestRun(int64_t W0, int64_t W1) {
  const int64_t X1 = OffsetX();
  const int64_t X2 = FRtlReading ? (static_cast<int64_t>(FLineRect.Right) - A.HitX) - FLineRect.Left : X1;
  if (X1 >= W0 && W1 >= X2 && FAnchor.Open) {
    FAnchorHit = true;
    // The href and title are taken only when the line's top lies above HitY.
    if (FLineRect.Top < A.HitY) {
      Out.HitHref = FAnchor.Href;
      Out.HitTitle = FAnchor.Title;
      FHitPending = true;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Tags

void THtmlRender::OpeningTag(std::u16string_view Tag) {
  // Dispatches on the tag's first letter and the character after it, upper-cased. "<B>" is bold,
  // "<BR" breaks the line, "<BL" blinks and "<BO" is the body; "<S>", "<I>" and "<U>" work the
  // same way.
  TFont* F = C->Font();
  const Char Next = UpperAt(Tag, 2);
  switch (UpperAt(Tag, 1)) {
    case u'A': AnchorStart(Tag); break;
    case u'B':
      if (Next == u'>') {
        F->SetStyle(F->Style() + fsBold);
      } else if (Next == u'R') {
        FLineEnded = true;
        // The measuring pass is the only one that adds '\r', so PlainText gets one per break.
        if (FFirst) Out.PlainText += u'\r';
      } else if (Next == u'L') {
        // A hidden blink phase paints text in the original brush colour, so the text disappears
        // against that background.
        if (!A.BlinkVisible) F->SetColor(FBrushColor);
      } else if (Next == u'O') {
        BodyTag(Tag);
      }
      break;
    case u'C': ControlTag(Tag); break;
    case u'E':
      if (Painting()) {
        // The depth is counted so that nested error tags need matching closers before the mark
        // stops.
        ++FErrorDepth;
        FErrorMark = true;
      }
      break;
    case u'F': FontTag(Tag); break;
    case u'H':
      if (Next == u'I') {
        if (Painting()) {
          // Colours are saved only at the outermost highlight, so closing a nested one restores
          // the colours from before any highlight.
          if (FHiDepth++ == 0) {
            FHiFontSaved = F->Color();
            FHiBrushSaved = BrushColorOrNone();
          }
          SetBrushColor(C, HtmlHighlightBkColor());
          F->SetColor(HtmlHighlightTextColor());
        }
      } else if (Next == u'R') {
        HorizontalRule();
      }
      break;
    case u'I':
      if (Next == u'>')
        F->SetStyle(F->Style() + fsItalic);
      else if (Next == u'N')
        IndentTag(Tag);
      else if (Next == u'M')
        ImageTag(Tag);
      break;
    case u'L': ListItem(); break;
    case u'P': ParagraphTag(Tag); break;
    case u'R': RotateTag(Tag); break;
    // "<S>" is strikeout and "<SH..." is shadow. Only the exact tags "<SUB>" and "<SUP>" switch
    // sub- or superscript.
    case u'S':
      if (Next == u'>')
        F->SetStyle(F->Style() + fsStrikeOut);
      else if (Next == u'H')
        FShadow = true;
      else if (SameTagNoCase(Tag, u"<SUB>"))
        FSubscript = true;
      else if (SameTagNoCase(Tag, u"<SUP>"))
        FSuperscript = true;
      break;
    case u'U':
      // Any U tag other than "<U>" opens a list level and ends the line.
      if (Next == u'>') {
        F->SetStyle(F->Style() + fsUnderline);
      } else {
        ++FListDepth;
        FLineEnded = true;
      }
      break;
    case u'Z': FHidden = true; break;
    default: break;  // any other tag is consumed without effect
  }
}

void THtmlRender::ClosingTag(std::u16string_view Tag) {
  TFont* F = C->Font();
  const Char Next = UpperAt(Tag, 3);
  // The letter is read after "</". "</B>" removes bold, and any other "</B..." restores the base
  // font colour, which ends a blink.
  switch (UpperAt(Tag, 2)) {
    case u'A': AnchorEnd(); break;
    case u'B':
      if (Next == u'>')
        F->SetStyle(F->Style() - fsBold);
      else
        F->SetColor(FBaseFont.Color());
      break;
    case u'E':
      if (Painting()) {
        // Clamped at 0, so stray closers cannot drive the depth negative.
        FErrorDepth = std::max(FErrorDepth - 1, 0);
        FErrorMark = FErrorDepth > 0;
      }
      break;
    case u'F': FontEnd(); break;
    case u'H':
      if (Painting()) {
        FHiDepth = std::max(FHiDepth - 1, 0);
        if (FHiDepth == 0) {
          F->SetColor(FHiFontSaved);
          SetBrushColor(C, FHiBrushSaved);
        }
      }
      break;
    case u'I': F->SetStyle(F->Style() - fsItalic); break;
    case u'L': FLineEnded = true; break;
    case u'P':
      FLineEnded = true;
      if (Painting()) {
        SetBrushColor(C, FParaBgSaved);
        FParaBackground = false;
      }
      break;
    // Restores the orientation saved by the last rotate tag only, so nested rotations undo a
    // single level.
    case u'R': F->SetOrientation(FRotateSaved); break;
    case u'S':
      // "</SH" turns the shadow off. "</SU" turns off both sub- and superscript. Any other "</S"
      // removes strikeout.
      if (Next == u'H') {
        FShadow = false;
      } else if (Next == u'U') {
        FSubscript = FSuperscript = false;
      } else {
        F->SetStyle(F->Style() - fsStrikeOut);
      }
      break;
    case u'U':
      // "</U>", or any U closer when no list is open, removes underline. Otherwise it closes one
      // list level.
      if (Next == u'>' || FListDepth < 1)
        F->SetStyle(F->Style() - fsUnderline);
      else
        --FListDepth;
      break;
    case u'Z': FHidden = false; break;
    default: break;
  }
}

void THtmlRender::AnchorStart(std::u16string_view Tag) {
  TFont* F = C->Font();
  // Anchors are numbered from 1 in order. RestoreLineStart rewinds the count, so both passes give
  // each anchor the same number.
  FAnchor.Number = ++Out.AnchorCount;
  const bool Hovered = FAnchor.Number == A.HoveredAnchor;
  if (Painting() && (!A.UnderlineOnHoverOnly || Hovered)) {
    F->SetStyle(F->Style() + fsUnderline);
    if (A.HoverBackColor != clNone) {
      FHoverBrushSaved = BrushColorOrNone();
      SetBrushColor(C, A.HoverBackColor);
    }
    if (A.HoverTextColor != clNone) {
      FHoverFontSaved = F->Color();
      F->SetColor(A.HoverTextColor);
    }
  }
  // The anchor colour is skipped only when a hovered anchor with hover-only underline already got
  // its hover text colour.
  if (!A.IgnoreColors && (A.HoverTextColor == clNone || !Hovered || !A.UnderlineOnHoverOnly))
    F->SetColor(A.AnchorColor);
  FAnchor.Href = HtmlTagValue(Tag, u"HREF", true);
  FAnchor.Title = HtmlTagValue(Tag, u"TITLE", true);
  FAnchor.Open = true;
  // The start offset and line let AnchorEnd build the hit rectangle.
  FAnchor.StartOffset = FLineWidth;
  FAnchor.StartLine = FLine;
  if (FAnchor.Number == A.FocusedAnchor + 1 && Painting()) {
    FFocusOpen = true;
    // The focus frame starts empty at FX on the line's top and grows as runs are painted.
    FFocusRect = TRect(Coord(FX), FLineRect.Top, Coord(FX), FLineRect.Top);
  }
}

void THtmlRender::AnchorEnd() {
  TFont* F = C->Font();
  if (Painting() && (!A.UnderlineOnHoverOnly || FAnchor.Number == A.HoveredAnchor)) {
    F->SetStyle(F->Style() - fsUnderline);
    if (A.HoverBackColor != clNone) SetBrushColor(C, FHoverBrushSaved);
    if (A.HoverTextColor != clNone) F->SetColor(FHoverFontSaved);
  }
  if (!A.IgnoreColors) F->SetColor(FBaseFont.Color());
  const bool WasOpen = FAnchor.Open;
  FAnchor.Open = false;
  // The rectangle is taken in the line's second pass, where the line has its place and height.
  if (FHitPending && (!FFirst || A.MeasureOnly)) {
    // An anchor that started on this line is framed from its start offset, otherwise from the
    // line's left. With Left 1, StartOffset 30 and FLineWidth 80, the rectangle spans 31 to 81.
    const bool SameLine = WasOpen && FAnchor.StartLine == FLine;
    Out.HitAnchorRect = TRect(SameLine ? Coord(FLineRect.Left + FAnchor.StartOffset) : FLineRect.Left,
                              FLineRect.Top, Coord(FLineRect.Left + FLineWidth), FLineRect.Bottom);
    Out.HitAnchorIndex = FAnchor.Number;
    FHitPending = false;
  }
  if (FAnchor.Number == A.FocusedAnchor + 1 && Painting() && FFocusOpen) {
    FFocusRect.Right = Coord(FX);
    FFocusRect.Bottom = FLineRect.Bottom - FBaseline;
    // The focus frame is one font height tall, ending at the baseline-adjusted line bottom.
    FFocusRect.Top = FFocusRect.Bottom - FontHeight();
    TRect R = FFocusRect;
    InflateRect(&R, 1, 1);
    C->DrawFocusRect(R);
    FFocusOpen = false;
  }
}

void THtmlRender::BodyTag(std::u16string_view Tag) {
  if (!Painting()) return;
  if (HasAttribute(Tag, u"BACKGROUND")) BodyBackground(HtmlTagValue(Tag, u"BACKGROUND", true));
  if (!HasAttribute(Tag, u"BGCOLOR")) return;
  // The value is upper-cased. Containing "CL" makes it a colour name, otherwise the part from '#'
  // on is parsed as hex. A value with neither leaves the body unfilled.
  const String V = HtmlTagValue(Tag, u"BGCOLOR", false);
  TColor Color;
  if (V.find(u"CL") != String::npos)
    Color = HtmlColorByName(LowerCase(V));
  else if (const size_t Hash = V.find(u'#'); Hash != String::npos)
    Color = HtmlHexColor(V.substr(Hash));
  else
    return;
  const TColor Pen = C->Pen()->Color();
  SetPenColor(C, Color);
  // The whole rectangle is filled with pen and brush in the body colour; only the pen is restored
  // afterwards. FFontBgSaved then takes the body colour, so closing a font tag brings back the
  // body colour.
  SetBrushColor(C, Color);
  C->Rectangle(A.Rect);
  C->Pen()->SetColor(Pen);
  FFontBgSaved = Color;
}

void THtmlRender::FontTag(std::u16string_view Tag) {
  TFont* F = C->Font();
  // The face name is taken upper-cased.
  if (HasAttribute(Tag, u"FACE")) F->SetName(HtmlTagValue(Tag, u"FACE", false));
  if (HasAttribute(Tag, u" COLOR") && !A.IgnoreColors) {
    const String V = HtmlTagValue(Tag, u" COLOR", false);
    if (!V.empty()) F->SetColor(ColorValue(V, clNone));
  }
  if (HasAttribute(Tag, u"BGCOLOR") && Painting() && !A.IgnoreColors) {
    // Only one level is saved, so nested font background colours restore the most recent saved
    // value.
    FFontBgSaved = BrushColorOrNone();
    SetBrushColor(C, ColorValue(HtmlTagValue(Tag, u"BGCOLOR", false), clNone));
  }
  const String Up = UpperCase(String(Tag));
  if (const size_t At = Up.find(u"SIZE"); At != String::npos) {
    const size_t Eq = Up.find(u'=', At);
    const size_t Quote = Eq == String::npos ? String::npos : Up.find(u'"', Eq);
    // The number is read after the first quote that follows '='. Sizes 1 to 5 map to 8, 10, 12, 14
    // and 16 points; other values are points themselves. SIZE="3" gives 12 pt and SIZE="20" gives
    // 20 pt.
    const int32_t N = Quote == String::npos ? 0 : LeadingInt(Up.substr(Quote + 1));
    static const int Sizes[] = {8, 10, 12, 14, 16};
    const int Points = N >= 1 && N <= 5 ? Sizes[N - 1] : N;
    // A size of no points or less keeps the font; a huge one is kept to what a cell can show.
    if (Points > 0) F->SetSize(std::min(Points, 1000));
  }
}

void THtmlRender::FontEnd() {
  TFont* F = C->Font();
  // Restores the base name and height but leaves the style as it is. Colours are restored only
  // when painting and colours are not ignored.
  F->SetName(FBaseFont.Name());
  F->SetHeight(FBaseFont.Height());
  if (Painting() && !A.IgnoreColors) {
    F->SetColor(FBaseFont.Color());
    SetBrushColor(C, FFontBgSaved);
  }
}

void THtmlRender::ParagraphTag(std::u16string_view Tag) {
  // The checks run right, left, center, so the last match wins. FAlign and FIndent stay in force
  // on later lines until another paragraph tag changes them. Run reads them after the measuring
  // pass, so a tag affects the line it appears on.
  if (HasAttribute(Tag, u"ALIGN")) {
    const String V = HtmlTagValue(Tag, u"ALIGN", false);
    if (V.find(u"RIGHT") != String::npos) FAlign = alRightAlign;
    if (V.find(u"LEFT") != String::npos) FAlign = alLeftAlign;
    if (V.find(u"CENTER") != String::npos) FAlign = alCenterAlign;
  }
  if (HasAttribute(Tag, u"INDENT")) FIndent = LeadingInt(HtmlTagValue(Tag, u"INDENT", false));
  if (HasAttribute(Tag, u"BGCOLOR") && Painting()) {
    const TColor Color = ColorValue(HtmlTagValue(Tag, u"BGCOLOR", false), clNone);
    // FParaBackground stays set, so LinePass fills a band at the start of each later line until
    // the paragraph closes.
    FParaBackground = true;
    FParaBgSaved = BrushColorOrNone();
    SetBrushColor(C, Color);
    SetPenColor(C, Color);
    // Met after text on the line, the band starts where the drawing goes on, so the text
    // already drawn stays visible.
    TRect Band(A.Rect.Left, FLineRect.Top, A.Rect.Right, Coord(static_cast<int64_t>(FLineRect.Top) + FLineHeight));
    if (FRtlReading && FX != FLineRect.Right) Band.Right = Coord(std::clamp<int64_t>(FX, A.Rect.Left, A.Rect.Right));
    if (!FRtlReading && FX != FLineRect.Left) Band.Left = Coord(std::clamp<int64_t>(FX, A.Rect.Left, A.Rect.Right));
    FillBand(Band, Color);
  }
}

// Moves the pen to an absolute offset N from the line's left, forward only. With 30 used, N of 20
// changes nothing, while N of 50 sets the width to 50 and FX to Left + 50. Without a quoted
// integer the tag does nothing.
void THtmlRender::IndentTag(std::u16string_view Tag) {
  String V;
  int32_t N = 0;
  if (!QuotedAfterLetter(Tag, u'X', V) || !TryStrToInt(V, N)) return;
  if (N <= FLineWidth) return;
  FLineWidth = N;
  FX = static_cast<int64_t>(FLineRect.Left) + N;
}

void THtmlRender::ListItem() {
  // A second list item on the same line sets FItemWraps, so the item is left for the next line and
  // each item starts its own line.
  if (FListItemSeen) {
    FItemWraps = true;
    return;
  }
  FListItemSeen = true;
  // Each level indents by 12: FX moves 12·depth − 12 before the bullet and 12 after it. At depth 2
  // the bullet is drawn at +12 and the text starts at +24.
  FLineWidth += 12 * static_cast<int64_t>(FListDepth);
  FX += 12 * static_cast<int64_t>(FListDepth) - 12;
  if (Painting()) {
    TFont* F = C->Font();
    const String Name = F->Name();
    F->SetName(u"Symbol");
    // The symbol font's bullet (its character 0xB7) is U+2022.
    String Bullet(1, FListDepth % 2 != 0 ? Char(0x2022) : u'o');
    TRect R(Coord(FX), FLineRect.Top, FLineRect.Right, FLineRect.Bottom - FBaseline);
    DrawTextEx(C->Handle(), Bullet.data(), 1, &R, FFlags, nullptr);
    F->SetName(Name);
  }
  FX += 12;
  FTrailingSpace = 0;
}

void THtmlRender::HorizontalRule() {
  // The line always ends, in both passes; only the painting pass draws the rule, one pixel below
  // the line bottom.
  FLineEnded = true;
  if (!Painting()) return;
  const TColor Pen = C->Pen()->Color();
  C->Pen()->SetColor(clBlack);
  // The rule spans the line whatever the alignment: from the unaligned left (indent included).
  const int Left = Coord(static_cast<int64_t>(A.Rect.Left) + 1 + FIndent);
  C->MoveTo(Left, FLineRect.Bottom + 1);
  C->LineTo(FLineRect.Right, FLineRect.Bottom + 1);
  C->Pen()->SetColor(Pen);
}

void THtmlRender::RotateTag(std::u16string_view Tag) {
  String V;
  // Degrees are turned into tenths modulo 3600, so 90 gives 900 and 400 gives 400 (40°). A missing
  // value gives 0. The previous orientation is saved for the closing tag.
  const int32_t Angle = QuotedAfterLetter(Tag, u'A', V) ? LeadingInt(V) : 0;
  FRotateSaved = C->Font()->Orientation();
  C->Font()->SetOrientation(static_cast<int>((static_cast<int64_t>(Angle) * 10) % 3600));
}

// ---------------------------------------------------------------------------------------------
// Helpers

TColor THtmlRender::BrushColorOrNone() {
  // A clear brush is reported as clNone, which is what the saved-colour fields hold for it.
  return C->Brush()->Style() == bsClear ? clNone : C->Brush()->Color();
}

void THtmlRender::FillBand(const TRect& R, TColor Color) {
  // The pen takes the same colour, so Rectangle's outline matches the fill.
  SetBrushColor(C, Color);
  SetPenColor(C, Color);
  C->Rectangle(R);
}

bool THtmlRender::DrawThemed(LPCWSTR ClassList, int Part, int State, const TRect& R) {
  const TThemeBinding& B = XPVSThemeBinding;
  // All three theme entry points must be present. The theme is opened on the request's window and
  // closed right after one draw.
  if (!B.OpenThemeData() || !B.DrawThemeBackground() || !B.CloseThemeData()) return false;
  HTHEME Theme = B.OpenThemeData()(A.ThemeWindow, ClassList);
  if (!Theme) return false;
  B.DrawThemeBackground()(Theme, C->Handle(), Part, State, &R, nullptr);
  B.CloseThemeData()(Theme);
  return true;
}

bool THtmlRender::FitItem(int W, int H) {
  // In the measuring pass, an item narrower than the line that would overflow after other content
  // sets FItemWraps and is not placed. With width 100, 80 used and W of 30 it wraps. An item wider
  // than the line is placed anyway.
  const int64_t RectWidth = static_cast<int64_t>(FLineRect.Right) - FLineRect.Left;
  if (FFirst && FLineWidth > 0 && W < RectWidth && FLineWidth + W > RectWidth) {
    FItemWraps = true;
    return false;
  }
  FLineWidth += W;
  FX += W;
  FLineHeight = std::max(FLineHeight, H);
  FTrailingSpace = 0;
  return true;
}

// ---------------------------------------------------------------------------------------------

namespace {

bool Draw(TCanvas* Canvas, const THtmlDrawRequest& Request, const THtmlOutputs& Outputs) {
  // A null canvas returns false without touching any output.
  if (!Canvas) return false;
  THtmlRender R(Canvas, Request, Outputs);
  return R.Run();
}

}  // namespace

bool DrawHtmlText(TCanvas* Canvas, const THtmlDrawRequest& Request, THtmlDrawResult& Result) {
  // The outputs handed over are the result's own fields, so Run writes straight into Result.
  return Draw(Canvas, Request,
              {Result.HitHref, Result.PlainText, Result.FocusedHref, Result.HitTitle, Result.TextWidth,
               Result.TextHeight, Result.AnchorCount, Result.HitAnchorIndex, Result.HitAnchorRect,
               Result.HitControlRect, Result.ControlID, Result.ControlValue, Result.ControlType});
}

bool DrawHtmlText(TCanvas* Canvas, const String& Text, const TRect& Rect, TCustomImageList* Images, int32_t HitX,
                  int32_t HitY, int32_t FocusedAnchor, int32_t HoveredAnchor, int32_t ShadowOffset, bool HitTestOnly,
                  bool MeasureOnly, bool PrintMode, bool IgnoreColors, bool BlinkVisible, bool UnderlineOnHoverOnly,
                  bool WordWrap, bool MouseButtonHeld, double PrintScale, TColor AnchorColor, TColor HoverBackColor,
                  TColor HoverTextColor, TColor ShadowColor, String& HitHref, String& PlainText, String& FocusedHref,
                  String& HitTitle, int32_t& TextWidthOut, int32_t& TextHeightOut, int32_t& AnchorCount,
                  int32_t& HitAnchorIndex, TRect& HitAnchorRect, TRect& HitControlRect, String& ControlID,
                  String& ControlValue, String& ControlType, THTMLPictureCache* PictureCache,
                  TPictureContainer* PicContainer, HWND ThemeWindow, uint8_t BiDiMode) {
  THtmlDrawRequest Request(Text, Rect);
  Request.Images = Images;
  Request.HitX = HitX;
  Request.HitY = HitY;
  Request.FocusedAnchor = FocusedAnchor;
  Request.HoveredAnchor = HoveredAnchor;
  Request.ShadowOffset = ShadowOffset;
  Request.HitTestOnly = HitTestOnly;
  Request.MeasureOnly = MeasureOnly;
  Request.PrintMode = PrintMode;
  Request.IgnoreColors = IgnoreColors;
  Request.BlinkVisible = BlinkVisible;
  Request.UnderlineOnHoverOnly = UnderlineOnHoverOnly;
  Request.WordWrap = WordWrap;
  Request.MouseButtonHeld = MouseButtonHeld;
  Request.PrintScale = PrintScale;
  Request.AnchorColor = AnchorColor;
  Request.HoverBackColor = HoverBackColor;
  Request.HoverTextColor = HoverTextColor;
  Request.ShadowColor = ShadowColor;
  // ControlID is read as an input only in a hit-testing call, matching StartCall.
  if (HitTestOnly) Request.ControlID = ControlID;
  Request.PictureCache = PictureCache;
  Request.PicContainer = PicContainer;
  Request.ThemeWindow = ThemeWindow;
  Request.BiDiMode = BiDiMode;
  return Draw(Canvas, Request,
              {HitHref, PlainText, FocusedHref, HitTitle, TextWidthOut, TextHeightOut, AnchorCount, HitAnchorIndex,
               HitAnchorRect, HitControlRect, ControlID, ControlValue, ControlType});
}
