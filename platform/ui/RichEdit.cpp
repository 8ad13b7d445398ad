// TCustomRichEdit over a Qt text document that the control owns; its window (a QTextEdit) only
// shows and edits that document, so the text outlives the window.
#include "platform/ui/RichEdit.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>

#include <cmath>
#include <vector>

#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/RichEditRtf_p.h"
#include "platform/ui/Graphics_p.h"
#include "platform/ui/StdCtrls_p.h"

namespace {

// The device documents are laid out for: 96 dots per inch, the class library's resolution.
QPaintDevice* LayoutDevice() {
  static QImage device = [] {
    QImage i(1, 1, QImage::Format_RGB32);
    // 3780 dots per meter is 96 dots per inch (96 / 0.0254 = 3779.5).
    i.setDotsPerMeterX(3780);
    i.setDotsPerMeterY(3780);
    return i;
  }();
  return &device;
}

// A copy of the document laid out on the 96-dpi device without margins.
std::unique_ptr<QTextDocument> LayoutCopy(const QTextDocument& doc) {
  // The clone is measured instead of the control's document, so the control's layout and its
  // window stay as they are; without margins the size is the text's alone.
  std::unique_ptr<QTextDocument> d(doc.clone());
  d->documentLayout()->setPaintDevice(LayoutDevice());
  d->setDocumentMargin(0);
  return d;
}

// The document's default font: the control's font in points.
QFont DocFont(TFont* f) {
  QFont q = ToQFont(f->Handle()->logFont);
  // At least 1 point, so a zero or negative font size still gives the document a usable font.
  q.setPointSizeF(std::max(1, f->Size()));
  return q;
}

// The document's text with paragraphs ended by CR LF and line breaks as VT, as the rich edit
// window reports its text.
String DocText(const QTextDocument& doc, int From = 0, int To = -1) {
  // The raw text keeps U+2029 between paragraphs and U+2028 for line breaks. From and To are
  // document positions; a negative To means the end. Example: "ab", paragraph break, "c" gives
  // "ab\r\nc".
  const QString raw = doc.toRawText();
  String out;
  const qsizetype end = To < 0 ? raw.size() : std::min<qsizetype>(To, raw.size());
  for (qsizetype i = std::max(0, From); i < end; ++i) {
    const char16_t c = raw[i].unicode();
    if (c == QChar::ParagraphSeparator) out += u"\r\n";
    else if (c == QChar::LineSeparator) out += u'\v';
    else out += Char(c);
  }
  return out;
}

// Text as the document takes it: CR LF, CR or LF break paragraphs, VT breaks lines.
QString DocInput(const String& v) {
  QString s;
  s.reserve(qsizetype(v.size()));
  for (size_t i = 0; i < v.size(); ++i) {
    const Char c = v[i];
    if (c == u'\r') {
      // CR LF counts as one break, so "a\r\nb" makes two paragraphs, not three.
      if (i + 1 < v.size() && v[i + 1] == u'\n') ++i;
      s += QChar(QChar::ParagraphSeparator);
    } else if (c == u'\n') {
      s += QChar(QChar::ParagraphSeparator);
    } else if (c == u'\v') {
      s += QChar(QChar::LineSeparator);
    } else {
      s += QChar(c);
    }
  }
  return s;
}

// A character format as CHARFORMATW (every field valid).
CHARFORMATW ToCharFormat(const QTextCharFormat& f, const QFont& font, TColor autoColor) {
  CHARFORMATW cf;
  cf.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_SIZE | CFM_COLOR | CFM_FACE | CFM_OFFSET |
              CFM_CHARSET;
  // DemiBold and heavier report as bold; ApplyCharFormat writes only Bold or Normal back.
  if (f.fontWeight() >= QFont::DemiBold) cf.dwEffects |= CFE_BOLD;
  if (f.fontItalic()) cf.dwEffects |= CFE_ITALIC;
  if (f.fontUnderline()) cf.dwEffects |= CFE_UNDERLINE;
  if (f.fontStrikeOut()) cf.dwEffects |= CFE_STRIKEOUT;
  // A run without a size of its own has the document's default font size. yHeight is in twentieths
  // of a point: 12 pt gives 240.
  const double pt = f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize() : font.pointSizeF();
  cf.yHeight = LONG(std::lround(pt * 20));
  cf.yOffset = f.intProperty(rtf::OffsetProperty);
  // A run without a foreground of its own follows the control's font colour and reports
  // CFE_AUTOCOLOR with that colour.
  if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush) {
    cf.crTextColor = FromQColor(f.foreground().color());
  } else {
    cf.dwEffects |= CFE_AUTOCOLOR;
    cf.crTextColor = FromQColor(ToQColor(autoColor));
  }
  // Runs that never got a character set report 0.
  cf.bCharSet = BYTE(f.hasProperty(rtf::CharsetProperty) ? f.intProperty(rtf::CharsetProperty) : 0);
  const QStringList families = f.fontFamilies().toStringList();
  const QString face = families.isEmpty() ? font.family() : families.first();
  // At most 31 characters, the same limit SetName keeps.
  for (qsizetype i = 0; i < face.size() && i < 31; ++i) cf.szFaceName[i] = face[i].unicode();
  return cf;
}

// Applies the fields of cf that its mask names to f.
void ApplyCharFormat(QTextCharFormat& f, const CHARFORMATW& cf) {
  // Only the fields the mask names change; the run keeps all others.
  const DWORD m = cf.dwMask, e = cf.dwEffects;
  if (m & CFM_BOLD) f.setFontWeight((e & CFE_BOLD) ? QFont::Bold : QFont::Normal);
  if (m & CFM_ITALIC) f.setFontItalic(e & CFE_ITALIC);
  if (m & CFM_UNDERLINE) f.setFontUnderline(e & CFE_UNDERLINE);
  if (m & CFM_STRIKEOUT) f.setFontStrikeOut(e & CFE_STRIKEOUT);
  // Sizes of zero or less are ignored and sizes above 32767 twips are capped. Example: 240 becomes
  // 12 pt.
  if ((m & CFM_SIZE) && cf.yHeight > 0) f.setFontPointSize(std::min(cf.yHeight, LONG(32767)) / 20.0);
  if (m & CFM_FACE) {
    String face;
    for (Char c : cf.szFaceName) {
      if (c == 0) break;
      face += c;
    }
    // An empty face name leaves the family unchanged.
    if (!face.empty()) f.setFontFamilies(QStringList{ToQString(face)});
  }
  if (m & CFM_CHARSET) f.setProperty(rtf::CharsetProperty, int(cf.bCharSet));
  if (m & CFM_COLOR) {
    // Auto colour removes the foreground, so the text follows the palette's text colour, which
    // FormatRange sets from the control's font.
    if (e & CFE_AUTOCOLOR) f.clearForeground();
    else f.setForeground(FromColorRef(cf.crTextColor));
  }
  if (m & CFM_OFFSET) {
    if (cf.yOffset == 0) {
      // A zero offset removes both properties and puts the run back on the baseline.
      f.clearProperty(rtf::OffsetProperty);
      f.clearProperty(QTextFormat::TextBaselineOffset);
    } else {
      const LONG off = std::clamp(cf.yOffset, LONG(-32767), LONG(32767));
      f.setProperty(rtf::OffsetProperty, int(off));
      // The baseline offset is a percentage of the font size, 10 pt when the run has no size.
      // Example: 60 twips (3 pt) on 12 pt text gives 60 / 20 / 12 * 100 = 25.
      const double pt = f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize() : 10;
      f.setBaselineOffset(off / 20.0 / pt * 100.0);
    }
  }
}

}  // namespace

struct TRichEditPrivate {
  QTextDocument doc;
  // Kept while a window exists too, so the selection survives when the window is destroyed and
  // made again.
  QTextCursor cursor{&doc};  // the selection while there is no window
  // Connections made with this receiver end when it is destroyed along with the document.
  QObject context;           // receiver of the document's signals

  // The selection: the window's while there is one.
  static QTextCursor Cursor(const TCustomRichEdit* e) {
    if (auto* w = NativeOf<QTextEdit>(e)) return w->textCursor();
    return e->FPrivate->cursor;
  }
  static void SetCursor(TCustomRichEdit* e, const QTextCursor& c) {
    // The stored cursor is updated as well, so the selection is still right after the window goes.
    e->FPrivate->cursor = c;
    if (auto* w = NativeOf<QTextEdit>(e)) w->setTextCursor(c);
  }
};

// ---- Lines: one string per paragraph.
class TRichEditStrings : public TStrings {
public:
  explicit TRichEditStrings(TCustomRichEdit* e) : edit_(e) {}
  int Count() const override {
    const QTextDocument& d = edit_->FPrivate->doc;
    // An empty document still has one block but counts as no lines, so a single empty paragraph is
    // 0 lines.
    return d.isEmpty() ? 0 : d.blockCount();
  }
  String Get(int Index) const override {
    QTextBlock b = Block(Index);
    if (!b.isValid()) Error(Index);
    // A block's length includes its separator, hence the - 1.
    return DocText(edit_->FPrivate->doc, b.position(), b.position() + b.length() - 1);
  }
  void Put(int Index, const String& S) override {
    QTextBlock b = Block(Index);
    if (!b.isValid()) Error(Index);
    QTextCursor c(b);
    c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    // The paragraph's text is replaced; breaks inside S make further paragraphs.
    c.insertText(DocInput(S));
  }
  void Insert(int Index, const String& S) override {
    const int n = Count();
    if (Index < 0 || Index > n) Error(Index);
    QTextDocument& d = edit_->FPrivate->doc;
    QTextCursor c(&d);
    // An empty document takes the text in its existing block. At the end a break comes first;
    // elsewhere the text goes at the block's start and the break after it, so the new line comes
    // before the old one.
    if (n == 0) {
      c.insertText(DocInput(S));
    } else if (Index == n) {
      c.movePosition(QTextCursor::End);
      c.insertBlock();
      c.insertText(DocInput(S));
    } else {
      c.setPosition(Block(Index).position());
      c.insertText(DocInput(S));
      c.insertBlock();
    }
  }
  void Delete(int Index) override {
    QTextBlock b = Block(Index);
    if (!b.isValid()) Error(Index);
    QTextCursor c(b);
    // A paragraph followed by another goes with its own separator. The last one loses its text and
    // the separator before it, and a lone paragraph is only emptied.
    if (b.next().isValid()) {
      c.setPosition(b.next().position(), QTextCursor::KeepAnchor);
    } else {
      c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
      if (b.previous().isValid()) {  // the last paragraph goes with the break before it
        // The anchor moves to the end of the previous paragraph's text, before its separator.
        c.setPosition(b.previous().position() + b.previous().length() - 1);
        c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
      }
    }
    c.removeSelectedText();
  }
  void Clear() override { edit_->SetTextBuf(String()); }
  void SetText(const String& Value) override {
    String v = Value;
    // One trailing line break is dropped, since it would otherwise make an empty last paragraph.
    // Example: "a\r\nb\r\n" gives two lines.
    if (v.size() >= 2 && v.compare(v.size() - 2, 2, u"\r\n") == 0) v.resize(v.size() - 2);
    else if (!v.empty() && (v.back() == u'\n' || v.back() == u'\r')) v.pop_back();
    edit_->SetTextBuf(v);
  }
  void LoadFromStream(TStream* Stream) override {
    const int64_t start = Stream->Position();
    const int64_t size = Stream->Size() - start;
    std::string bytes(size_t(std::max<int64_t>(size, 0)), '\0');
    if (!bytes.empty()) Stream->ReadBuffer(bytes.data(), int32_t(bytes.size()));
    // The bytes are taken as RTF only when the control is not plain text and they look like RTF;
    // otherwise the stream is rewound so the base class reads them as lines.
    if (!edit_->FPlainText && rtf::IsRtf(bytes)) {
      edit_->LoadRtf(bytes);
      return;
    }
    Stream->SetPosition(start);
    TStrings::LoadFromStream(Stream);
  }
  void SaveToStream(TStream* Stream) const override {
    if (edit_->FPlainText) {
      TStrings::SaveToStream(Stream);
      return;
    }
    const std::string bytes = edit_->SaveRtf();
    Stream->WriteBuffer(bytes.data(), int32_t(bytes.size()));
  }

private:
  QTextBlock Block(int Index) const {
    if (Index < 0 || Index >= Count()) return QTextBlock();
    return edit_->FPrivate->doc.findBlockByNumber(Index);
  }
  [[noreturn]] static void Error(int Index) {
    throw EStringListError(Format(u"List index out of bounds (%d)", {Index}));
  }
  TCustomRichEdit* edit_;
};

// ---- Attributes

CHARFORMATW TTextAttributes::Get() const {
  CHARFORMATW cf;
  // Selected attributes work on the selection; default attributes work on the document's default
  // format.
  FRichEdit->GetCharFormat(FType == atSelected ? SCF_SELECTION : SCF_DEFAULT, &cf);
  return cf;
}

void TTextAttributes::Set(const CHARFORMATW& f) { FRichEdit->SetCharFormat(FType == atSelected ? SCF_SELECTION : SCF_DEFAULT, &f); }

TColor TTextAttributes::Color() const {
  CHARFORMATW cf = Get();
  // Auto colour reads as clWindowText, and SetColor turns clWindowText back into auto colour, so
  // the two round-trip.
  return (cf.dwEffects & CFE_AUTOCOLOR) ? clWindowText : TColor(cf.crTextColor);
}

void TTextAttributes::SetColor(TColor v) {
  CHARFORMATW cf;
  cf.dwMask = CFM_COLOR;
  if (v == clWindowText) cf.dwEffects = CFE_AUTOCOLOR;
  else cf.crTextColor = FromQColor(ToQColor(v));
  Set(cf);
}

String TTextAttributes::Name() const {
  CHARFORMATW cf = Get();
  String s;
  for (Char c : cf.szFaceName) {
    if (c == 0) break;
    s += c;
  }
  return s;
}

void TTextAttributes::SetName(const String& v) {
  CHARFORMATW cf;
  cf.dwMask = CFM_FACE;
  // At most 31 characters are copied.
  for (size_t i = 0; i < v.size() && i < 31; ++i) cf.szFaceName[i] = v[i];
  Set(cf);
}

// Twips to points: 240 gives 12.
int TTextAttributes::Size() const { return int(std::lround(Get().yHeight / 20.0)); }

void TTextAttributes::SetSize(int v) {
  CHARFORMATW cf;
  cf.dwMask = CFM_SIZE;
  cf.yHeight = v * 20;
  Set(cf);
}

// Twips to 96-dpi pixels: 240 gives 240 * 96 / 1440 = 16.
int TTextAttributes::Height() const { return int(std::lround(Get().yHeight * 96 / 1440.0)); }

// Pixels to points at 96 dpi: 16 gives 12.
void TTextAttributes::SetHeight(int v) { SetSize(int(std::lround(v * 72 / 96.0))); }

TFontStyles TTextAttributes::Style() const {
  CHARFORMATW cf = Get();
  TFontStyles s;
  if (cf.dwEffects & CFE_BOLD) s.Include(fsBold);
  if (cf.dwEffects & CFE_ITALIC) s.Include(fsItalic);
  if (cf.dwEffects & CFE_UNDERLINE) s.Include(fsUnderline);
  if (cf.dwEffects & CFE_STRIKEOUT) s.Include(fsStrikeOut);
  return s;
}

void TTextAttributes::SetStyle(TFontStyles v) {
  CHARFORMATW cf;
  cf.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT;
  if (v.Contains(fsBold)) cf.dwEffects |= CFE_BOLD;
  if (v.Contains(fsItalic)) cf.dwEffects |= CFE_ITALIC;
  if (v.Contains(fsUnderline)) cf.dwEffects |= CFE_UNDERLINE;
  if (v.Contains(fsStrikeOut)) cf.dwEffects |= CFE_STRIKEOUT;
  Set(cf);
}

void TTextAttributes::Assign(TPersistent* Source) {
  if (auto* a = dynamic_cast<TTextAttributes*>(Source)) {
    Set(a->Get());
  } else if (auto* f = dynamic_cast<TFont*>(Source)) {
    SetName(f->Name());
    SetSize(f->Size());
    SetStyle(f->Style());
    SetColor(f->Color());
  } else {
    TPersistent::Assign(Source);
  }
}

TAlignment TParaAttributes::Alignment() const {
  const QTextCursor c = TRichEditPrivate::Cursor(FRichEdit);
  // Only the horizontal part counts. Centre is tested before right, and justified text reads as
  // left.
  const Qt::Alignment a = c.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
  if (a & Qt::AlignHCenter) return taCenter;
  if (a & (Qt::AlignRight | Qt::AlignTrailing)) return taRightJustify;
  return taLeftJustify;
}

void TParaAttributes::SetAlignment(TAlignment v) {
  QTextCursor c = TRichEditPrivate::Cursor(FRichEdit);
  QTextBlockFormat b;
  b.setAlignment(v == taCenter ? Qt::AlignHCenter : v == taRightJustify ? Qt::AlignRight : Qt::AlignLeft);
  // Merging keeps the other paragraph properties; every paragraph the selection touches changes.
  c.mergeBlockFormat(b);
}

// ---- The control

TCustomRichEdit::TCustomRichEdit(TComponent* AOwner)
    : TCustomEdit(AOwner),
      FPrivate(std::make_unique<TRichEditPrivate>()),
      FLines(std::make_unique<TRichEditStrings>(this)),
      FSelAttributes(std::make_unique<TTextAttributes>(this, atSelected)),
      FDefAttributes(std::make_unique<TTextAttributes>(this, atDefaultText)),
      FParagraph(std::make_unique<TParaAttributes>(this)) {
  FPrivate->doc.setUndoRedoEnabled(false);
  FPrivate->doc.setDefaultFont(DocFont(Font()));
  // The document is laid out at 96 dpi even before a window shows it.
  FPrivate->doc.documentLayout()->setPaintDevice(LayoutDevice());
  QObject::connect(&FPrivate->doc, &QTextDocument::contentsChanged, &FPrivate->context, [this] {
    // Changes made while loading or during destruction neither set Modified nor notify; the
    // loaders notify once when they are done.
    if (FLoading || IsDestroying()) return;
    GuardedCall([this] {
      FModified = true;
      NotifyChange();
      RequestResize(false);
    });
  });
}

TCustomRichEdit::~TCustomRichEdit() {
  Destroying();
  // The window must not keep the document the control is about to free; the swap moves its
  // cursor, which must not reach the control's events while it is being destroyed.
  if (auto* e = NativeOf<QTextEdit>(this)) {
    e->blockSignals(true);
    e->setDocument(new QTextDocument(e));
  }
}

TStrings* TCustomRichEdit::Lines() const { return FLines.get(); }

void TCustomRichEdit::SetLines(TStrings* v) { FLines->Assign(v); }

void TCustomRichEdit::CreateWnd() {
  auto* edit = new QTextEdit;
  // The window shows the control's own document; rich text pasted into it is taken as plain text.
  edit->setDocument(&FPrivate->doc);
  edit->setAcceptRichText(false);
  TControlHost::Attach(this, edit, false);
  ApplySettings();
  // The selection kept while there was no window is restored into the new one.
  edit->setTextCursor(FPrivate->cursor);
  auto selChange = [this] {
    if (!FLoading && (FEventMask & ENM_SELCHANGE)) {
      GuardedCall([this] {
        SELCHANGE sc;
        sc.nmhdr.hwndFrom = Handle();
        sc.nmhdr.code = EN_SELCHANGE;
        sc.chrg.cpMin = SelStart();
        // cpMax is the end of the selection.
        sc.chrg.cpMax = SelStart() + SelLength();
        Perform(CN_NOTIFY, 0, reinterpret_cast<LPARAM>(&sc));
      });
    }
  };
  // Either signal sends EN_SELCHANGE, so one change of selection can notify more than once.
  QObject::connect(edit, &QTextEdit::cursorPositionChanged, edit, selChange);
  QObject::connect(edit, &QTextEdit::selectionChanged, edit, selChange);
}

void TCustomRichEdit::DestroyWnd() {
  if (auto* e = NativeOf<QTextEdit>(this)) {
    // The selection is kept for the next window and the document is swapped out, so the window's
    // destruction leaves it alone; its layout goes back to the 96-dpi device.
    FPrivate->cursor = e->textCursor();
    e->setDocument(new QTextDocument(e));
    FPrivate->doc.documentLayout()->setPaintDevice(LayoutDevice());
  }
  TWinControl::DestroyWnd();
}

void TCustomRichEdit::ApplySettings() {
  auto* e = NativeOf<QTextEdit>(this);
  if (!e) return;
  e->setReadOnly(FReadOnly);
  e->setLineWrapMode(FWordWrap ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
  e->setFrameShape(FBorderStyle == bsSingle ? QFrame::StyledPanel : QFrame::NoFrame);
  const bool v = FScrollBars == ssVertical || FScrollBars == ssBoth;
  const bool h = FScrollBars == ssHorizontal || FScrollBars == ssBoth;
  e->setVerticalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  e->setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  // The background follows the control's colour and the text its font's colour.
  ApplyColor(e, Color(), QPalette::Base);
  ApplyColor(e, Font()->Color(), QPalette::Text);
}

void TCustomRichEdit::SetWordWrap(bool v) {
  FWordWrap = v;
  ApplySettings();
  // Always sent, since the width rule of the request has changed.
  RequestResize(true);
}

void TCustomRichEdit::SetScrollBars(TScrollStyle v) {
  FScrollBars = v;
  ApplySettings();
}

void TCustomRichEdit::SetReadOnly(bool v) {
  FReadOnly = v;
  ApplySettings();
}

void TCustomRichEdit::CMFontChanged(TMessage& Message) {
  TWinControl::CMFontChanged(Message);
  // Runs without a size or face of their own follow the new default font.
  FPrivate->doc.setDefaultFont(DocFont(Font()));
  ApplySettings();
}

void TCustomRichEdit::Resize() {
  TCustomEdit::Resize();
  RequestResize(false);
}

String TCustomRichEdit::GetText() const { return DocText(FPrivate->doc); }

void TCustomRichEdit::SetTextBuf(const String& v) {
  {
    // FLoading keeps the document's change handler quiet during the rebuild; the notifications
    // follow once, after the scope.
    TValueScope loading(FLoading, true);
    TControl::SetTextBuf(String());
    FPrivate->doc.clear();
    QTextCursor c(&FPrivate->doc);
    QTextCharFormat f;
    // The text takes exactly the default font, with no format left over from earlier runs.
    f.setFont(FPrivate->doc.defaultFont());
    c.insertText(DocInput(v), f);
    // The selection goes to the start of the new text.
    TRichEditPrivate::SetCursor(this, QTextCursor(&FPrivate->doc));
  }
  // Loading text is not an edit, so Modified is cleared.
  FModified = false;
  NotifyChange();
  RequestResize(false);
}

void TCustomRichEdit::LoadRtf(const std::string& Bytes) {
  {
    TValueScope loading(FLoading, true);
    rtf::Read(Bytes, FPrivate->doc, FPrivate->doc.defaultFont());
    TRichEditPrivate::SetCursor(this, QTextCursor(&FPrivate->doc));
  }
  FModified = false;
  NotifyChange();
  RequestResize(false);
}

std::string TCustomRichEdit::SaveRtf() const { return rtf::Write(FPrivate->doc, FPrivate->doc.defaultFont()); }

int TCustomRichEdit::SelStart() const { return TRichEditPrivate::Cursor(this).selectionStart(); }

void TCustomRichEdit::SetSelStart(int v) {
  QTextCursor c = TRichEditPrivate::Cursor(this);
  // characterCount includes the final separator, so positions run from 0 to count - 1. Example:
  // "abc" gives 0..3.
  c.setPosition(std::clamp(v, 0, FPrivate->doc.characterCount() - 1));
  TRichEditPrivate::SetCursor(this, c);
}

int TCustomRichEdit::SelLength() const {
  const QTextCursor c = TRichEditPrivate::Cursor(this);
  return c.selectionEnd() - c.selectionStart();
}

void TCustomRichEdit::SetSelLength(int v) {
  QTextCursor c = TRichEditPrivate::Cursor(this);
  const int start = c.selectionStart();
  // The selection keeps its start and gets the new length; a negative length gives an empty
  // selection.
  c.setPosition(start);
  c.setPosition(std::clamp(start + std::max(v, 0), 0, FPrivate->doc.characterCount() - 1), QTextCursor::KeepAnchor);
  TRichEditPrivate::SetCursor(this, c);
}

String TCustomRichEdit::SelText() const {
  const QTextCursor c = TRichEditPrivate::Cursor(this);
  return DocText(FPrivate->doc, c.selectionStart(), c.selectionEnd());
}

void TCustomRichEdit::SetSelText(const String& v) {
  QTextCursor c = TRichEditPrivate::Cursor(this);
  // The typed text replaces the selection and the cursor ends after it.
  c.insertText(DocInput(v));
  TRichEditPrivate::SetCursor(this, c);
}

void TCustomRichEdit::RequestResize(bool Always) {
  // Only sent when the event mask asks for it, and never during destruction.
  if (!(FEventMask & ENM_REQUESTRESIZE) || IsDestroying()) return;
  std::unique_ptr<QTextDocument> d = LayoutCopy(FPrivate->doc);
  const int width = std::max(0, ClientWidth());
  // With word wrap the text is laid out at the client width (at least 1) and that width is
  // reported; without it, -1 means no wrap and the widest line's width is reported.
  d->setTextWidth(FWordWrap ? std::max(width, 1) : -1);
  const int w = FWordWrap ? width : int(std::ceil(d->idealWidth()));
  const int h = int(std::ceil(d->size().height()));
  const TRect r(0, 0, w, h);
  // An unchanged size is sent again only when Always is set.
  if (!Always && r == FLastRequest) return;
  FLastRequest = r;
  REQRESIZE rr;
  // Without a window the notification names no window.
  rr.nmhdr.hwndFrom = HandleAllocated() ? Handle() : nullptr;
  rr.nmhdr.code = EN_REQUESTRESIZE;
  rr.rc = r;
  Perform(CN_NOTIFY, 0, reinterpret_cast<LPARAM>(&rr));
}

void TCustomRichEdit::RequestSize(const TRect& Rect) {
  if (OnResizeRequest) OnResizeRequest(this, Rect);
}

void TCustomRichEdit::SelectionChange() {
  if (OnSelectionChange) OnSelectionChange(this);
}

void TCustomRichEdit::CNNotify(TMessage& Message) {
  auto* h = reinterpret_cast<NMHDR*>(Message.LParam);
  if (h == nullptr) return;
  if (h->code == EN_REQUESTRESIZE) RequestSize(reinterpret_cast<REQRESIZE*>(h)->rc);
  else if (h->code == EN_SELCHANGE) SelectionChange();
}

LRESULT TCustomRichEdit::SetCharFormat(WPARAM Scope, const CHARFORMATW* Format) {
  // A null format or one whose cbSize is not that of CHARFORMATW is refused with 0.
  if (Format == nullptr || Format->cbSize != sizeof(CHARFORMATW)) return 0;
  QTextDocument& doc = FPrivate->doc;
  // The range stops before the document's final separator.
  int from = 0, to = doc.characterCount() - 1;
  if (Scope & SCF_SELECTION) {
    QTextCursor c = TRichEditPrivate::Cursor(this);
    if (!c.hasSelection()) {  // the format of what is typed next
      QTextCharFormat f = c.charFormat();
      ApplyCharFormat(f, *Format);
      // With no selection only the format for the next typed text changes; the cursor is stored
      // back so the window uses it.
      c.setCharFormat(f);
      TRichEditPrivate::SetCursor(this, c);
      return 1;
    }
    from = c.selectionStart();
    to = c.selectionEnd();
  } else if (!(Scope & SCF_ALL)) {
    // The default format: new text, and the text that has it.
    QTextCharFormat f;
    f.setFont(doc.defaultFont());
    ApplyCharFormat(f, *Format);
    doc.setDefaultFont(f.font());
  }
  // Each run in the range keeps what the format does not name. The runs are read first:
  // formatting one splits and merges the document's fragments under an iterator.
  struct TRun {
    int From, To;
    QTextCharFormat Format;
  };
  std::vector<TRun> runs;
  for (QTextBlock b = doc.findBlock(from); b.isValid() && b.position() < to; b = b.next()) {
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment frag = it.fragment();
      // Each fragment is clipped to the range. Example: a fragment at 5..12 and a range 8..20 give
      // the run 8..12.
      const int s = std::max(from, frag.position()), e = std::min(to, frag.position() + frag.length());
      if (s < e) runs.push_back({s, e, frag.charFormat()});
    }
  }
  QTextCursor c(&doc);
  for (TRun& run : runs) {
    c.setPosition(run.From);
    c.setPosition(run.To, QTextCursor::KeepAnchor);
    ApplyCharFormat(run.Format, *Format);
    // Each run gets its own format with the named fields changed, so making a range bold keeps
    // each run's size and colour.
    c.setCharFormat(run.Format);
  }
  return 1;
}

LRESULT TCustomRichEdit::GetCharFormat(WPARAM Scope, CHARFORMATW* Format) const {
  if (Format == nullptr || Format->cbSize != sizeof(CHARFORMATW)) return 0;
  const QTextDocument& doc = FPrivate->doc;
  const QFont font = doc.defaultFont();
  const TColor autoColor = Font()->Color();
  // Without SCF_SELECTION the default font is reported with every field valid.
  if (!(Scope & SCF_SELECTION)) {
    QTextCharFormat f;
    f.setFont(font);
    *Format = ToCharFormat(f, font, autoColor);
    return Format->dwMask;
  }
  const QTextCursor c = TRichEditPrivate::Cursor(this);
  if (!c.hasSelection()) {
    *Format = ToCharFormat(c.charFormat(), font, autoColor);
    return Format->dwMask;
  }
  // A field that differs between the selected runs leaves the mask.
  bool first = true;
  const int from = c.selectionStart(), to = c.selectionEnd();
  for (QTextBlock b = doc.findBlock(from); b.isValid() && b.position() < to; b = b.next()) {
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment frag = it.fragment();
      // Fragments wholly outside the selection are skipped.
      if (frag.position() >= to || frag.position() + frag.length() <= from) continue;
      const CHARFORMATW cf = ToCharFormat(frag.charFormat(), font, autoColor);
      if (first) {
        *Format = cf;
        first = false;
        continue;
      }
      // The XOR leaves the effect bits in which this run differs from the earlier ones.
      const DWORD effects = Format->dwEffects ^ cf.dwEffects;
      for (DWORD bit : {CFM_BOLD, CFM_ITALIC, CFM_UNDERLINE, CFM_STRIKEOUT})
        if (effects & bit) Format->dwMask &= ~bit;
      if (cf.yHeight != Format->yHeight) Format->dwMask &= ~CFM_SIZE;
      if (cf.yOffset != Format->yOffset) Format->dwMask &= ~CFM_OFFSET;
      // Colour is mixed when two runs differ in colour or when one is auto colour and another is
      // not.
      if (cf.crTextColor != Format->crTextColor || (effects & CFE_AUTOCOLOR)) Format->dwMask &= ~CFM_COLOR;
      if (cf.bCharSet != Format->bCharSet) Format->dwMask &= ~CFM_CHARSET;
      // All 32 characters are compared, so names must match in full.
      if (std::char_traits<Char>::compare(cf.szFaceName, Format->szFaceName, 32) != 0) Format->dwMask &= ~CFM_FACE;
    }
  }
  // When no fragment lies in the selection, the cursor's own format is reported.
  if (first) *Format = ToCharFormat(c.charFormat(), font, autoColor);
  return Format->dwMask;
}

LRESULT TCustomRichEdit::FormatRange(bool Render, const FORMATRANGE* Range) {
  if (Range == nullptr || Range->hdc == nullptr) return 0;  // nothing is cached between calls
  const QTextDocument& doc = FPrivate->doc;
  const int total = doc.characterCount() - 1;
  const int from = std::clamp(int(Range->chrg.cpMin), 0, total);
  // A negative cpMax means the end; the end is never before the start.
  const int to = Range->chrg.cpMax < 0 ? total : std::clamp(int(Range->chrg.cpMax), from, total);
  std::unique_ptr<QTextDocument> d = LayoutCopy(doc);
  {  // only the range is laid out
    QTextCursor c(d.get());
    c.setPosition(to);
    // The tail is cut before the head, so the position `from` is still correct when the head goes;
    // afterwards the copy's positions start at 0 for `from`.
    c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    c.setPosition(0);
    c.setPosition(from, QTextCursor::KeepAnchor);
    c.removeSelectedText();
  }
  const int dpiX = std::max(1, GetDeviceCaps(Range->hdc, LOGPIXELSX));
  const int dpiY = std::max(1, GetDeviceCaps(Range->hdc, LOGPIXELSY));
  // The rectangle in the device's units and in the 96-dpi units of the layout.
  const double left = Range->rc.Left * dpiX / 1440.0, top = Range->rc.Top * dpiY / 1440.0;
  // The rectangle is in twips. Example: 1440 twips at 600 dpi is 600 device pixels, which lay out
  // as 600 * 96 / 600 = 96 pixels, one inch at 96 dpi.
  const double width = (Range->rc.Right - Range->rc.Left) * dpiX / 1440.0;
  const double height = (Range->rc.Bottom - Range->rc.Top) * dpiY / 1440.0;
  const double layoutW = width * 96.0 / dpiX, layoutH = height * 96.0 / dpiY;
  // An empty rectangle fits nothing, so `from` comes back.
  if (layoutW <= 0 || layoutH <= 0) return from;
  d->setTextWidth(layoutW);
  // The first character that does not fit.
  int fits = to;
  // Lines are counted only when the text is taller than the rectangle; each line that ends inside
  // moves `fits` past its text, with `from` added back.
  if (d->size().height() > layoutH) {
    fits = from;
    for (QTextBlock b = d->begin(); b.isValid(); b = b.next()) {
      QTextLayout* l = b.layout();
      const QPointF at = d->documentLayout()->blockBoundingRect(b).topLeft();
      for (int i = 0; i < l->lineCount(); ++i) {
        const QTextLine line = l->lineAt(i);
        if (at.y() + line.y() + line.height() > layoutH) break;
        fits = from + b.position() + line.textStart() + line.textLength();
      }
    }
  }
  if (Render) {
    QPainter* p = DCPainter(Range->hdc);
    // Without a painter nothing is drawn, but the measure is still returned.
    if (p == nullptr) return fits;
    // The painter's state is saved and restored, so the caller's pen, transform and clip come
    // back.
    p->save();
    // The text has no background unless its format gives one.
    p->setBrush(Qt::NoBrush);
    p->setBackgroundMode(Qt::TransparentMode);
    p->translate(left, top);
    // The origin moves to the rectangle in device pixels, and the 96-dpi layout is scaled up to
    // the device's resolution.
    p->scale(dpiX / 96.0, dpiY / 96.0);
    const QRectF clip(0, 0, layoutW, layoutH);
    p->setClipRect(clip, Qt::IntersectClip);
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.clip = clip;
    // Text in auto colour is drawn in the control's font colour.
    ctx.palette.setColor(QPalette::Text, ToQColor(Font()->Color()));
    d->documentLayout()->draw(p, ctx);
    p->restore();
  }
  return fits;
}

void TCustomRichEdit::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case EM_SETCHARFORMAT:
      Message.Result = SetCharFormat(Message.WParam, reinterpret_cast<const CHARFORMATW*>(Message.LParam));
      return;
    case EM_GETCHARFORMAT:
      Message.Result = GetCharFormat(Message.WParam, reinterpret_cast<CHARFORMATW*>(Message.LParam));
      return;
    case EM_FORMATRANGE:
      Message.Result = FormatRange(Message.WParam != 0, reinterpret_cast<const FORMATRANGE*>(Message.LParam));
      return;
    case EM_REQUESTRESIZE:
      RequestResize(true);
      return;
    case EM_SETEVENTMASK:
      // The previous mask is returned.
      Message.Result = LRESULT(FEventMask);
      FEventMask = DWORD(Message.LParam);
      return;
    case EM_GETEVENTMASK:
      Message.Result = LRESULT(FEventMask);
      return;
    case EM_EXGETSEL:
      if (auto* r = reinterpret_cast<CHARRANGE*>(Message.LParam)) {
        r->cpMin = SelStart();
        r->cpMax = SelStart() + SelLength();
      }
      return;
    case EM_EXSETSEL:
      if (auto* r = reinterpret_cast<const CHARRANGE*>(Message.LParam)) {
        const int end = r->cpMax < 0 ? FPrivate->doc.characterCount() - 1 : int(r->cpMax);
        // A negative cpMax selects to the end, and a reversed range is put in order. Example:
        // cpMin 10 and cpMax 4 select 6 characters from 4. The result is the new selection's end.
        Select(std::min(int(r->cpMin), end), std::abs(end - int(r->cpMin)));
        Message.Result = SelStart() + SelLength();
      }
      return;
    case EM_SETBKGNDCOLOR:
      // The previous background comes back as a colour value; a nonzero WParam chooses clWindow.
      Message.Result = LRESULT(FromQColor(ToQColor(Color())));
      SetColor(Message.WParam ? clWindow : TColor(Message.LParam));
      return;
    case CN_NOTIFY:
      CNNotify(Message);
      return;
    default:
      TCustomEdit::Dispatch(Message);
  }
}
