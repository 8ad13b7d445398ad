// Shared helpers of the exchange: column letters, UTF-8, zip archives with limits, XML parsing
// and writing, XML documents for the grid's XML import.
#include <libxml/SAX2.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <new>
#include <string_view>
#include <vector>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/exchange/Exchange_p.h"
#include "platform/rtl/ReadFile_p.h"
#include "platform/rtl/ReplacingFile.h"
#include "platform/rtl/SysUtils.h"

namespace exchange {

using namespace detail;

String ColumnLetters(int Col) {
  String s;
  for (int n = Col; n > 0; n = (n - 1) / 26) s.insert(s.begin(), static_cast<Char>(u'A' + (n - 1) % 26));
  return s;
}

int LettersToColumn(const String& Letters) {
  if (Letters.empty() || Letters.size() > 3) return 0;
  int n = 0;
  for (Char c : Letters) {
    if (c >= u'a' && c <= u'z') c = static_cast<Char>(c - 32);
    if (c < u'A' || c > u'Z') return 0;
    n = n * 26 + (c - u'A' + 1);
  }
  return n <= 16384 ? n : 0;
}

bool IsXmlChar(char32_t C) {
  return C == 9 || C == 10 || C == 13 || (C >= 0x20 && C <= 0xD7FF) || (C >= 0xE000 && C <= 0xFFFD) ||
         (C >= 0x10000 && C <= 0x10FFFF);
}

bool IsXmlName(const String& Name) {
  if (Name.empty()) return false;
  auto letter = [](Char c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_' || (c >= 0xC0 && c != 0xD7 && c != 0xF7 && (c < 0xD800 || c > 0xDFFF) && c < 0xFFFE); };
  if (!letter(Name[0])) return false;
  for (Char c : Name)
    if (!letter(c) && !(c >= u'0' && c <= u'9') && c != u'-' && c != u'.' && c != 0xB7) return false;
  return true;
}

String TXmlNode::Text() const {
  if (IsText) return Value;
  String s;
  for (const TXmlNode& c : Children) s += c.Text();
  return s;
}

namespace {

bool Blank(std::string_view s) {
  for (char c : s)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
  return true;
}

bool AsciiNameStart(char C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '_'; }
bool AsciiNameChar(char C) { return AsciiNameStart(C) || (C >= '0' && C <= '9') || C == '-' || C == '.'; }

// A whole document's bytes and its element names, in huge-page blocks when large: a large
// document's buffers are written once, and fresh small pages cost more than the writing.
using TBytes = std::vector<uint8_t, TLargeBlockAllocator<uint8_t>>;
using TNames = std::vector<std::string_view, TLargeBlockAllocator<std::string_view>>;

// libxml2 keeps every element name in a table that stops growing at a few thousand slots, so
// a document of hundreds of thousands of distinct names (a wide grid's FIELD0, FIELD1, ...)
// parses in time that grows with the square of its size. A plain document is therefore handed
// to the parser with every element named "e", its own names kept aside (in Names, in document
// order, pointing into In). Plain means nothing the renaming could change: UTF-8, ASCII or
// Latin-1 text without a document type declaration, element names of ASCII letters, digits,
// "_", "-" and "." without a prefix, and every end tag matching its start tag. For any other
// document this returns false and the document is parsed as it stands, errors and all.
bool PlainNames(std::string_view In, TBytes& Out, TNames& Names) {
  constexpr auto npos = std::string_view::npos;
  size_t i = In.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  if (In.substr(i, 5) == "<?xml") {
    const size_t end = In.find("?>", i);
    if (end == npos) return false;
    const std::string_view decl = In.substr(i, end - i);
    if (const size_t e = decl.find("encoding"); e != npos) {
      const size_t q = decl.find_first_of("\"'", e);
      const size_t q2 = q == npos ? npos : decl.find(decl[q], q + 1);
      if (q2 == npos) return false;
      std::string enc(decl.substr(q + 1, q2 - q - 1));
      for (char& c : enc) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (enc != "utf-8" && enc != "us-ascii" && enc != "iso-8859-1") return false;
    }
  } else if (i < In.size() && In[i] != '<' && In[i] != ' ' && In[i] != '\t' && In[i] != '\r' && In[i] != '\n') {
    return false;  // UTF-16 or another encoding whose markup is not ASCII
  }
  Out.clear();
  Out.reserve(In.size());
  Names.clear();
  Names.reserve(static_cast<size_t>(std::count(In.begin(), In.end(), '<')));
  std::vector<size_t> open;  // the open elements, as indices into Names
  size_t copied = 0;
  auto skipTo = [&](size_t From, std::string_view Mark) {
    const size_t at = In.find(Mark, From);
    return at == npos ? npos : at + Mark.size();
  };
  for (size_t lt; (lt = In.find('<', i)) != npos;) {
    const std::string_view at = In.substr(lt);
    if (at.substr(0, 4) == "<!--") i = skipTo(lt + 4, "-->");
    else if (at.substr(0, 9) == "<![CDATA[") i = skipTo(lt + 9, "]]>");
    else if (at.substr(0, 2) == "<?") i = skipTo(lt + 2, "?>");
    else if (at.substr(0, 2) == "<!") return false;  // a document type declaration
    else {
      const bool endTag = at.substr(0, 2) == "</";
      const size_t n0 = lt + (endTag ? 2 : 1);
      size_t n1 = n0;
      if (n1 >= In.size() || !AsciiNameStart(In[n1])) return false;
      while (n1 < In.size() && AsciiNameChar(In[n1])) ++n1;
      if (n1 >= In.size() || (In[n1] != '>' && In[n1] != '/' && In[n1] != ' ' && In[n1] != '\t' && In[n1] != '\r' && In[n1] != '\n'))
        return false;
      const std::string_view name = In.substr(n0, n1 - n0);
      Out.insert(Out.end(), In.begin() + static_cast<std::ptrdiff_t>(copied), In.begin() + static_cast<std::ptrdiff_t>(n0));
      Out.push_back('e');
      copied = n1;
      size_t k = n1;
      if (endTag) {
        if (open.empty() || Names[open.back()] != name) return false;
        open.pop_back();
        k = In.find('>', n1);
        if (k == npos) return false;
      } else {
        Names.push_back(name);
        // The rest of the start tag; a quoted value may hold '>' and '/'.
        for (; k < In.size() && In[k] != '>'; ++k) {
          if (In[k] == '<') return false;
          if (In[k] == '"' || In[k] == '\'') {
            k = In.find(In[k], k + 1);
            if (k == npos) return false;
          }
        }
        if (k >= In.size()) return false;
        if (In[k - 1] != '/') open.push_back(Names.size() - 1);
      }
      i = k + 1;
    }
    if (i == npos) return false;
  }
  if (!open.empty()) return false;
  Out.insert(Out.end(), In.begin() + static_cast<std::ptrdiff_t>(copied), In.end());
  return true;
}

// A name as the document writes it, in UTF-8: with its prefix, if it has one.
std::string QualifiedName(const xmlChar* Prefix, const xmlChar* Local) {
  std::string name = Prefix ? std::string(reinterpret_cast<const char*>(Prefix)) + ":" : std::string();
  return name += reinterpret_cast<const char*>(Local);
}

// libxml2 checks each attribute of an element against all the others before it, so one element
// of a few hundred thousand attributes takes minutes to parse. No grid row needs so many; a
// document with an element of more is refused before it is parsed.
constexpr size_t kMaxAttributes = 8192;

// The most attributes (their "=" outside quoted values) any start tag of the document holds.
size_t MostAttributes(std::string_view In) {
  constexpr auto npos = std::string_view::npos;
  size_t most = 0;
  for (size_t i = 0, lt; (lt = In.find('<', i)) != npos;) {
    const std::string_view at = In.substr(lt);
    auto skip = [&](std::string_view Mark, size_t From) {
      const size_t e = In.find(Mark, From);
      return e == npos ? In.size() : e + Mark.size();
    };
    if (at.substr(0, 4) == "<!--") i = skip("-->", lt + 4);
    else if (at.substr(0, 9) == "<![CDATA[") i = skip("]]>", lt + 9);
    else if (at.substr(0, 2) == "<?") i = skip("?>", lt + 2);
    else {
      size_t k = lt + 1, count = 0;
      for (; k < In.size() && In[k] != '>'; ++k) {
        if (In[k] == '"' || In[k] == '\'') {
          k = In.find(In[k], k + 1);
          if (k == npos) return most;
        } else if (In[k] == '=') {
          ++count;
        }
      }
      most = std::max(most, count);
      i = k;
    }
  }
  return most;
}

// Appends the document's elements and texts to a TXmlItems as they are met. Neighbouring text
// and CDATA pieces under one element make one text. A piece of blanks only between elements
// (the layout of the document) is dropped; blanks that are all an element holds, or that
// stand beside other text, are its text.
class TItemsWriter {
public:
  explicit TItemsWriter(TXmlItems& Out, const TNames* Names) : FOut(Out), FNames(Names) {}

  // An element, named Name unless the document's own names were kept aside (see PlainNames).
  void Start(std::string_view Name) {
    FBlanks.clear();
    const uint32_t at = Index();
    if (!FOpen.empty()) Below(at);
    TXmlItems::TItem& it = FOut.Items.emplace_back();
    it.Name = Id(FNames && FNext < FNames->size() ? (*FNames)[FNext++] : Name);
    it.Attrs = static_cast<uint32_t>(FOut.Attributes.size());
    FOpen.push_back({at, kNone});
  }
  // An attribute of the element just started.
  void Attribute(std::string_view Name, std::string_view Value) {
    TXmlItems::TAttribute& a = FOut.Attributes.emplace_back();
    a.Name = Id(Name);
    a.Value = static_cast<uint32_t>(FOut.Chars.size());
    a.Length = Append(Value);
    ++FOut.Items[FOpen.back().Item].AttrCount;
  }
  void End() {
    if (FOpen.empty()) return;
    if (!FBlanks.empty() && FOut.Items[FOpen.back().Item].Children == 0) AddText(FBlanks);
    FBlanks.clear();
    FOut.Items[FOpen.back().Item].End = Index();
    FOpen.pop_back();
  }
  void Text(std::string_view T) {
    if (FOpen.empty() || T.empty()) return;
    const uint32_t last = FOpen.back().Last;
    const bool afterText = last != kNone && FOut.Items[last].IsText;
    // Blanks wait for what follows them: an element drops them, text or the element's end keeps them.
    if (!afterText && Blank(T)) {
      FBlanks.append(T);
      return;
    }
    if (!FBlanks.empty()) {
      FBlanks.append(T);
      AddText(FBlanks);
      FBlanks.clear();
      return;
    }
    AddText(T);
  }

private:
  void AddText(std::string_view T) {
    // The element's last child is a text: its characters are the last ones kept, so this piece
    // follows them directly.
    if (const uint32_t last = FOpen.back().Last; last != kNone && FOut.Items[last].IsText) {
      FOut.Items[last].Length += Append(T);
      return;
    }
    const uint32_t at = Index();
    Below(at);
    TXmlItems::TItem& it = FOut.Items.emplace_back();
    it.IsText = true;
    it.End = at + 1;
    it.Text = static_cast<uint32_t>(FOut.Chars.size());
    it.Length = Append(T);
  }

  static constexpr uint32_t kNone = UINT32_MAX;
  struct TOpen {
    uint32_t Item, Last;  // the element, and its last child so far
  };

  uint32_t Index() const {
    if (FOut.Items.size() >= kNone - 1) throw std::bad_alloc();
    return static_cast<uint32_t>(FOut.Items.size());
  }
  // Item At becomes the newest child of the open element.
  void Below(uint32_t At) {
    ++FOut.Items[FOpen.back().Item].Children;
    FOpen.back().Last = At;
  }
  // The number of a name, a new one for a name not met before. Names sit in an open-addressed
  // table of slots holding a number and its name's hash: a document of a million distinct
  // names (a wide record's fields) costs a few bytes and about one cache miss a name.
  uint32_t Id(std::string_view Name) {
    const uint64_t hash = std::hash<std::string_view>{}(Name);
    const uint64_t tag = hash >> 32;
    for (size_t mask = FSlots.size() - 1, i = hash & mask;; i = (i + 1) & mask) {
      const uint64_t slot = FSlots[i];
      if (slot == 0) break;
      const uint32_t id = static_cast<uint32_t>(slot) - 1;
      if (slot >> 32 == tag && Key(id) == Name) return id;
    }
    const auto id = static_cast<uint32_t>(FOut.Names.size());
    FKeyAt.push_back(FKeys.size());
    FKeys.insert(FKeys.end(), Name.begin(), Name.end());
    FKeyAt.push_back(FKeys.size());
    FHashes.push_back(hash);
    FOut.Names.push_back(FromUtf8(Name));
    if (2 * FOut.Names.size() > FSlots.size()) Rehash();
    else Place(id);
    return id;
  }
  std::string_view Key(uint32_t Id) const {
    return {FKeys.data() + FKeyAt[2 * Id], FKeyAt[2 * Id + 1] - FKeyAt[2 * Id]};
  }
  void Place(uint32_t Id) {
    const uint64_t hash = FHashes[Id];
    size_t mask = FSlots.size() - 1, i = hash & mask;
    while (FSlots[i] != 0) i = (i + 1) & mask;
    FSlots[i] = (hash >> 32 << 32) | (uint64_t(Id) + 1);
  }
  // Twice the slots, every name placed again.
  void Rehash() {
    FSlots.assign(2 * FSlots.size(), 0);
    for (uint32_t id = 0; id < FOut.Names.size(); ++id) Place(id);
  }
  // The UTF-8 text appended to the characters; its length there.
  uint32_t Append(std::string_view T) {
    const String s = FromUtf8(T);
    if (FOut.Chars.size() + s.size() >= kNone) throw std::bad_alloc();
    FOut.Chars.insert(FOut.Chars.end(), s.begin(), s.end());
    return static_cast<uint32_t>(s.size());
  }

  TXmlItems& FOut;
  const TNames* FNames;
  size_t FNext = 0;
  std::vector<TOpen> FOpen;
  std::string FBlanks;  // blanks met in the innermost open element, not yet placed
  std::vector<uint64_t, TLargeBlockAllocator<uint64_t>> FSlots = std::vector<uint64_t, TLargeBlockAllocator<uint64_t>>(64);
  std::vector<char, TLargeBlockAllocator<char>> FKeys;           // the names' bytes, one after another
  std::vector<size_t, TLargeBlockAllocator<size_t>> FKeyAt;      // each name's start and end in FKeys
  std::vector<uint64_t, TLargeBlockAllocator<uint64_t>> FHashes;  // each name's hash
};

// libxml2's tree of the element Src into W.
void Convert(xmlNode* Src, TItemsWriter& W) {
  W.Start(QualifiedName(Src->ns ? Src->ns->prefix : nullptr, Src->name));
  for (xmlAttr* a = Src->properties; a; a = a->next) {
    xmlChar* v = xmlNodeListGetString(Src->doc, a->children, 1);
    const std::string value = v ? reinterpret_cast<const char*>(v) : "";
    xmlFree(v);
    W.Attribute(QualifiedName(a->ns ? a->ns->prefix : nullptr, a->name), value);
  }
  for (xmlNode* c = Src->children; c; c = c->next) {
    if (c->type == XML_ELEMENT_NODE) Convert(c, W);
    else if (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE)
      W.Text(c->content ? reinterpret_cast<const char*>(c->content) : "");
  }
  W.End();
}

// Builds the document's items as the parser reads them, the same items Convert makes of
// libxml2's tree, without that tree: a large document is held once, not twice. A document
// with a document type declaration stops the build (its entities are the tree's to resolve)
// and is read through the tree instead.
class TXmlBuilder {
public:
  TXmlBuilder(TXmlItems& Out, const TNames* Names) : FWriter(Out, Names) {}
  bool HasRoot = false, Typed = false, NoMemory = false;

  static void Install(xmlSAXHandler& H) {
    xmlSAXVersion(&H, 2);
    H.startDocument = nullptr;
    H.endDocument = nullptr;
    H.startElementNs = StartElement;
    H.endElementNs = EndElement;
    H.characters = H.ignorableWhitespace = Characters;
    H.cdataBlock = CData;
    H.comment = Comment;
    H.processingInstruction = Instruction;
    H.internalSubset = Subset;
    H.externalSubset = Subset;
    H.reference = Reference;
  }

private:
  TItemsWriter FWriter;
  int FDepth = 0;     // elements open
  std::string FText;  // the text node being read (the parser may hand it over in pieces)

  static TXmlBuilder& Of(void* Ctx) { return *static_cast<TXmlBuilder*>(static_cast<xmlParserCtxt*>(Ctx)->_private); }
  // Runs a step; running out of memory stops the parser.
  template <class F>
  static void Guarded(void* Ctx, F Step) {
    try {
      Step(Of(Ctx));
    } catch (...) {
      Of(Ctx).NoMemory = true;
      xmlStopParser(static_cast<xmlParserCtxt*>(Ctx));
    }
  }

  void EndText() {
    if (FText.empty()) return;
    FWriter.Text(FText);
    FText.clear();
  }

  static void StartElement(void* Ctx, const xmlChar* Local, const xmlChar* Prefix, const xmlChar*, int, const xmlChar**,
                           int Count, int, const xmlChar** Attrs) {
    Guarded(Ctx, [&](TXmlBuilder& B) {
      B.EndText();
      // The document element is the first; one after it makes the document not well formed.
      if (B.FDepth == 0 && B.HasRoot) return;
      B.HasRoot = true;
      ++B.FDepth;
      B.FWriter.Start(QualifiedName(Prefix, Local));
      for (int i = 0; i < Count; ++i) {
        const xmlChar** a = Attrs + 5 * i;
        B.FWriter.Attribute(QualifiedName(a[1], a[0]), AttributeValue(a[3], a[4]));
      }
    });
  }
  static void EndElement(void* Ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
    Guarded(Ctx, [](TXmlBuilder& B) {
      B.EndText();
      if (B.FDepth == 0) return;
      --B.FDepth;
      B.FWriter.End();
    });
  }
  static void Characters(void* Ctx, const xmlChar* Ch, int Len) {
    Guarded(Ctx, [&](TXmlBuilder& B) {
      // The tree refuses a text node grown past the parser's text limit as out of memory.
      if (!B.FText.empty() && B.FText.size() + static_cast<size_t>(Len) > XML_MAX_TEXT_LENGTH) throw std::bad_alloc();
      B.FText.append(reinterpret_cast<const char*>(Ch), static_cast<size_t>(Len));
    });
  }
  static void CData(void* Ctx, const xmlChar* Value, int Len) {
    Guarded(Ctx, [&](TXmlBuilder& B) {
      B.EndText();
      B.FWriter.Text(std::string_view(reinterpret_cast<const char*>(Value), static_cast<size_t>(Len)));
    });
  }
  static void Comment(void* Ctx, const xmlChar*) {
    Guarded(Ctx, [](TXmlBuilder& B) { B.EndText(); });
  }
  static void Instruction(void* Ctx, const xmlChar*, const xmlChar*) {
    Guarded(Ctx, [](TXmlBuilder& B) { B.EndText(); });
  }
  static void Subset(void* Ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
    Of(Ctx).Typed = true;
    xmlStopParser(static_cast<xmlParserCtxt*>(Ctx));
  }
  static void Reference(void* Ctx, const xmlChar*) {
    Of(Ctx).Typed = true;
    xmlStopParser(static_cast<xmlParserCtxt*>(Ctx));
  }

  // An attribute value as the parser hands it over: a value it had to rewrite keeps each "&"
  // as the reference "&#38;" (the tree turns it back into the character).
  static std::string AttributeValue(const xmlChar* Value, const xmlChar* End) {
    std::string v(reinterpret_cast<const char*>(Value), static_cast<size_t>(End - Value));
    for (size_t at = 0; (at = v.find("&#38;", at)) != std::string::npos; ++at) v.replace(at, 5, "&");
    return v;
  }
};

// Item I of Items and everything below it as a tree.
void ToTree(const TXmlItems& Items, size_t I, TXmlNode& Out) {
  const TXmlItems::TItem& it = Items.Items[I];
  if (it.IsText) {
    Out.IsText = true;
    Out.Value = String(Items.TextOf(it));
    return;
  }
  Out.Name = Items.Names[it.Name];
  Out.Attributes.reserve(it.AttrCount);
  for (uint32_t a = it.Attrs; a < it.Attrs + it.AttrCount; ++a) {
    const TXmlItems::TAttribute& at = Items.Attributes[a];
    Out.Attributes.emplace_back(Items.Names[at.Name], String(Items.Value(at)));
  }
  Out.Children.resize(it.Children);
  for (size_t c = I + 1, k = 0; k < it.Children; c = Items.Items[c].End, ++k) ToTree(Items, c, Out.Children[k]);
}

}  // namespace

String TXmlItems::Text(size_t I) const {
  const TItem& it = Items[I];
  if (it.IsText) return String(TextOf(it));
  // Most often an element holds one text: that is the whole of it.
  if (it.Children == 1 && Items[I + 1].IsText) return String(TextOf(Items[I + 1]));
  String s;
  for (size_t k = I + 1; k < it.End; ++k)
    if (Items[k].IsText) s += TextOf(Items[k]);
  return s;
}

TXmlItems LoadXmlItems(const String& FileName) {
  // A folder is no file either: the read below says so.
  if (!FileExists(FileName) && !DirectoryExists(FileName)) throw EExchangeError(u"XML file not found: " + FileName);
  TBytes file;
  try {
    ReadFileBytes(FileName, int64_t(1) << 30, file);
  } catch (const Exception& e) {
    throw EExchangeError(u"Cannot read XML file " + FileName + u": " + e.Message());
  }
  const std::string_view bytes(reinterpret_cast<const char*>(file.data()), file.size());
  if (MostAttributes(bytes) > kMaxAttributes)
    throw EExchangeError(u"Cannot read XML file " + FileName + u": an element holds more than " + IntToStr(int(kMaxAttributes)) +
                         u" attributes");
  TBytes plain;
  TNames names;
  const bool renamed = PlainNames(bytes, plain, names);
  const std::string_view text = renamed ? std::string_view(reinterpret_cast<const char*>(plain.data()), plain.size()) : bytes;
  // Room for every item at once, so that a large document's items are not moved as they grow:
  // each element and each text but the last follows a "<", and a text's characters take no
  // more units than its bytes (memory set aside but never written costs nothing). Room that
  // cannot be had is only a hint refused: the items then grow as they come.
  TXmlItems items;
  try {
    const size_t marks = static_cast<size_t>(std::count(text.begin(), text.end(), '<'));
    items.Items.reserve(std::min<size_t>(2 * marks + 1, UINT32_MAX));
    items.Chars.reserve(std::min<size_t>(text.size(), UINT32_MAX));
  } catch (const std::bad_alloc&) {
  }
  const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
  const String noMemory = u"Cannot read XML file " + FileName + u": out of memory";
  auto parseError = [&](int Code, int Line) {
    if (Code == 0) Code = XML_ERR_DOCUMENT_EMPTY;
    return EXmlParseError(u"XMLDOM Parsing error " + IntToStr(Code) + u" on line " + IntToStr(Line) + u" (" + FileName + u")",
                          Code, Line);
  };
  // The parser's own buffers report running out of memory only to the thread's last error.
  auto outOfMemory = [](int Code) {
    const xmlError* last = xmlGetLastError();
    return Code == XML_ERR_NO_MEMORY || (last && last->code == XML_ERR_NO_MEMORY);
  };
  // Read straight into the items; a document with a type declaration (or an empty one, which
  // this context cannot take) is read through the tree below.
  if (xmlParserCtxt* ctxt = text.empty() ? nullptr : xmlCreateMemoryParserCtxt(text.data(), static_cast<int>(text.size()))) {
    TXmlBuilder builder(items, renamed ? &names : nullptr);
    TXmlBuilder::Install(*ctxt->sax);
    ctxt->_private = &builder;
    xmlCtxtUseOptions(ctxt, options);
    xmlResetLastError();
    xmlParseDocument(ctxt);
    const int code = ctxt->lastError.code, line = ctxt->lastError.line;
    const bool wellFormed = ctxt->wellFormed;
    xmlFreeParserCtxt(ctxt);
    if (!builder.Typed) {
      if (builder.NoMemory || outOfMemory(code)) throw EExchangeError(noMemory);
      if (!wellFormed || !builder.HasRoot) throw parseError(code, line);
      return items;
    }
  }
  xmlParserCtxt* ctxt = xmlNewParserCtxt();
  if (!ctxt) throw EExchangeError(noMemory);
  xmlResetLastError();
  xmlDoc* doc = xmlCtxtReadMemory(ctxt, text.data(), static_cast<int>(text.size()), nullptr, nullptr, options);
  const int code = ctxt->lastError.code, line = ctxt->lastError.line;
  xmlFreeParserCtxt(ctxt);
  TXmlDocPtr owner(doc);
  if (outOfMemory(code)) throw EExchangeError(noMemory);
  if (!doc || !xmlDocGetRootElement(doc)) throw parseError(code, line);
  // Whatever the stopped build had made is started again.
  items.Items.clear();
  items.Attributes.clear();
  items.Names.clear();
  items.Chars.clear();
  TItemsWriter writer(items, renamed ? &names : nullptr);
  Convert(xmlDocGetRootElement(doc), writer);
  return items;
}

TXmlNode LoadXmlDocument(const String& FileName) {
  const TXmlItems items = LoadXmlItems(FileName);
  TXmlNode root;
  ToTree(items, 0, root);
  return root;
}
namespace detail {

std::string Utf8(const String& S) { return StringToUTF8(S); }
String FromUtf8(std::string_view S) { return UTF8ToString(S); }

std::string LowerExt(const String& FileName) {
  std::string e = Utf8(ExtractFileExt(FileName));
  for (char& c : e) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return e;
}

void CheckFileToRead(const String& What, const String& FileName) {
  struct stat st {};
  if (FileName.empty() || ::stat(Utf8(FileName).c_str(), &st) != 0) Fail(What, FileName, "the file does not exist");
  // A FIFO or a folder is refused at once, in the words every reader uses.
  if (!S_ISREG(st.st_mode)) Fail(What, FileName, "It is not a regular file.");
}

void Fail(const String& What, const String& FileName, const std::string& Reason) {
  throw EExchangeError(What + u" " + FileName + (Reason.empty() ? String() : u": " + FromUtf8(Reason)));
}

std::string XmlText(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 8);
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t len = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    if (i + len > s.size()) break;
    char32_t cp = c;
    if (len == 2) cp = ((c & 0x1F) << 6) | (s[i + 1] & 0x3F);
    if (len == 3) cp = ((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F);
    if (len == 4) cp = ((c & 0x07) << 18) | ((s[i + 1] & 0x3F) << 12) | ((s[i + 2] & 0x3F) << 6) | (s[i + 3] & 0x3F);
    if (IsXmlChar(cp)) {
      switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out.append(s.substr(i, len));
      }
    }
    i += len;
  }
  return out;
}

std::string XmlText(const String& S) { return XmlText(std::string_view(Utf8(S))); }

std::string OdfText(std::string_view Utf8Line) {
  const std::string x = XmlText(Utf8Line);
  std::string out;
  out.reserve(x.size() + 8);
  for (size_t i = 0; i < x.size();) {
    if (x[i] == '\t') {
      out += "<text:tab/>";
      ++i;
      continue;
    }
    if (x[i] != ' ') {
      out.push_back(x[i++]);
      continue;
    }
    size_t run = x.find_first_not_of(' ', i);
    if (run == std::string::npos) run = x.size();
    size_t n = run - i;
    const bool between = i > 0 && x[i - 1] != '\t' && run < x.size() && x[run] != '\t';
    if (between) {
      out.push_back(' ');
      --n;
    }
    // Readers take at most 1024 spaces from one element.
    for (; n > 0; n -= std::min<size_t>(n, 1024))
      out += n == 1 ? std::string("<text:s/>") : "<text:s text:c=\"" + std::to_string(std::min<size_t>(n, 1024)) + "\"/>";
    i = run;
  }
  return out;
}

// ---- zip

TZipArchive::TZipArchive(const String& FileName, TMode Mode, const String& What) : FFileName(FileName), FWhat(What) {
  if (Mode != zmCreate) CheckFileToRead(FWhat, FileName);
  zip_error_t e;
  zip_error_init(&e);
  if (Mode == zmRead) {
    int err = 0;
    FZip = zip_open(Utf8(FileName).c_str(), ZIP_RDONLY, &err);
    if (!FZip) zip_error_init_with_code(&e, err);
  } else {
    // A change is made in memory: Commit writes the whole archive as a replacing save does.
    std::string bytes;
    if (Mode == zmChange) {
      try {
        bytes = ReadFileBytes(FileName, int64_t(1) << 31);
      } catch (const Exception& x) {
        zip_error_fini(&e);
        Fail(Utf8(x.Message()));
      }
    }
    // The source owns a copy made with malloc: libzip frees the bytes it started from once it
    // has written the new archive, whoever was to own them.
    void* copy = bytes.empty() ? nullptr : std::malloc(bytes.size());
    if (!bytes.empty() && !copy) {
      zip_error_fini(&e);
      throw std::bad_alloc();
    }
    if (copy) std::memcpy(copy, bytes.data(), bytes.size());
    FSource = zip_source_buffer_create(copy, bytes.size(), 1, &e);
    if (!FSource) std::free(copy);
    if (FSource) {
      FZip = zip_open_from_source(FSource, Mode == zmCreate ? ZIP_CREATE | ZIP_TRUNCATE : 0, &e);
      if (!FZip) {
        zip_source_free(FSource);
        FSource = nullptr;
      }
    }
  }
  if (!FZip) {
    std::string why = zip_error_strerror(&e);
    zip_error_fini(&e);
    Fail(why);
  }
  zip_error_fini(&e);
  // The source outlives the archive's close, which writes the new archive into it.
  if (FSource) zip_source_keep(FSource);
}

TZipArchive::~TZipArchive() {
  if (FZip) zip_discard(FZip);
  if (FSource) zip_source_free(FSource);
}

void TZipArchive::Fail(const std::string& Reason) { detail::Fail(FWhat, FFileName, Reason); }

bool TZipArchive::Has(const std::string& Name) { return zip_name_locate(FZip, Name.c_str(), 0) >= 0; }

std::string TZipArchive::Read(const std::string& Name) {
  constexpr zip_uint64_t kMaxEntry = zip_uint64_t(256) << 20, kRatioFrom = zip_uint64_t(1) << 20, kMaxRatio = 200;
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat(FZip, Name.c_str(), 0, &st) != 0) Fail(Name + " is missing");
  if (!(st.valid & ZIP_STAT_SIZE) || st.size > kMaxEntry) Fail(Name + " is too large");
  if ((st.valid & ZIP_STAT_COMP_SIZE) && st.size > kRatioFrom && st.size / std::max<zip_uint64_t>(1, st.comp_size) > kMaxRatio)
    Fail(Name + " is packed beyond any real document");
  zip_file_t* f = zip_fopen(FZip, Name.c_str(), 0);
  if (!f) Fail(Name + ": " + zip_strerror(FZip));
  std::string data(static_cast<size_t>(st.size), '\0');
  zip_int64_t got = data.empty() ? 0 : zip_fread(f, data.data(), data.size());
  char extra;
  bool more = zip_fread(f, &extra, 1) > 0;
  std::string why = got < 0 ? zip_file_strerror(f) : std::string();
  zip_fclose(f);
  if (got < 0 || static_cast<zip_uint64_t>(got) != st.size || more) Fail(Name + " is damaged" + (why.empty() ? "" : ": " + why));
  return data;
}

void TZipArchive::Put(const std::string& Name, std::string Data, bool Store) {
  FBuffers.push_back(std::move(Data));
  const std::string& b = FBuffers.back();
  zip_source_t* src = zip_source_buffer(FZip, b.data(), b.size(), 0);
  if (!src) Fail(zip_strerror(FZip));
  zip_int64_t idx = zip_file_add(FZip, Name.c_str(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
  if (idx < 0) {
    zip_source_free(src);
    Fail(zip_strerror(FZip));
  }
  zip_set_file_compression(FZip, static_cast<zip_uint64_t>(idx), Store ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
}

void TZipArchive::Commit() {
  if (zip_close(FZip) != 0) {
    std::string why = zip_strerror(FZip);
    Fail("cannot be written: " + why);
  }
  FZip = nullptr;
  FBuffers.clear();
  if (!FSource) return;
  // The new archive's bytes, from the source libzip wrote them into.
  std::string bytes;
  if (zip_source_open(FSource) != 0) Fail("cannot be written: " + std::string(zip_error_strerror(zip_source_error(FSource))));
  char block[65536];
  for (zip_int64_t n; (n = zip_source_read(FSource, block, sizeof block)) != 0;) {
    if (n < 0) {
      const std::string why = zip_error_strerror(zip_source_error(FSource));
      zip_source_close(FSource);
      Fail("cannot be written: " + why);
    }
    bytes.append(block, static_cast<size_t>(n));
  }
  zip_source_close(FSource);
  zip_source_free(FSource);
  FSource = nullptr;
  try {
    SaveFileReplacing(FFileName, bytes.data(), bytes.size());
  } catch (const EFReplaceError& x) {
    throw EExchangeError(x.Message());
  }
}

void WriteOdfPackage(const String& FileName, const std::string& MimeType, const std::string& Content, const String& What) {
  std::string manifest =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<manifest:manifest "
      "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" manifest:version=\"1.2\">"
      "<manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.2\" manifest:media-type=\"" + MimeType + "\"/>"
      "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/></manifest:manifest>";
  TZipArchive zip(FileName, TZipArchive::zmCreate, What);
  zip.Put("mimetype", MimeType, true);
  zip.Put("META-INF/manifest.xml", manifest);
  zip.Put("content.xml", Content);
  zip.Commit();
}

// ---- XML

TXmlDocPtr ParseXml(const std::string& Bytes, const String& What, const String& FileName, const std::string& Part) {
  const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
  xmlDoc* d = xmlReadMemory(Bytes.data(), static_cast<int>(Bytes.size()), nullptr, nullptr, options);
  if (!d || !xmlDocGetRootElement(d)) {
    if (d) xmlFreeDoc(d);
    detail::Fail(What, FileName, Part + " is damaged");
  }
  return TXmlDocPtr(d);
}

std::string SerializeXml(xmlDoc* Doc) {
  xmlChar* mem = nullptr;
  int size = 0;
  xmlDocDumpMemoryEnc(Doc, &mem, &size, "UTF-8");
  std::string s(reinterpret_cast<const char*>(mem), static_cast<size_t>(size));
  xmlFree(mem);
  return s;
}

std::string Attr(xmlNode* N, const char* LocalName) {
  for (xmlAttr* a = N->properties; a; a = a->next) {
    if (std::strcmp(reinterpret_cast<const char*>(a->name), LocalName) != 0) continue;
    xmlChar* v = xmlNodeListGetString(N->doc, a->children, 1);
    std::string s = v ? reinterpret_cast<const char*>(v) : "";
    xmlFree(v);
    return s;
  }
  return {};
}

bool HasAttr(xmlNode* N, const char* LocalName) {
  for (xmlAttr* a = N->properties; a; a = a->next)
    if (std::strcmp(reinterpret_cast<const char*>(a->name), LocalName) == 0) return true;
  return false;
}

bool IsElement(xmlNode* N, const char* LocalName) {
  return N && N->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(N->name), LocalName) == 0;
}

xmlNode* Child(xmlNode* Parent, const char* LocalName) {
  for (xmlNode* c = Parent ? Parent->children : nullptr; c; c = c->next)
    if (IsElement(c, LocalName)) return c;
  return nullptr;
}

xmlNode* Descendant(xmlNode* Parent, const char* LocalName) {
  for (xmlNode* c = Parent ? Parent->children : nullptr; c; c = c->next) {
    if (IsElement(c, LocalName)) return c;
    if (xmlNode* d = Descendant(c, LocalName)) return d;
  }
  return nullptr;
}

std::string NodeText(xmlNode* N) {
  std::string s;
  for (xmlNode* c = N ? N->children : nullptr; c; c = c->next) {
    if (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) {
      if (c->content) s += reinterpret_cast<const char*>(c->content);
    } else if (c->type == XML_ELEMENT_NODE) {
      s += NodeText(c);
    }
  }
  return s;
}

void InsertFragment(xmlDoc* Doc, xmlNode* Parent, xmlNode* After, xmlNode* Before, const std::string& Namespaces,
                    const std::string& Fragment, const String& What, const String& FileName) {
  std::string text = "<wrap" + Namespaces + ">" + Fragment + "</wrap>";
  TXmlDocPtr frag = ParseXml(text, What, FileName, "the new content");
  xmlNode* at = After;
  for (xmlNode* c = xmlDocGetRootElement(frag.get())->children; c; c = c->next) {
    if (c->type != XML_ELEMENT_NODE) continue;
    xmlNode* copy = xmlDocCopyNode(c, Doc, 1);
    if (!copy) detail::Fail(What, FileName, "out of memory");
    if (at) at = xmlAddNextSibling(at, copy);
    else if (Before) xmlAddPrevSibling(Before, copy);
    else xmlAddChild(Parent, copy);
    xmlReconciliateNs(Doc, copy);
  }
}

namespace {

// The number as NumberText writes it, into Buf; its length.
size_t FormatNumber(double V, char (&Buf)[64]) {
  if (std::isfinite(V) && V == std::trunc(V) && std::fabs(V) < 1e15)
    return static_cast<size_t>(std::to_chars(Buf, Buf + sizeof Buf, static_cast<long long>(V)).ptr - Buf);
  return static_cast<size_t>(std::to_chars(Buf, Buf + sizeof Buf, V, std::chars_format::general, 15).ptr - Buf);
}

}  // namespace

std::string NumberText(double V) {
  char buf[64];
  return std::string(buf, FormatNumber(V, buf));
}

bool PlainNumber(const String& S, double& V) {
  size_t i = 0, n = S.size();
  if (n == 0 || n > 24) return false;
  if (S[0] == u'-') ++i;
  size_t digits = i;
  while (i < n && S[i] >= u'0' && S[i] <= u'9') ++i;
  size_t intLen = i - digits;
  if (intLen == 0 || (intLen > 1 && S[digits] == u'0')) return false;
  if (i < n && S[i] == u'.') {
    size_t f = ++i;
    while (i < n && S[i] >= u'0' && S[i] <= u'9') ++i;
    if (i == f || S[i - 1] == u'0') return false;  // "1." and "1.50" would not come back the same
  }
  if (i < n && (S[i] == u'E' || S[i] == u'e')) return false;
  if (i != n || intLen > 15) return false;
  // Only "-", digits and "." from here: the text as ASCII, read and written back on the stack
  // (a sheet's every cell passes here).
  char a[24], back[64];
  for (size_t k = 0; k < n; ++k) a[k] = static_cast<char>(S[k]);
  auto r = std::from_chars(a, a + n, V);
  return r.ec == std::errc() && r.ptr == a + n && FormatNumber(V, back) == n && std::memcmp(a, back, n) == 0;
}

}  // namespace detail
}  // namespace exchange
