// Placeable Windows metafile (WMF) writer and reader.
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "platform/ui/MetafileBytes_p.h"

namespace metafile {

namespace {

enum : uint16_t {
  META_EOF = 0x0000, META_SAVEDC = 0x001E, META_SETBKCOLOR = 0x0201, META_SETBKMODE = 0x0102,
  META_SETMAPMODE = 0x0103, META_SETROP2 = 0x0104, META_SETPOLYFILLMODE = 0x0106,
  META_SETTEXTCOLOR = 0x0209, META_SETWINDOWORG = 0x020B, META_SETWINDOWEXT = 0x020C,
  META_SCALEWINDOWEXT = 0x0410,
  META_LINETO = 0x0213, META_MOVETO = 0x0214, META_RESTOREDC = 0x0127, META_SELECTOBJECT = 0x012D,
  META_SETTEXTALIGN = 0x012E, META_DELETEOBJECT = 0x01F0, META_CREATEPENINDIRECT = 0x02FA,
  META_CREATEFONTINDIRECT = 0x02FB, META_CREATEBRUSHINDIRECT = 0x02FC, META_POLYGON = 0x0324,
  META_POLYLINE = 0x0325, META_INTERSECTCLIPRECT = 0x0416, META_ELLIPSE = 0x0418,
  META_RECTANGLE = 0x041B, META_SETPIXEL = 0x041F, META_TEXTOUT = 0x0521, META_POLYPOLYGON = 0x0538,
  META_EXTTEXTOUT = 0x0A32, META_STRETCHDIB = 0x0F43,
  // Records that create an object we do not draw but that still takes a slot in the table.
  META_CREATEPALETTE = 0x00F7, META_CREATEPATTERNBRUSH = 0x01F9, META_DIBCREATEPATTERNBRUSH = 0x0142,
  META_CREATEREGION = 0x06FF,
};
constexpr uint32_t PlaceableKey = 0x9AC6CDD7u;
constexpr uint16_t MM_ANISOTROPIC = 8;

class WmfWriter {
public:
  explicit WmfWriter(const Picture& pic) : pic_(pic) {}

  // Writes the whole file into w_ in one pass: placeable header, standard header with placeholder
  // counts, a window set to the frame, one or more records per op, a final window, EOF, then
  // patches the counts. Write moves the buffer out, so it can only be called once per writer.
  std::string Write() {
    const Box& fr = pic_.Frame;
    // Placeable header: bounding box in logical units at 96 units per inch, then its checksum.
    w_.U32(PlaceableKey);
    // Reserved handle word, left zero.
    w_.U16(0);
    w_.I16(fr.L);
    w_.I16(fr.T);
    w_.I16(fr.R);
    w_.I16(fr.B);
    // Logical units per inch. ReadWmf uses this to compute the millimetre size.
    w_.U16(96);
    w_.U32(0);
    uint16_t sum = 0;
    // Checksum is the XOR of the first ten 16-bit words (bytes 0 to 19), each formed low byte
    // first.
    for (size_t i = 0; i < 20; i += 2) sum ^= uint16_t(uint8_t(w_.Data()[i]) | (uint8_t(w_.Data()[i + 1]) << 8));
    w_.U16(sum);

    // header_ is the offset of the 18-byte standard header, 22 after the placeable header. The
    // patches below use offsets relative to it.
    header_ = w_.Size();
    w_.U16(1);  // memory metafile
    // Header size in words. ReadWmf rejects any value but 9.
    w_.U16(9);
    w_.U16(0x0300);
    w_.U32(0);  // size in words, patched
    w_.U16(0);  // object count, patched
    w_.U32(0);  // largest record, patched
    // Unused parameter-count word.
    w_.U16(0);

    // The anisotropic mode lets the window's x and y extents scale independently, so Window can
    // give each axis its own factor.
    Record(META_SETMAPMODE, {MM_ANISOTROPIC});
    // Window records store y before x. For a frame with L=10 and T=20, the words are 20 then 10.
    Record(META_SETWINDOWORG, {uint16_t(int16_t(fr.T)), uint16_t(int16_t(fr.L))});
    Record(META_SETWINDOWEXT, {uint16_t(int16_t(fr.Height())), uint16_t(int16_t(fr.Width()))});

    // Must run before the ops are written, because the CreateFont case reads charsetOf_.
    ResolveFontCharsets();
    for (const Op& op : pic_.Ops) WriteOp(op);
    // A SetClip with no later SetClip leaves its SaveDC open. Closing it writes the pending
    // deletions.
    if (clipped_) EndClip();
    // The window last set is the picture's frame for a reader.
    if (std::any_of(pic_.Ops.begin(), pic_.Ops.end(), [](const Op& op) { return op.Kind == OpKind::SetTransform; })) {
      Record(META_SETWINDOWORG, {uint16_t(int16_t(fr.T)), uint16_t(int16_t(fr.L))});
      Record(META_SETWINDOWEXT, {uint16_t(int16_t(fr.Height())), uint16_t(int16_t(fr.Width()))});
    }
    Record(META_EOF, {});

    // Size counts 16-bit words from the standard header, so the placeable header is excluded. It
    // is stored low word first: 70000 words patches 4464 then 1.
    size_t words = (w_.Size() - header_) / 2;
    w_.PatchU16(header_ + 6, uint16_t(words));
    w_.PatchU16(header_ + 8, uint16_t(words >> 16));
    // table_ never shrinks, so its length is the most slots in use at once.
    w_.PatchU16(header_ + 10, uint16_t(table_.size()));
    w_.PatchU16(header_ + 12, uint16_t(maxRecord_));
    w_.PatchU16(header_ + 14, uint16_t(maxRecord_ >> 16));
    return std::move(w_.Data());
  }

private:
  // A font whose character set cannot carry the texts drawn in it (DEFAULT_CHARSET, or the
  // ANSI_CHARSET other programs name for any font) is written with one that can, so that the
  // 8-bit text keeps them.
  void ResolveFontCharsets() {
    // Maps each font id to its latest CreateFont op. A re-created id points at the newer op, so
    // each op gets its own decision.
    std::map<int32_t, const Op*> created;
    std::map<const Op*, std::u16string> texts;
    // Only ids in created are fonts, so selecting a pen or brush leaves current on the last font.
    const Op* current = nullptr;
    for (const Op& op : pic_.Ops) {
      if (op.Kind == OpKind::CreateFont) created[op.Index] = &op;
      else if (op.Kind == OpKind::SelectObject) {
        if (auto it = created.find(op.Index); it != created.end()) current = it->second;
      } else if (op.Kind == OpKind::TextOut && current)
        texts[current] += op.Text;
    }
    // Only fonts whose set CharsetHolds rejects for all their text are overridden. The key is the
    // op's address, which CreateFont looks up.
    for (const auto& [font, text] : texts)
      if (!CharsetHolds(font->Font.CharSet, text)) charsetOf_[font] = CharsetFor(text);
  }

  // The window that maps the records' coordinates onto the frame as Xf does: its scale and
  // offset (this format has no turned or sheared coordinates).
  void Window(const QTransform& Xf) {
    const Box& fr = pic_.Frame;
    // A zero scale would divide by zero below, so it is treated as 1.
    const double sx = Xf.m11() ? Xf.m11() : 1, sy = Xf.m22() ? Xf.m22() : 1;
    // Clamps to the 16-bit range and turns NaN or infinity into 0. For example, 40000 is written
    // as 32767.
    auto word = [](double v) { return uint16_t(int16_t(std::lround(std::isfinite(v) ? std::clamp(v, -32768.0, 32767.0) : 0.0))); };
    // A frame point is x*sx+dx, so the frame's corner lies at (L-dx)/sx. With frame width 100,
    // scale 2 and offset 10, this gives origin -5 and extent 50, and ReadWmf turns that back into
    // scale 100/50=2 and offset 0-(-5)*2=10.
    Record(META_SETWINDOWORG, {word((fr.T - Xf.dy()) / sy), word((fr.L - Xf.dx()) / sx)});
    Record(META_SETWINDOWEXT, {word(fr.Height() / sy), word(fr.Width() / sx)});
  }

  // Writes a zero size placeholder and the function word. It returns the record's start so that
  // End can fill in the size.
  size_t Begin(uint16_t function) {
    size_t at = w_.Size();
    w_.U32(0);
    w_.U16(function);
    return at;
  }
  // Pads to an even length, then stores the record length in words, including the 6-byte size and
  // function. A record with two parameters is 4+2+4=10 bytes, so 5 words.
  void End(size_t at) {
    w_.PadTo(2);
    uint32_t words = uint32_t((w_.Size() - at) / 2);
    w_.PatchU32(at, words);
    maxRecord_ = std::max(maxRecord_, words);
  }
  void Record(uint16_t function, std::initializer_list<uint16_t> params) {
    size_t at = Begin(function);
    for (uint16_t p : params) w_.U16(p);
    End(at);
  }
  void Color(uint16_t function, uint32_t c) {
    size_t at = Begin(function);
    w_.U32(c);
    End(at);
  }
  // Corners go bottom, right, top, left. readBox in ReadWmf reads them in the same order.
  void BoxRecord(uint16_t function, const Box& b) {
    size_t at = Begin(function);
    w_.I16(b.B);
    w_.I16(b.R);
    w_.I16(b.T);
    w_.I16(b.L);
    End(at);
  }
  // Points are x then y, unlike MoveTo, LineTo and SetPixel, which put y first.
  void Points(const std::vector<QPoint>& pts) {
    for (const QPoint& p : pts) {
      w_.I16(p.x());
      w_.I16(p.y());
    }
  }

  // The file's object table gives each new object the lowest free slot.
  uint16_t Create(int32_t id) {
    size_t slot = 0;
    while (slot < table_.size() && table_[slot]) ++slot;
    if (slot == table_.size()) table_.push_back(false);
    table_[slot] = true;
    slotOf_[id] = uint16_t(slot);
    return uint16_t(slot);
  }
  // Ids with no slot, such as stock objects or ids already deleted, write nothing.
  void Delete(int32_t id) {
    auto it = slotOf_.find(id);
    if (it == slotOf_.end()) return;
    Record(META_DELETEOBJECT, {it->second});
    table_[it->second] = false;
    slotOf_.erase(it);
  }

  // Clipping is a saved state: restoring it brings back the objects selected when it was saved,
  // so the current ones are selected again and deletions wait until then.
  void EndClip() {
    // -1 restores the latest save, which is the SaveDC written by SetClip.
    Record(META_RESTOREDC, {uint16_t(int16_t(-1))});
    clipped_ = false;
    // The restore took back a window set while clipped.
    if (window_) Window(*window_);
    // selected_ keeps the last object of each kind. Selecting them again carries choices made
    // inside the clip past the restore.
    for (const auto& [kind, id] : selected_) {
      auto it = slotOf_.find(id);
      if (it != slotOf_.end()) Record(META_SELECTOBJECT, {it->second});
    }
    for (int32_t id : pendingDelete_) Delete(id);
    pendingDelete_.clear();
  }

  // Kept whole: one short case per drawing step, written as the format's table of records.
  void WriteOp(const Op& op) {
    switch (op.Kind) {
      case OpKind::CreatePen: {
        // Kind codes: 0 for pen, 1 for brush, 2 for font. selected_ is keyed by these codes, so it
        // holds one object per kind.
        kind_[op.Index] = 0;
        size_t at = Begin(META_CREATEPENINDIRECT);
        Create(op.Index);
        w_.U16(uint16_t(op.Pen.Style));
        w_.I16(op.Pen.Width);
        // The pen's width is a point, and its second coordinate is written as 0.
        w_.I16(0);
        w_.U32(op.Pen.Color);
        End(at);
        break;
      }
      case OpKind::CreateBrush: {
        kind_[op.Index] = 1;
        size_t at = Begin(META_CREATEBRUSHINDIRECT);
        Create(op.Index);
        w_.U16(uint16_t(op.Brush.Style));
        w_.U32(op.Brush.Color);
        w_.U16(uint16_t(op.Brush.Hatch));
        End(at);
        break;
      }
      case OpKind::CreateFont: {
        kind_[op.Index] = 2;
        LogFont f = op.Font;
        if (auto it = charsetOf_.find(&op); it != charsetOf_.end()) f.CharSet = it->second;
        // Kept per id so that selecting the font switches the code page used for later text.
        charset_[op.Index] = f.CharSet;
        size_t at = Begin(META_CREATEFONTINDIRECT);
        Create(op.Index);
        WriteFontFields(w_, f, false);
        std::string face = EncodeAnsi(f.FaceName, f.CharSet);
        // The face field is 32 bytes with a terminating NUL, so at most 31 bytes are allowed.
        // Cutting the bytes could split a multi-byte character, so UTF-16 units are dropped until
        // the encoding fits.
        if (face.size() > 31) {
          // Cut at a character boundary of the code page.
          std::u16string name = f.FaceName;
          while (!name.empty() && EncodeAnsi(name, f.CharSet).size() > 31) name.pop_back();
          face = EncodeAnsi(name, f.CharSet);
        }
        // Pads with NULs to exactly 32 bytes, which guarantees the terminator.
        face.resize(32, '\0');
        w_.Raw(face);
        End(at);
        break;
      }
      case OpKind::SelectObject: {
        auto it = slotOf_.find(op.Index);
        if (it == slotOf_.end()) break;  // stock objects have no place in this format
        Record(META_SELECTOBJECT, {it->second});
        selected_[kind_[op.Index]] = op.Index;
        // Text written after this point is encoded in this font's character set.
        if (kind_[op.Index] == 2) fontCharset_ = charset_[op.Index];
        break;
      }
      case OpKind::DeleteObject:
        // The restore in EndClip may select this object again, so it is deleted after that.
        if (clipped_) pendingDelete_.push_back(op.Index);
        else Delete(op.Index);
        break;
      case OpKind::SetTextColor: Color(META_SETTEXTCOLOR, op.Value); break;
      case OpKind::SetBkColor: Color(META_SETBKCOLOR, op.Value); break;
      // These mode records carry a second, zero word.
      case OpKind::SetBkMode: Record(META_SETBKMODE, {uint16_t(op.Value), 0}); break;
      case OpKind::SetTextAlign: Record(META_SETTEXTALIGN, {uint16_t(op.Value), 0}); break;
      case OpKind::SetRop2: Record(META_SETROP2, {uint16_t(op.Value), 0}); break;
      case OpKind::SetPolyFillMode: Record(META_SETPOLYFILLMODE, {uint16_t(op.Value), 0}); break;
      case OpKind::SaveDC:
        Record(META_SAVEDC, {});
        // A restore brings back the player's window, so window_ is saved alongside it.
        savedWindows_.push_back(window_);
        break;
      case OpKind::RestoreDC: {
        Record(META_RESTOREDC, {uint16_t(int16_t(op.Index))});
        // A negative index counts back from the latest save. A positive one names a save counted
        // from 1. With 3 saves, index 2 gives n=3-2+1=2 and index -1 gives n=1. Out-of-range
        // values leave the saved list unchanged.
        const int64_t n = op.Index < 0 ? -int64_t(op.Index) : int64_t(savedWindows_.size()) - op.Index + 1;
        if (n > 0 && uint64_t(n) <= savedWindows_.size()) {
          window_ = savedWindows_[savedWindows_.size() - size_t(n)];
          savedWindows_.resize(savedWindows_.size() - size_t(n));
        }
        break;
      }
      case OpKind::IntersectClipRect: BoxRecord(META_INTERSECTCLIPRECT, op.Rect); break;
      case OpKind::SetClip: {
        if (clipped_) EndClip();
        // An empty list only removes clipping.
        if (op.Rects.empty()) break;
        Box b = op.Rects.front();
        // The format gets a single rectangle: the bounding box of all of them. Rectangles
        // (0,0,10,10) and (20,5,30,15) give (0,0,30,15).
        for (const Box& r : op.Rects) {
          b.L = std::min(b.L, r.L);
          b.T = std::min(b.T, r.T);
          b.R = std::max(b.R, r.R);
          b.B = std::max(b.B, r.B);
        }
        // The SaveDC lets the next SetClip or the end of Write undo the clip with one restore.
        Record(META_SAVEDC, {});
        BoxRecord(META_INTERSECTCLIPRECT, b);
        clipped_ = true;
        break;
      }
      case OpKind::MoveTo:
      case OpKind::LineTo: {
        size_t at = Begin(op.Kind == OpKind::MoveTo ? META_MOVETO : META_LINETO);
        // .at(0) throws std::out_of_range if Points is empty.
        w_.I16(op.Points.at(0).y());
        w_.I16(op.Points.at(0).x());
        End(at);
        break;
      }
      case OpKind::Polyline:
      case OpKind::Polygon: {
        // The point count is 16 bits: long lines go out in pieces that share their end points.
        const auto& pts = op.Points;
        const size_t chunk = 16000;
        // Splitting a polygon would change its fill, so polygons are written as one record capped
        // at 32767 points.
        if (op.Kind == OpKind::Polygon || pts.size() <= chunk) {
          size_t at = Begin(op.Kind == OpKind::Polyline ? META_POLYLINE : META_POLYGON);
          size_t n = std::min(pts.size(), size_t(32767));
          w_.U16(uint16_t(n));
          Points(std::vector<QPoint>(pts.begin(), pts.begin() + long(n)));
          End(at);
          break;
        }
        // Steps by chunk-1 so each piece starts on the previous piece's last point. 40000 points
        // go out as 0–16000, 15999–31999 and 31998–40000. The from+1 test keeps every piece at two
        // or more points.
        for (size_t from = 0; from + 1 < pts.size(); from += chunk - 1) {
          size_t to = std::min(pts.size(), from + chunk);
          size_t at = Begin(META_POLYLINE);
          w_.U16(uint16_t(to - from));
          Points(std::vector<QPoint>(pts.begin() + long(from), pts.begin() + long(to)));
          End(at);
        }
        break;
      }
      case OpKind::PolyPolygon: {
        size_t at = Begin(META_POLYPOLYGON);
        // Polygon count, each polygon's point count, then all the points in one run. The counts
        // are expected to add up to Points.size().
        w_.U16(uint16_t(op.Counts.size()));
        for (int32_t c : op.Counts) w_.U16(uint16_t(c));
        Points(op.Points);
        End(at);
        break;
      }
      case OpKind::Rectangle: BoxRecord(META_RECTANGLE, op.Rect); break;
      case OpKind::Ellipse: BoxRecord(META_ELLIPSE, op.Rect); break;
      case OpKind::SetPixel: {
        size_t at = Begin(META_SETPIXEL);
        w_.U32(op.Value);
        w_.I16(op.Points.at(0).y());
        w_.I16(op.Points.at(0).x());
        End(at);
        break;
      }
      case OpKind::TextOut: {
        // Encoded in the set of the last font selected. Text that encodes to nothing writes no
        // record.
        std::string text = EncodeAnsi(op.Text, fontCharset_);
        if (text.empty()) break;
        text.resize(std::min(text.size(), size_t(32767)));
        size_t at = Begin(META_EXTTEXTOUT);
        w_.I16(op.Points.at(0).y());
        w_.I16(op.Points.at(0).x());
        w_.U16(uint16_t(text.size()));
        // Options are zero, so no rectangle comes before the string. ReadWmf skips one only when
        // bit 0x0006 is set.
        w_.U16(0);
        w_.Raw(text);
        End(at);
        break;
      }
      case OpKind::SetTransform:
        // Remembered so that EndClip and RestoreDC can put the window back.
        window_ = op.Xf;
        Window(op.Xf);
        break;
      case OpKind::StretchDib: {
        DibParts dib = EncodeDib(op.Image);
        size_t at = Begin(META_STRETCHDIB);
        // A raster operation of 0 is written as SRCCOPY.
        w_.U32(op.Value ? op.Value : SRCCOPY);
        w_.U16(0);  // DIB_RGB_COLORS
        w_.I16(op.Src.Height());
        w_.I16(op.Src.Width());
        // For an image 100 rows high with Src.B=60, this writes 40. ReadWmf turns it back with
        // height minus y minus source height.
        w_.I16(op.Image.height() - op.Src.B);  // rows count from the bottom
        w_.I16(op.Src.L);
        w_.I16(op.Rect.Height());
        w_.I16(op.Rect.Width());
        w_.I16(op.Rect.T);
        w_.I16(op.Rect.L);
        w_.Raw(dib.Header);
        w_.Raw(dib.Bits);
        End(at);
        break;
      }
    }
  }

  // Referenced, not copied, so the Picture must outlive the writer.
  const Picture& pic_;
  ByteWriter w_;
  size_t header_ = 0;
  uint32_t maxRecord_ = 0;
  // One entry per slot, true while occupied.
  std::vector<bool> table_;
  std::map<int32_t, uint16_t> slotOf_;
  std::map<int32_t, int> kind_;
  std::map<int32_t, uint8_t> charset_;
  std::map<const Op*, uint8_t> charsetOf_;  // fonts written with another character set
  std::optional<QTransform> window_;          // the transform the window last written gives
  std::vector<std::optional<QTransform>> savedWindows_;
  // Kind code to the id last selected of that kind.
  std::map<int, int32_t> selected_;
  uint8_t fontCharset_ = DEFAULT_CHARSET;
  // True while the SaveDC written by SetClip is open.
  bool clipped_ = false;
  std::vector<int32_t> pendingDelete_;
};

}  // namespace

std::string WriteWmf(const Picture& pic) { return WmfWriter(pic).Write(); }

// Kept whole: one short case per record function, read as the format's table of records.
Picture ReadWmf(const std::string& bytes) {
  // pos is the offset of the standard header, which follows the placeable header when there is
  // one, and later the offset of the current record.
  size_t pos = 0;
  Picture pic;
  bool placeable = false;
  Box bbox;
  uint16_t inch = 96;
  ByteReader h(bytes, 0, bytes.size());
  // Matches PlaceableKey's four bytes, low byte first. Checking them needs 22 bytes.
  if (bytes.size() >= 22 && uint8_t(bytes[0]) == 0xD7 && uint8_t(bytes[1]) == 0xCD && uint8_t(bytes[2]) == 0xC6 &&
      uint8_t(bytes[3]) == 0x9A) {
    h.U32();
    h.U16();
    bbox.L = h.I16();
    bbox.T = h.I16();
    bbox.R = h.I16();
    bbox.B = h.I16();
    inch = h.U16();
    // The reserved word and the checksum are read past without being compared.
    h.U32();
    h.U16();
    placeable = true;
    pos = 22;
  }
  if (bytes.size() < pos + 18) throw FormatError{"too short for a metafile"};
  h.Seek(pos);
  uint16_t type = h.U16();
  uint16_t hsize = h.U16();
  uint16_t version = h.U16();
  // Accepts type 1 or 2, header size 9, and version 0x0100 or 0x0300.
  if ((type != 1 && type != 2) || hsize != 9 || (version != 0x0100 && version != 0x0300))
    throw FormatError{"not a metafile"};
  pos += 18;
  // Avoids division by zero in the millimetre size.
  if (inch == 0) inch = 96;

  bool haveOrg = false, haveExt = false;
  Box window;  // origin in L, T; extent in R, B
  std::vector<Box> savedWindows;
  // Each change of the window once it is whole: a transform onto the frame, made at the end.
  auto windowChanged = [&](std::vector<Op>& ops) {
    // The window counts only once both origin and extent are known and the extent is nonzero. The
    // raw window goes in Rect because the frame is known only after the last record.
    if (!haveOrg || !haveExt || window.R == 0 || window.B == 0) return;
    Op set;
    set.Kind = OpKind::SetTransform;
    set.Rect = window;
    ops.push_back(std::move(set));
  };
  std::vector<bool> table;
  std::map<int32_t, uint8_t> charsets;
  uint8_t fontCharset = DEFAULT_CHARSET;
  // Lowest free slot, as the writer assigns, so SELECTOBJECT numbers refer to the same objects.
  auto create = [&]() {
    size_t slot = 0;
    while (slot < table.size() && table[slot]) ++slot;
    if (slot == table.size()) table.push_back(false);
    table[slot] = true;
    return int32_t(slot);
  };

  bool sawEof = false;
  while (pos + 6 <= bytes.size()) {
    ByteReader hr(bytes, pos, bytes.size());
    uint32_t words = hr.U32();
    uint16_t fn = hr.U16();
    // Fewer than 3 words cannot hold the size and function, and pos would not move forward. The
    // record must also fit in the bytes left.
    if (words < 3 || size_t(words) * 2 > bytes.size() - pos) throw FormatError{"record size out of range"};
    size_t end = pos + size_t(words) * 2;
    // r covers only this record's parameters.
    ByteReader r(bytes, pos + 6, end);
    Op op;
    bool keep = true;
    auto readBox = [&]() {
      Box b;
      b.B = r.I16();
      b.R = r.I16();
      b.T = r.I16();
      b.L = r.I16();
      return b;
    };
    auto readPoints = [&](size_t n) {
      r.Need(n * 4);
      std::vector<QPoint> pts;
      for (size_t i = 0; i < n; ++i) {
        int16_t x = r.I16();
        // x is read into its own variable first because the order in which arguments are evaluated
        // is unspecified.
        pts.emplace_back(x, r.I16());
      }
      return pts;
    };
    switch (fn) {
      // Reading stops after EOF, so trailing bytes are ignored.
      case META_EOF: sawEof = true; keep = false; break;
      case META_SETWINDOWORG:
        window.T = r.I16();
        window.L = r.I16();
        haveOrg = true;
        keep = false;
        windowChanged(pic.Ops);
        break;
      case META_SETWINDOWEXT:
        window.B = r.I16();
        window.R = r.I16();
        haveExt = true;
        keep = false;
        windowChanged(pic.Ops);
        break;
      case META_SCALEWINDOWEXT: {
        // The parameters are stored reversed. With R=100, xNum=3 and xDenom=2, R becomes 150,
        // computed in 64 bits and then saturated.
        const int32_t yDenom = r.I16(), yNum = r.I16(), xDenom = r.I16(), xNum = r.I16();
        keep = false;
        if (!haveExt || xNum == 0 || xDenom == 0 || yNum == 0 || yDenom == 0) break;
        window.R = Saturate32(int64_t(window.R) * xNum / xDenom);
        window.B = Saturate32(int64_t(window.B) * yNum / yDenom);
        windowChanged(pic.Ops);
        break;
      }
      case META_CREATEPENINDIRECT:
        op.Kind = OpKind::CreatePen;
        op.Index = create();
        op.Pen.Style = r.U16();
        op.Pen.Width = r.I16();
        r.I16();
        op.Pen.Color = r.U32();
        break;
      case META_CREATEBRUSHINDIRECT:
        op.Kind = OpKind::CreateBrush;
        op.Index = create();
        op.Brush.Style = r.U16();
        op.Brush.Color = r.U32();
        op.Brush.Hatch = r.U16();
        break;
      case META_CREATEFONTINDIRECT: {
        op.Kind = OpKind::CreateFont;
        op.Index = create();
        LogFont& f = op.Font;
        ReadFontFields(r, f, false);
        std::string face;
        // The face ends at a NUL, after 32 bytes, or at the record's end.
        while (r.Pos() < end && face.size() < 32) {
          char c = char(r.U8());
          if (!c) break;
          face.push_back(c);
        }
        f.FaceName = DecodeAnsi(face, f.CharSet);
        charsets[op.Index] = f.CharSet;
        break;
      }
      case META_CREATEPALETTE: case META_CREATEPATTERNBRUSH: case META_DIBCREATEPATTERNBRUSH:
      case META_CREATEREGION:
        // Keep the table's numbering; the object draws as an empty brush.
        op.Kind = OpKind::CreateBrush;
        op.Index = create();
        op.Brush.Style = BS_NULL;
        break;
      case META_SELECTOBJECT: {
        op.Kind = OpKind::SelectObject;
        // The index is a table slot, so the ops name objects by slot number. Only fonts have an
        // entry in charsets.
        op.Index = r.U16();
        auto it = charsets.find(op.Index);
        if (it != charsets.end()) fontCharset = it->second;
        break;
      }
      case META_DELETEOBJECT: {
        op.Kind = OpKind::DeleteObject;
        op.Index = r.U16();
        // Frees the slot so the next object reuses it. Out-of-range indexes change nothing.
        if (size_t(op.Index) < table.size()) table[size_t(op.Index)] = false;
        charsets.erase(op.Index);
        break;
      }
      case META_SETTEXTCOLOR: op.Kind = OpKind::SetTextColor; op.Value = r.U32(); break;
      case META_SETBKCOLOR: op.Kind = OpKind::SetBkColor; op.Value = r.U32(); break;
      case META_SETBKMODE: op.Kind = OpKind::SetBkMode; op.Value = r.U16(); break;
      case META_SETTEXTALIGN: op.Kind = OpKind::SetTextAlign; op.Value = r.U16(); break;
      case META_SETROP2: op.Kind = OpKind::SetRop2; op.Value = r.U16(); break;
      case META_SETPOLYFILLMODE: op.Kind = OpKind::SetPolyFillMode; op.Value = r.U16(); break;
      case META_SAVEDC: op.Kind = OpKind::SaveDC; savedWindows.push_back(window); break;
      case META_RESTOREDC: {
        op.Kind = OpKind::RestoreDC;
        op.Index = r.I16();
        // The player brings back the transform the saved state had; the window comes back with it.
        const int64_t n = op.Index < 0 ? -int64_t(op.Index) : int64_t(savedWindows.size()) - op.Index + 1;
        if (n > 0 && uint64_t(n) <= savedWindows.size()) {
          window = savedWindows[savedWindows.size() - size_t(n)];
          savedWindows.resize(savedWindows.size() - size_t(n));
        }
        break;
      }
      case META_INTERSECTCLIPRECT: op.Kind = OpKind::IntersectClipRect; op.Rect = readBox(); break;
      case META_MOVETO:
      case META_LINETO: {
        op.Kind = fn == META_MOVETO ? OpKind::MoveTo : OpKind::LineTo;
        int16_t y = r.I16();
        // y comes first, so it is read before the constructor call, which keeps the order of reads
        // fixed.
        op.Points = {QPoint(r.I16(), y)};
        break;
      }
      case META_POLYLINE:
      case META_POLYGON: {
        op.Kind = fn == META_POLYLINE ? OpKind::Polyline : OpKind::Polygon;
        op.Points = readPoints(r.U16());
        break;
      }
      case META_POLYPOLYGON: {
        op.Kind = OpKind::PolyPolygon;
        uint16_t polys = r.U16();
        size_t total = 0;
        // total sums the counts, and readPoints checks the record holds that many points.
        for (uint16_t i = 0; i < polys; ++i) {
          op.Counts.push_back(r.U16());
          total += size_t(op.Counts.back());
        }
        op.Points = readPoints(total);
        break;
      }
      case META_RECTANGLE: op.Kind = OpKind::Rectangle; op.Rect = readBox(); break;
      case META_ELLIPSE: op.Kind = OpKind::Ellipse; op.Rect = readBox(); break;
      case META_SETPIXEL: {
        op.Kind = OpKind::SetPixel;
        op.Value = r.U32();
        int16_t y = r.I16();
        op.Points = {QPoint(r.I16(), y)};
        break;
      }
      case META_EXTTEXTOUT: {
        op.Kind = OpKind::TextOut;
        int16_t y = r.I16();
        int16_t x = r.I16();
        op.Points = {QPoint(x, y)};
        uint16_t len = r.U16();
        uint16_t opts = r.U16();
        // The x-spacing array after the text is not read.
        if (opts & 0x0006) r.Skip(8);  // ETO_OPAQUE / ETO_CLIPPED rectangle
        r.Need(len);
        std::string text(bytes, r.Pos(), len);
        op.Text = DecodeAnsi(text, fontCharset);
        break;
      }
      case META_TEXTOUT: {
        op.Kind = OpKind::TextOut;
        uint16_t len = r.U16();
        r.Need(len);
        std::string text(bytes, r.Pos(), len);
        // Skips the string and its padding to an even length, then reads the position that follows
        // it.
        r.Skip(len + (len & 1));
        int16_t y = r.I16();
        op.Points = {QPoint(r.I16(), y)};
        op.Text = DecodeAnsi(text, fontCharset);
        break;
      }
      case META_STRETCHDIB: {
        op.Kind = OpKind::StretchDib;
        op.Value = r.U32();
        r.U16();
        // Parameters are stored in reverse: source height, width, y, x, then the destination's.
        int16_t sh = r.I16(), sw = r.I16(), sy = r.I16(), sx = r.I16();
        int16_t dh = r.I16(), dw = r.I16(), dy = r.I16(), dx = r.I16();
        // The bits follow the header and its colour table.
        {
          ByteReader b(bytes, r.Pos(), end);
          // Reads the header size, bit count, compression and colours-used fields of the bitmap
          // header, skipping the rest.
          uint32_t hs = b.U32();
          b.Skip(10);
          uint16_t bpp = b.U16();
          uint32_t comp = b.U32();
          b.Skip(12);
          uint32_t used = b.U32();
          // Up to 8 bits per pixel, the table has the used count or 2^bpp entries of 4 bytes each,
          // so 1024 bytes for 8 bits with used 0. Compression 3 adds 12 bytes of masks.
          size_t table = bpp <= 8 ? size_t(used ? used : (1u << bpp)) * 4 : (comp == 3 ? 12 : 0);
          op.Image = DecodeDib(bytes, r.Pos(), end, r.Pos() + hs + table, end);
        }
        op.Rect = Box{dx, dy, dx + dw, dy + dh};
        int32_t top = op.Image.height() - sy - sh;
        op.Src = Box{sx, top, sx + sw, top + sh};
        break;
      }
      default: keep = false; break;
    }
    if (keep) pic.Ops.push_back(std::move(op));
    pos = end;
    if (sawEof) break;
  }
  if (!sawEof) throw FormatError{"metafile has no end record"};

  // The last complete window becomes the frame. Without one, the placeable bounding box is used.
  if (haveOrg && haveExt && window.R != 0 && window.B != 0)
    pic.Frame = Box{window.L, window.T, Saturate32(int64_t(window.L) + window.R), Saturate32(int64_t(window.T) + window.B)};
  else if (placeable)
    pic.Frame = bbox;
  else
    throw FormatError{"metafile gives no size"};
  // Each window maps onto the whole frame, as a player's viewport does; records drawn in the
  // frame's own window need no transform.
  const Box& f = pic.Frame;
  for (Op& op : pic.Ops) {
    if (op.Kind != OpKind::SetTransform) continue;
    // Rect.R and Rect.B are nonzero because windowChanged skips empty extents.
    const double sx = double(f.Width()) / op.Rect.R, sy = double(f.Height()) / op.Rect.B;
    op.Xf = QTransform(sx, 0, 0, sy, f.L - op.Rect.L * sx, f.T - op.Rect.T * sy);
    op.Rect = Box{};
  }
  // A picture drawn in one window has no transforms.
  auto plain = [](const Op& op) { return op.Kind == OpKind::SetTransform && op.Xf.isIdentity(); };
  // The transforms are removed only if every one of them is the identity. Otherwise all are kept,
  // so windows that differ still switch back.
  if (std::all_of(pic.Ops.begin(), pic.Ops.end(), [&](const Op& op) { return op.Kind != OpKind::SetTransform || plain(op); }))
    pic.Ops.erase(std::remove_if(pic.Ops.begin(), pic.Ops.end(), plain), pic.Ops.end());
  if (placeable) {
    // 2540 per inch gives hundredths of a millimetre. A width of 960 at 96 units per inch gives
    // 25400.
    pic.MMWidth = int32_t(int64_t(bbox.Width()) * 2540 / inch);
    pic.MMHeight = int32_t(int64_t(bbox.Height()) * 2540 / inch);
  } else {
    // Without a placeable header, 96 units per inch is assumed.
    pic.MMWidth = pic.Frame.Width() * 2540 / 96;
    pic.MMHeight = pic.Frame.Height() * 2540 / 96;
  }
  return pic;
}

}  // namespace metafile
