// The grid as HTML: a table with one CSS class per distinct cell look, pictures as JPEG files
// beside it; written to a string, a file or the clipboard.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "controls/HtmlText.h"
#include "controls/VevAzez.h"
#include "grid/AdvGrid.h"
#include "grid/files/AdvGridFileLimits_p.h"
#include "platform/exchange/Exchange.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Jpeg.h"
#include "platform/win/Shell.h"

namespace {

const String kCRLF = u"\r\n";

// Text for an attribute value in double quotes.
String AttrText(const String& S) {
  String r;
  r.reserve(S.size());
  for (Char c : S) {
    switch (c) {
      case u'&': r += u"&amp;"; break;
      case u'"': r += u"&quot;"; break;
      case u'<': r += u"&lt;"; break;
      case u'>': r += u"&gt;"; break;
      default: r += c;
    }
  }
  return r;
}

// Every character above 127 as a numeric character reference (a surrogate pair as one).
String AsciiHtml(const String& S) {
  String r;
  r.reserve(S.size());
  for (size_t i = 0; i < S.size(); ++i) {
    char32_t c = S[i];
    if (c < 128) {
      r += static_cast<Char>(c);
      continue;
    }
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < S.size() && S[i + 1] >= 0xDC00 && S[i + 1] < 0xE000)
      c = 0x10000 + ((c - 0xD800) << 10) + (S[++i] - 0xDC00);
    r += u"&#" + IntToStr(static_cast<uint32_t>(c)) + u";";
  }
  return r;
}

bool HasTags(const String& S) { return S.find(u"</") != String::npos; }

// Appends the reference at S[I] ("&") as XML keeps it and returns the characters it took: a
// numeric reference to a character XML holds and the five XML entities as they are, the named
// entities of the mini-HTML text as numeric references, anything else as "&amp;".
size_t AppendReference(String& Out, const String& S, size_t I) {
  const size_t semi = S.find(u';', I);
  if (semi != String::npos && semi - I >= 3 && semi - I <= 33) {
    const String body = S.substr(I + 1, semi - I - 1);
    if (body[0] == u'#') {
      const bool hexForm = body.size() > 1 && (body[1] == u'x' || body[1] == u'X');
      const String digits = body.substr(hexForm ? 2 : 1);
      const bool ok = !digits.empty() && digits.size() <= 7 && std::all_of(digits.begin(), digits.end(), [&](Char c) {
        return (c >= u'0' && c <= u'9') || (hexForm && ((c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')));
      });
      if (ok && exchange::IsXmlChar(static_cast<char32_t>(std::stoul(StringToUTF8(digits), nullptr, hexForm ? 16 : 10)))) {
        Out += S.substr(I, semi - I + 1);
        return semi - I + 1;
      }
    } else if (std::all_of(body.begin(), body.end(), [](Char c) {
                 return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
               })) {
      const String ref = S.substr(I, semi - I + 1);
      if (body == u"amp" || body == u"lt" || body == u"gt" || body == u"quot" || body == u"apos") {
        Out += ref;
        return ref.size();
      }
      String ch = body == u"nbsp" ? String(1, Char(0xA0)) : DecodeHtmlEntities(ref);
      if (ch == ref) ch = DecodeHtmlSymbolEntities(ref);
      if (ch.size() == 1 && ch != ref) {
        Out += u"&#" + IntToStr(static_cast<int>(ch[0])) + u";";
        return ref.size();
      }
    }
  }
  Out += u"&amp;";
  return 1;
}

// Appends text as XML character data (Quote: inside a quoted attribute value): "<", ">" and
// the double quote escaped, references kept as AppendReference keeps them, characters XML
// cannot hold left out.
void AppendXmlText(String& Out, const String& S, bool Quote) {
  for (size_t i = 0; i < S.size();) {
    const Char c = S[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < S.size() && S[i + 1] >= 0xDC00 && S[i + 1] < 0xE000) {
      Out += S.substr(i, 2);
      i += 2;
    } else if (c == u'&') {
      i += AppendReference(Out, S, i);
    } else {
      if (c == u'<') Out += u"&lt;";
      else if (c == u'>') Out += u"&gt;";
      else if (c == u'"' && Quote) Out += u"&quot;";
      else if (exchange::IsXmlChar(c)) Out += c;
      ++i;
    }
  }
}

// Mini-HTML cell content as well-formed XHTML: tag and attribute names in lower case, values
// quoted, the empty tags (br, hr, img, ind, control) closed, end tags that close no open
// element dropped and elements left open closed, a "<" that starts no tag and a "&" that starts
// no reference escaped, characters XML cannot hold left out.
String WellFormedXhtml(const String& S) {
  auto nameStart = [](Char c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_'; };
  auto nameChar = [&](Char c) { return nameStart(c) || (c >= u'0' && c <= u'9') || c == u'-' || c == u'.'; };
  auto lower = [](String t) {
    for (Char& c : t)
      if (c >= u'A' && c <= u'Z') c = static_cast<Char>(c + 32);
    return t;
  };
  String out;
  std::vector<String> open;
  const size_t n = S.size();
  for (size_t i = 0; i < n;) {
    if (S[i] != u'<') {
      size_t j = S.find(u'<', i);
      if (j == String::npos) j = n;
      AppendXmlText(out, S.substr(i, j - i), false);
      i = j;
      continue;
    }
    // A tag runs from a name after "<" or "</" to the next ">" outside quotes.
    const bool endTag = i + 1 < n && S[i + 1] == u'/';
    size_t k = i + (endTag ? 2 : 1), close = String::npos;
    if (k < n && nameStart(S[k])) {
      Char quote = 0;
      for (size_t p = k; p < n && close == String::npos; ++p) {
        if (quote) {
          if (S[p] == quote) quote = 0;
        } else if (S[p] == u'"' || S[p] == u'\'') {
          quote = S[p];
        } else if (S[p] == u'<') {
          break;
        } else if (S[p] == u'>') {
          close = p;
        }
      }
    }
    if (close == String::npos) {
      out += u"&lt;";
      ++i;
      continue;
    }
    size_t e = k;
    while (e < close && nameChar(S[e])) ++e;
    const String name = lower(S.substr(k, e - k));
    i = close + 1;
    if (endTag) {
      auto it = std::find(open.rbegin(), open.rend(), name);
      if (it == open.rend()) continue;  // closes nothing that is open
      while (open.back() != name) {
        out += u"</" + open.back() + u">";
        open.pop_back();
      }
      out += u"</" + name + u">";
      open.pop_back();
      continue;
    }
    // Attributes: name, name=value, name="value" or name='value'.
    String attrs;
    std::vector<String> seen;
    bool selfClosed = false;
    for (size_t p = e; p < close;) {
      if (!nameStart(S[p])) {
        selfClosed = S[p] == u'/' && p + 1 == close;
        ++p;
        continue;
      }
      size_t q = p;
      while (q < close && nameChar(S[q])) ++q;
      const String attr = lower(S.substr(p, q - p));
      p = q;
      while (p < close && S[p] == u' ') ++p;
      String value = attr;
      if (p < close && S[p] == u'=') {
        ++p;
        while (p < close && S[p] == u' ') ++p;
        if (p < close && (S[p] == u'"' || S[p] == u'\'')) {
          const size_t end = S.find(S[p], p + 1);
          const size_t stop = end == String::npos || end > close ? close : end;
          value = S.substr(p + 1, stop - p - 1);
          p = stop + 1;
        } else {
          size_t stop = p;
          while (stop < close && S[stop] != u' ') ++stop;
          value = S.substr(p, stop - p);
          if (!value.empty() && value.back() == u'/' && stop == close) {
            value.pop_back();
            selfClosed = true;
          }
          p = stop;
        }
      }
      if (std::find(seen.begin(), seen.end(), attr) != seen.end()) continue;  // XML allows one
      seen.push_back(attr);
      attrs += u" " + attr + u"=\"";
      AppendXmlText(attrs, value, true);
      attrs += u"\"";
    }
    const bool empty = selfClosed || name == u"br" || name == u"hr" || name == u"img" || name == u"ind" || name == u"control";
    out += u"<" + name + attrs + (empty ? u" />" : u">");
    if (!empty) open.push_back(name);
  }
  while (!open.empty()) {
    out += u"</" + open.back() + u">";
    open.pop_back();
  }
  return out;
}

// The link rule: a URL becomes a link showing it without its protocol (whole with Full); a
// text holding "mailto:" a link showing the address. T is the text as the cell shows it,
// Original the cell's own text (the link's target).
String LinkText(const String& T, const String& Original, bool Full) {
  String r = T;
  size_t p = T.find(u"://");
  if (p != String::npos && !HasTags(T)) {
    String shown = Full ? T : T.substr(p + 3, 255);
    r = u"<a href=\"" + AttrText(Original) + u"\">" + shown + u"</a>";
  }
  if (Original.find(u"mailto:") != String::npos && !HasTags(Original)) {
    const size_t m = T.find(u"mailto:");
    const String shown = Full || m == String::npos ? T : T.substr(m + 7);
    r = u"<a href=\"" + AttrText(Original) + u"\">" + shown + u"</a>";
  }
  return r;
}

}  // namespace

void DEreDuzeroVaro::ExportCellLook(TDisplCol ACol, TDisplRow ARow, TBrush* Brush, TFont* Font, TAlignment& HA,
                                    TVAlignment& VA, bool& WW) {
  TGridDrawState state;
  TColor colorTo = clNone, mirror = clNone, mirrorTo = clNone;
  TCellGradientDirection gd{};
  // Remap: the painter's decision for the display cell reads its data at the stored column.
  GetVisualProperties(ACol.Value(), ARow.Value(), state, false, false, true, Brush, colorTo, mirror, mirrorTo, Font, HA,
                      VA, WW, gd);
}

String DEreDuzeroVaro::HtmlStyle(TDisplCol ACol, TDisplRow ARow, TColor Background) {
  TFont font;
  font.Assign(Font());
  font.SetColor(clNone);
  TBrush brush;
  brush.SetColor(Background);
  TAlignment ha = taLeftJustify;
  TVAlignment va = vtaTop;
  bool ww = false;
  ExportCellLook(ACol, ARow, &brush, &font, ha, va, ww);
  std::vector<String> items;
  const bool color = FHTMLSettings->SaveColor();
  if (brush.Color() != clNone && color) items.push_back(u"background-color: #" + ColorToHex(ColorToRGB(brush.Color())));
  if (font.Color() != clNone && color) items.push_back(u"color: #" + ColorToHex(ColorToRGB(font.Color())));
  items.push_back(u"font-size:" + IntToStr(font.Size()) + u"pt");
  if (font.Style().Contains(fsItalic)) items.push_back(u"font-style: italic");
  if (font.Style().Contains(fsBold)) items.push_back(u"font-weight: bold");
  items.push_back(u"font-family: " + font.Name());
  if (ha == taRightJustify) items.push_back(u"text-align: right");
  if (ha == taCenter) items.push_back(u"text-align: center");
  items.push_back(va == vtaTop ? u"vertical-align: top" : va == vtaCenter ? u"vertical-align: middle" : u"vertical-align: bottom");
  String s;
  for (size_t i = 0; i < items.size(); ++i) s += (i ? u";" : u"") + items[i];
  return s;
}

String DEreDuzeroVaro::HtmlCellContent(TRealCol RCol, TDisplRow Row, const String& Text, const String& Dir,
                                       int& ImageNo) {
  if (!FHTMLSettings->ExportImages()) return Text;
  const int ACol = RCol.Value(), ARow = Row.Value();  // for the cells' int members
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g) return Text;
  const bool xhtml = FHTMLSettings->XHTML();
  // Writes a picture as the next numbered JPEG file and gives its image tag.
  auto image = [&](TGraphic* G) -> String {
    if (!G || G->Empty()) return String();
    const String folder = Dir + u"images";
    if (!DirectoryExists(folder) && !CreateDir(folder)) throw VUreReriVorov(u"Cannot create " + folder);
    const String file = folder + u"/img" + IntToStr(++ImageNo) + u".jpg";
    if (auto* j = dynamic_cast<TJPEGImage*>(G)) {
      j->SaveToFile(file);
    } else {
      TBitmap bmp;
      bmp.SetWidth(G->Width());
      bmp.SetHeight(G->Height());
      bmp.Canvas()->Draw(0, 0, G);
      TJPEGImage jpeg;
      jpeg.Assign(&bmp);
      jpeg.SaveToFile(file);
    }
    return u"<img src= \"file://" + AttrText(file) + (xhtml ? u"\" />" : u"\">");
  };
  auto listImage = [&](int Index) -> String {
    TCustomImageList* il = GetImageList();
    if (!il || Index < 0 || Index >= il->Count()) return String();
    TBitmap bmp;
    il->GetBitmap(Index, &bmp);
    return image(&bmp);
  };
  switch (g->CellType()) {
    case ctBitmap: return Text + image(g->CellBitmap());
    case ctImageList: return listImage(g->CellIndex()) + Text;
    case ctDataImage: {
      int idx = 0;
      return TryStrToInt(Cells(ACol, ARow), idx) ? listImage(idx) : Text;
    }
    case ctImages: {
      if (!GetImageList() || !g->CellIntList()) return Text;
      String tags;
      for (int i = 0; i < g->CellIntList()->Count(); ++i) tags += listImage(g->CellIntList()->Items(i));
      return tags + Text;
    }
    case ctPicture: return Text + (g->CellPicture() ? image(g->CellPicture()->Graphic()) : String());
    case ctNode: return u"+" + Text;
    default: return Text;
  }
}

String DEreDuzeroVaro::SaveToHTMLString(const String& Dir) {
  THTMLSettings* hs = FHTMLSettings.get();
  const bool xhtml = hs->XHTML();
  // Markup names: upper case as HTML has them, lower case for XHTML.
  auto tag = [xhtml](const char16_t* Name) { return xhtml ? LowerCase(Name) : String(Name); };
  const String nbsp = xhtml ? u"&#160;" : u"&nbsp;";
  int fc = FixedCols(), fr = FixedRows();
  if (SaveFixedCells() || SaveFixedCols()) fc = 0;
  if (SaveFixedCells() || SaveFixedRows()) fr = 0;
  std::vector<String> styles, lines;
  auto styleNo = [&styles](const String& S) {
    auto it = std::find(styles.begin(), styles.end(), S);
    if (it != styles.end()) return static_cast<int>(it - styles.begin());
    styles.push_back(S);
    return static_cast<int>(styles.size()) - 1;
  };
  // Cell text: XHTML escapes texts that carry no markup of their own.
  auto cellText = [&](String T, bool Body) {
    const String original = T;
    if ((Body && hs->ConvertSpecialChars()) || (xhtml && !HasTags(T))) T = xhtml ? AttrText(T) : EncodeHtmlEntities(T);
    if (Body && hs->NonBreakingText()) T = StringReplace(T, u" ", nbsp, {rfReplaceAll});
    T = LineBreaksToHtml(T);
    if (xhtml) T = StringReplace(T, u"<br>", u"<br />", {rfReplaceAll});
    if (URLShow()) T = LinkText(T, original, URLFull());
    return T;
  };
  // A merged area is written at its first shown cell (its base, or the first column that shows
  // of an area whose base column is hidden) and spans the columns of it that show.
  auto areaStart = [&](TDisplCol C, TDisplRow R) {
    const TPoint b = DisplBaseCell(C.Value(), R.Value());  // a display cell
    return TDisplCol(b.X) == C && TDisplRow(b.Y) == R;
  };
  auto spans = [&](TDisplCol C, TDisplRow R) {
    String s;
    const TPoint b = BaseCell(RealColIndex(C).Value(), R.Value());  // the area's stored base cell
    const TPoint sp = CellSpan(b.X, b.Y);
    const int cols = DisplColIndex(TRealCol(b.X) + (sp.X + 1)) - C;
    if (cols > 1) s += u" " + tag(u"COLSPAN") + u"=\"" + IntToStr(cols) + u"\"";
    if (sp.Y > 0) s += u" " + tag(u"ROWSPAN") + u"=\"" + IntToStr(sp.Y + 1) + u"\"";
    return s;
  };
  auto nowrap = [&](TDisplCol C, TDisplRow R) {
    TFont font;
    TBrush brush;
    TAlignment ha = taLeftJustify;
    TVAlignment va = vtaTop;
    bool ww = WordWrap();
    ExportCellLook(C, R, &brush, &font, ha, va, ww);
    return ww ? String() : xhtml ? String(u" nowrap=\"nowrap\"") : String(u" nowrap");
  };

  String prefix;
  if (xhtml)
    prefix = u"<?xml version=\"1.0\" encoding=\"utf-8\"?>" + kCRLF +
             u"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\"" + kCRLF +
             u"\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">" + kCRLF +
             u"<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"en\" lang=\"en\">" + kCRLF;
  prefix += hs->PrefixTag();
  // Every attribute value is quoted (the widths too), so that the XHTML form is well-formed.
  lines.push_back(u"<" + tag(u"TABLE") + u" " + tag(u"BORDER") + u"=\"" + IntToStr(hs->BorderSize()) + u"\" " +
                  tag(u"CELLSPACING") + u"=\"" + IntToStr(hs->CellSpacing()) + u"\" " + tag(u"CELLPADDING") + u"=\"" +
                  IntToStr(hs->CellPadding()) + u"\" " +
                  (hs->Summary().empty() ? String() : tag(u"SUMMARY") + u"=\"" + AttrText(hs->Summary()) + u"\" ") +
                  (hs->TableStyle().empty() ? String() : u" " + hs->TableStyle() + u" ") + u" " + tag(u"WIDTH") + u"=\"" +
                  IntToStr(hs->Width()) + u"%\">");
  TIntList* widths = hs->ColWidths();
  int imageNo = 0;
  const bool headerRow = FixedRows() > 0 && (SaveFixedCells() || SaveFixedRows());
  auto cell = [&](TDisplCol C, TDisplRow R, const String& Content, const String& Width, TColor Background) {
    lines.push_back(u"<" + tag(u"TD") + u" class=\"c" + IntToStr(styleNo(HtmlStyle(C, R, Background))) + u"\"" + spans(C, R) +
                    nowrap(C, R) + Width + u">" + (xhtml ? WellFormedXhtml(Content) : Content) + u"</td>");
  };
  if (headerRow) {
    lines.push_back(u"<" + tag(u"TR") + u">");
    for (int j = fc; j < ColCount(); ++j) {  // display columns; an int for the width list's index
      if (!areaStart(TDisplCol(j), TDisplRow(0))) continue;
      String t = cellText(GetSaveCellText(RealColIndex(j), 0), false);
      if (t.empty()) t = nbsp;
      String w = widths && j < widths->Count() ? u" " + tag(u"WIDTH") + u"=\"" + IntToStr(widths->Items(j)) + u"\"" : String();
      cell(TDisplCol(j), TDisplRow(0), t, w, FixedColor());
    }
    lines.push_back(u"</" + tag(u"TR") + u">");
  }
  const int first = headerRow ? 1 : fr;
  ExportNotification(esExportStart, first);
  int last = -1;
  // The rows down to the last data row: the footer rows are not saved.
  const int lastRow = SaveEndRow();
  for (int r = first; r <= lastRow; ++r) {
    ExportNotification(esExportNextRow, r);
    FireFileProgress(static_cast<int>(std::lround((r - first) * 100.0 / std::max(1, lastRow - first))), last);
    lines.push_back(u"<" + tag(u"TR") + u">");
    for (int k = fc; k < ColCount(); ++k) {  // display columns; an int for the width list's index
      if (!areaStart(TDisplCol(k), TDisplRow(r))) continue;
      String t = cellText(GetSaveCellText(RealColIndex(k), r), true);
      if (Trim(t).empty()) t = nbsp;
      t = HtmlCellContent(RealColIndex(TDisplCol(k)), TDisplRow(r), t == nbsp ? String() : t, Dir, imageNo);
      if (t.empty()) t = nbsp;
      String w = !headerRow && widths && k - fc < widths->Count()
                     ? u" " + tag(u"WIDTH") + u"=\"" + IntToStr(widths->Items(k - fc)) + u"\"" : String();
      cell(TDisplCol(k), TDisplRow(r), t, w, clNone);
    }
    lines.push_back(u"</" + tag(u"TR") + u">");
  }
  ExportNotification(esExportDone, -1);
  lines.push_back(u"</" + tag(u"TABLE") + u">");
  if (!hs->SuffixTag().empty()) lines.push_back(hs->SuffixTag());
  if (xhtml) lines.push_back(u"</html>");
  String out = prefix + u"<style>" + kCRLF;
  for (size_t i = 0; i < styles.size(); ++i)
    out += u".c" + IntToStr(static_cast<int>(i)) + u" {" + (xhtml ? AttrText(styles[i]) : styles[i]) + u"}" + kCRLF;
  out += u"</style>" + kCRLF;
  for (const String& l : lines) out += l + kCRLF;
  return out;
}

void DEreDuzeroVaro::WriteHTMLFile(const String& FileName, bool Show, bool Unicode, bool Append) {
  auto fileLines = [](const String& Name) { return DecodeTextFile(ReadFileBytes(Name, int64_t(64) << 20)); };
  String text;
  if (Append) {
    try {
      text = fileLines(FileName);
      if (!text.empty() && text.back() != u'\n') text += kCRLF;
    } catch (const Exception&) {
      text.clear();
    }
  }
  CheckWholeSaveCells(u"Cannot save " + FileName, u"an HTML page", RowCount(), ColCount());
  // Header and footer files are read before anything is written.
  String header, footer;
  if (!FHTMLSettings->HeaderFile().empty()) {
    header = fileLines(FHTMLSettings->HeaderFile());
    if (!header.empty() && header.back() != u'\n') header += kCRLF;
  }
  if (!FHTMLSettings->FooterFile().empty()) {
    footer = fileLines(FHTMLSettings->FooterFile());
    if (!footer.empty() && footer.back() != u'\n') footer += kCRLF;
  }
  String html = SaveToHTMLString(StringReplace(ExtractFilePath(FileName), u"\\", u"/", {rfReplaceAll}));
  if (FHTMLSettings->XHTML()) {
    if (Unicode) html = StringReplace(html, u"encoding=\"utf-8\"", u"encoding=\"utf-16\"", {});
    // An XML document has one root: the header and footer go inside the html element.
    const size_t open = html.find(u"<html ");
    const size_t openEnd = open == String::npos ? String::npos : html.find(u'>', open);
    size_t at = openEnd == String::npos ? 0 : openEnd + 1;
    if (at < html.size() && html[at] == u'\r') ++at;
    if (at < html.size() && html[at] == u'\n') ++at;
    html.insert(at, header);
    const size_t close = html.rfind(u"</html>");
    html.insert(close == String::npos ? html.size() : close, footer);
    text += html;
  } else {
    text += header + html + footer;
  }
  std::string bytes = Unicode ? EncodeTextFile(text, TTextFileEncoding::Utf16LE, true) : StringToUTF8(AsciiHtml(text));
  SaveFileReplacing(FileName, bytes.data(), bytes.size());
  if (Show || FHTMLSettings->AutoPreview()) ShellExecute(0, u"open", FileName.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void DEreDuzeroVaro::SaveToHTML(const String& FileName, bool Show, bool Unicode) { WriteHTMLFile(FileName, Show, Unicode, false); }

void DEreDuzeroVaro::AppendToHTML(const String& FileName, bool Show, bool Unicode) { WriteHTMLFile(FileName, Show, Unicode, true); }

void DEreDuzeroVaro::CopyToClipBoardAsHTML() {
  CheckWholeSaveCells(u"Cannot copy the grid as HTML", u"a table", RowCount(), ColCount());
  const std::string html = StringToUTF8(SaveToHTMLString(String()));
  TClipboard* cb = Clipboard();
  cb->Open();
  TScopeGuard close([cb] { cb->Close(); });
  cb->Clear();
  cb->SetAsBytes(RegisterClipboardFormat(u"HTML Format"), html);
  cb->SetAsText(UTF8ToString(html));
}
