/*
 * Keeps a numbered clipboard-format registry and a clipboard object on top of Qt's clipboard.
 * Names registered through RegisterClipboardFormat get ascending numbers from 0xC000 and match
 * without regard to case. Byte formats travel as MIME types made from those names, and metafiles
 * travel as EMF or WMF MIME. TClipboard gathers changes in a pending QMimeData while Open calls
 * are outstanding, and hands that data to the system clipboard on the last Close, or at once when
 * no session is open. Assign writes a picture as metafile bytes plus an opaque image, and AssignTo
 * reads one back, trying the metafile first.
 */
#include "platform/ui/Clipbrd.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <map>
#include <mutex>

#include "platform/rtl/SysUtils.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Graphics_p.h"
#include "platform/ui/Metafile.h"
#include "platform/win/QtBridge_p.h"

namespace {

// MetafileOf tries these types in the order EMF then WMF, and ImageOf tries PNG then BMP.
const QString kEmfMime = QStringLiteral("image/x-emf");
const QString kWmfMime = QStringLiteral("image/x-wmf");
const QString kPngMime = QStringLiteral("image/png");
const QString kBmpMime = QStringLiteral("image/bmp");

// Shared by every thread under lock. names keeps the spelling of the first registration while
// byKey matches any case, so registering "My Fmt" and then "my fmt" returns the same number and
// the name stays "My Fmt".
struct FormatTable {
  std::mutex lock;
  std::map<UINT, String> names;      // number -> name as first registered
  std::map<QString, UINT> byKey;     // lower-case name -> number
  UINT next = 0xC000;
};

// A function-local static, built on first use, so registration works before any other setup.
FormatTable& ClipboardFormats() {
  static FormatTable t;
  return t;
}

// The MIME type of a byte format; empty for numbers that are neither metafiles nor registered.
QString MimeOf(UINT format) {
  if (format == CF_ENHMETAFILE) return kEmfMime;
  if (format == CF_METAFILEPICT) return kWmfMime;
  FormatTable& t = ClipboardFormats();
  std::lock_guard<std::mutex> g(t.lock);
  auto it = t.names.find(format);
  if (it == t.names.end()) return QString();
  // HTML goes where other programs look for it.
  if (ToQString(it->second).compare(QStringLiteral("HTML Format"), Qt::CaseInsensitive) == 0) return QStringLiteral("text/html");
  // A registered name "Foo" becomes "application/x-Foo", keeping the case of its first
  // registration.
  return QStringLiteral("application/x-") + ToQString(it->second);
}

QByteArray Encode(const QImage& image, const char* format) {
  QByteArray out;
  QBuffer buf(&out);
  buf.open(QIODevice::WriteOnly);
  image.save(&buf, format);
  return out;
}

// A null mime data holds no image; otherwise Qt's own image, PNG bytes or BMP bytes each count.
bool HasImage(const QMimeData* m) {
  return m && (m->hasImage() || m->hasFormat(kPngMime) || m->hasFormat(kBmpMime));
}

// Qt's image comes first, and a null conversion falls through to the encoded bytes. The first
// format that decodes wins, and the result is a null image when none does.
QImage ImageOf(const QMimeData* m) {
  if (!m) return QImage();
  if (m->hasImage()) {
    QImage img = qvariant_cast<QImage>(m->imageData());
    if (!img.isNull()) return img;
  }
  for (const QString& mime : {kPngMime, kBmpMime}) {
    if (!m->hasFormat(mime)) continue;
    QImage img;
    if (img.loadFromData(m->data(mime))) return img;
  }
  return QImage();
}

// A metafile read from clipboard bytes (nullptr when the bytes are not one).
std::unique_ptr<TMetafile> MetafileOf(const QMimeData* m) {
  for (const QString& mime : {kEmfMime, kWmfMime}) {
    if (!m || !m->hasFormat(mime)) continue;
    QByteArray bytes = m->data(mime);
    TMemoryStream stream;
    // The bytes are copied into a memory stream and the stream is rewound, so LoadFromStream reads
    // from the start.
    stream.Write(bytes.constData(), int32_t(bytes.size()));
    stream.SetPosition(0);
    auto mf = std::make_unique<TMetafile>();
    // Only EInvalidGraphic moves on to the next format; any other exception from the load
    // propagates to the caller.
    try {
      mf->LoadFromStream(&stream);
      return mf;
    } catch (const EInvalidGraphic&) {
      // damaged bytes: fall back to the other format or the image
    }
  }
  return nullptr;
}

// The graphic a picture-like object stands for (nullptr for other objects).
TGraphic* GraphicOf(TPersistent* source, bool& known) {
  // known tells the caller whether source was picture-like at all, apart from whether it had a
  // graphic: a TPicture gives known true even when its Graphic() is null.
  known = true;
  if (auto* p = dynamic_cast<TPicture*>(source)) return p->Graphic();
  if (auto* g = dynamic_cast<TGraphic*>(source)) return g;
  known = false;
  return nullptr;
}

// An image of the graphic on white, as other programs expect to paste it.
QImage OpaqueImage(TGraphic* g) {
  QImage src = GraphicToImage(g);
  // RGB32 has no alpha, so transparent pixels of src come out white after the fill.
  QImage out(src.size(), QImage::Format_RGB32);
  out.fill(Qt::white);
  QPainter p(&out);
  p.drawImage(0, 0, src);
  return out;
}

}  // namespace

// An empty name gives 0, a number no registration hands out because numbering starts at 0xC000. A
// repeated name in any case returns its earlier number.
UINT RegisterClipboardFormat(const String& Name) {
  if (Name.empty()) return 0;
  FormatTable& t = ClipboardFormats();
  std::lock_guard<std::mutex> g(t.lock);
  QString key = ToQString(Name).toLower();
  auto it = t.byKey.find(key);
  if (it != t.byKey.end()) return it->second;
  UINT id = t.next++;
  t.byKey[key] = id;
  t.names[id] = Name;
  return id;
}

// Looks a name up without registering it; unknown names give 0.
UINT RegisteredClipboardFormat(const String& Name) {
  FormatTable& t = ClipboardFormats();
  std::lock_guard<std::mutex> g(t.lock);
  auto it = t.byKey.find(ToQString(Name).toLower());
  return it == t.byKey.end() ? 0 : it->second;
}

int GetClipboardFormatName(UINT Format, Char* FormatName, int MaxCount) {
  if (FormatName == nullptr || MaxCount <= 0) return 0;
  FormatTable& t = ClipboardFormats();
  std::lock_guard<std::mutex> g(t.lock);
  auto it = t.names.find(Format);
  if (it == t.names.end()) return 0;
  // Copies at most MaxCount-1 characters and then a terminator, returning the count. For example,
  // "HTML Format" with MaxCount 5 copies "HTML" and returns 4.
  const int n = std::min(int(it->second.size()), MaxCount - 1);
  std::copy_n(it->second.data(), n, FormatName);
  FormatName[n] = 0;
  return n;
}

// ---------------------------------------------------------------------------

struct TClipboard::Data {
  // Depth of nested Open calls; Publish waits until it is back at zero.
  int openCount = 0;
  std::unique_ptr<QMimeData> pending;  // the session's new content, once something was changed
  String selection;                    // the selection where the window system keeps none

  // Reads see the session's pending data first, so changes made inside an open session read back
  // before they are published. Outside a session this is the system clipboard's data, which may be
  // null.
  const QMimeData* Current() const {
    if (pending) return pending.get();
    return QApplication::clipboard()->mimeData();
  }
  // The data a change goes into: the session's, or a fresh one published at once.
  QMimeData* Adding() {
    // Outside a session no pending data exists, so each change starts a fresh one: two
    // SetAsText/SetAsBytes calls without Open leave only the second on the clipboard.
    if (!pending) pending = std::make_unique<QMimeData>();
    return pending.get();
  }
  void Publish() {
    // release() hands ownership to Qt and leaves pending null, so the next change starts new data.
    if (openCount == 0 && pending) QApplication::clipboard()->setMimeData(pending.release());
  }
};

TClipboard::TClipboard() : d(std::make_unique<Data>()) {}
TClipboard::~TClipboard() = default;

// Sessions nest: two Opens need two Closes before anything is published.
void TClipboard::Open() { ++d->openCount; }

void TClipboard::Close() {
  // A Close with no open session does nothing.
  if (d->openCount == 0) return;
  --d->openCount;
  d->Publish();
}

void TClipboard::Clear() {
  // Inside a session this drops that session's earlier changes; outside one it publishes empty
  // content at once.
  d->pending = std::make_unique<QMimeData>();
  d->Publish();
}

String TClipboard::AsText() const {
  const QMimeData* m = d->Current();
  return m && m->hasText() ? FromQString(m->text()) : String();
}

void TClipboard::SetAsText(const String& Value) {
  d->Adding()->setText(ToQString(Value));
  d->Publish();
}

String TClipboard::SelectionText() const {
  // Where Qt supports a selection clipboard that one is used; elsewhere the text lives only in
  // this object.
  QClipboard* c = QApplication::clipboard();
  return c->supportsSelection() ? FromQString(c->text(QClipboard::Selection)) : d->selection;
}

void TClipboard::SetSelectionText(const String& Value) {
  QClipboard* c = QApplication::clipboard();
  if (c->supportsSelection()) c->setText(ToQString(Value), QClipboard::Selection);
  else d->selection = Value;
}

bool TClipboard::HasFormat(UINT Format) const {
  const QMimeData* m = d->Current();
  if (!m) return false;
  // CF_TEXT and CF_UNICODETEXT both mean any text, and CF_BITMAP and CF_DIB mean any image. Other
  // numbers go through MimeOf, so an unregistered number gives false.
  if (Format == CF_TEXT || Format == CF_UNICODETEXT) return m->hasText();
  if (Format == CF_BITMAP || Format == CF_DIB) return HasImage(m);
  QString mime = MimeOf(Format);
  return !mime.isEmpty() && m->hasFormat(mime);
}

void TClipboard::SetAsBytes(UINT Format, const RawBytes& Bytes) {
  QString mime = MimeOf(Format);
  // Only metafile and registered numbers are byte formats: SetAsBytes(CF_TEXT, ...) throws here
  // because MimeOf gives no type for it.
  if (mime.isEmpty()) throw EClipboardException(u"Clipboard format " + IntToStr(int(Format)) + u" is not a byte format");
  d->Adding()->setData(mime, QByteArray(Bytes.data(), qsizetype(Bytes.size())));
  d->Publish();
}

RawBytes TClipboard::GetAsBytes(UINT Format) const {
  QString mime = MimeOf(Format);
  if (mime.isEmpty()) throw EClipboardException(u"Clipboard format " + IntToStr(int(Format)) + u" is not a byte format");
  const QMimeData* m = d->Current();
  // A known format that is absent gives empty bytes rather than an exception.
  if (!m || !m->hasFormat(mime)) return RawBytes();
  return m->data(mime).toStdString();
}

void TClipboard::Assign(TPersistent* Source) {
  bool known = false;
  TGraphic* g = GraphicOf(Source, known);
  // Sources that are not pictures or graphics go to the base class.
  if (!known) {
    TPersistent::Assign(Source);
    return;
  }
  if (!g || g->Empty()) throw EInvalidGraphicOperation(u"Cannot copy an empty picture to the clipboard");
  // Everything is prepared before the clipboard is touched, so a failure changes nothing.
  std::string metafile;
  bool enhanced = false;
  // A metafile graphic also goes out as its own bytes, typed EMF or WMF according to Enhanced().
  if (auto* mf = dynamic_cast<TMetafile*>(g)) {
    metafile = mf->Bytes();
    enhanced = mf->Enhanced();
  }
  QImage image = OpaqueImage(g);
  QMimeData* m = d->Adding();
  if (!metafile.empty())
    m->setData(enhanced ? kEmfMime : kWmfMime, QByteArray(metafile.data(), qsizetype(metafile.size())));
  // The same opaque image goes out three ways, as Qt's image and as PNG and BMP bytes, so a reader
  // that knows any one of them finds it.
  m->setImageData(image);
  m->setData(kPngMime, Encode(image, "PNG"));
  m->setData(kBmpMime, Encode(image, "BMP"));
  d->Publish();
}

void TClipboard::AssignTo(TPersistent* Dest) {
  const QMimeData* m = d->Current();
  auto* picture = dynamic_cast<TPicture*>(Dest);
  auto* graphic = dynamic_cast<TGraphic*>(Dest);
  // Destinations that are neither pictures nor graphics go to the base class.
  if (!picture && !graphic) {
    TPersistent::AssignTo(Dest);
    return;
  }
  std::unique_ptr<TMetafile> mf = MetafileOf(m);
  auto* destMetafile = dynamic_cast<TMetafile*>(Dest);
  // A picture or a metafile keeps the drawing; everything else takes pixels.
  if (mf && (picture || destMetafile)) {
    Dest->Assign(mf.get());
    return;
  }
  // Any other graphic receives a bitmap, drawn from the metafile when there is one and otherwise
  // from the decoded image.
  TBitmap bmp;
  if (mf) {
    bmp.Assign(mf.get());
  } else {
    QImage image = ImageOf(m);
    // A metafile destination never takes pixels: with no readable metafile it throws even when an
    // image is present.
    if (image.isNull() || destMetafile) throw EInvalidGraphic(u"The clipboard holds no picture of a usable kind");
    TBitmapAccess::SetImage(&bmp, image.convertToFormat(QImage::Format_RGB32));
  }
  Dest->Assign(&bmp);
}

// One instance for the whole process, created on first call, so every caller shares its open count
// and pending data.
TClipboard* Clipboard() {
  static TClipboard c;
  return &c;
}
