// Wrapping search matches of mini-HTML text in highlight tags and taking them out again.
#include "controls/HtmlText.h"

namespace {

String EscapeBrackets(const String& S) {
  return StringReplace(StringReplace(S, u"<", u"&lt;", {rfReplaceAll}), u">", u"&gt;", {rfReplaceAll});
}

// The index of the first character at or after I that is not part of a tag: an opening tag
// goes after the tags that stand before the match (such as the end of a previous match).
size_t AfterTags(const String& W, size_t I) {
  while (I < W.size() && W[I] == u'<') {
    const size_t E = W.find(u'>', I);
    if (E == String::npos) break;
    I = E + 1;
  }
  return I;
}

}  // namespace

int32_t PosFrom(const String& Sub, const String& S, int32_t Offset, bool CaseSensitive, int32_t& Pos) {
  const String Rest = Copy(S, Offset + 1);
  const int32_t P = CaseSensitive ? ::Pos(Sub, Rest) : ::Pos(AnsiUpperCase(Sub), AnsiUpperCase(Rest));
  Pos = P > 0 ? Offset + P : 0;
  return Pos;
}

String HighlightHtmlText(const String& Text, const String& Search, const String& Tag, bool CaseSensitive) {
  if (Search.empty()) return Text;
  String P = StripHtmlTags(Text);
  String W = Text;
  String S = Search;
  if (Text.find(Search) != String::npos && P.find_first_of(u"<>") != String::npos) {
    P = EscapeBrackets(P);
    W = P;
    S = EscapeBrackets(S);
  }
  int32_t Offset = 0, At = 0;
  while (PosFrom(S, P, Offset, CaseSensitive, At) > 0) {
    // The match covers the visible characters At .. End - 1; the next search starts right
    // after it, so that matches side by side are all found.
    const int32_t End = At + static_cast<int32_t>(S.size());
    Offset = End - 1;
    const int32_t Open = VisibleToTextIndex(W, At);
    if (Open > 0) W.insert(AfterTags(W, static_cast<size_t>(Open) - 1), u"<" + Tag + u">");
    const int32_t Close = VisibleToTextIndex(W, End);
    if (Close > 0) W.insert(static_cast<size_t>(Close) - 1, u"</" + Tag + u">");
  }
  return W;
}

String UnhighlightHtmlText(const String& Text, const String& Tag) {
  const String T = UpperCase(Tag);
  String W = Text;
  while (ReplaceFirstNoCase(u"<" + T + u">", String(), W)) {
  }
  while (ReplaceFirstNoCase(u"</" + T + u">", String(), W)) {
  }
  return StringReplace(StringReplace(W, u"&lt;", u"<", {rfReplaceAll}), u"&gt;", u">", {rfReplaceAll});
}
