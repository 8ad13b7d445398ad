// Wrapping search matches of mini-HTML text in highlight tags and taking them out again.
#include "controls/HtmlText.h"

#include <algorithm>
#include <vector>

namespace {

String EscapeBrackets(const String& S) {
  return StringReplace(StringReplace(S, u"<", u"&lt;", {rfReplaceAll}), u">", u"&gt;", {rfReplaceAll});
}

bool IsEntityNameChar(Char C) {
  return (C >= u'a' && C <= u'z') || (C >= u'A' && C <= u'Z') || (C >= u'0' && C <= u'9') || C == u'#';
}

// Marks the positions of S that lie inside an entity ("&amp;", "&#233;"), after its '&':
// a match that starts or ends there would cut the entity apart.
std::vector<bool> EntityInsides(const String& S) {
  std::vector<bool> Inside;
  for (size_t I = S.find(u'&'); I != String::npos; I = S.find(u'&', I + 1)) {
    size_t E = I + 1;
    while (E < S.size() && IsEntityNameChar(S[E])) ++E;
    if (E == I + 1 || E == S.size() || S[E] != u';') continue;
    if (Inside.empty()) Inside.assign(S.size() + 1, false);
    for (size_t K = I + 1; K <= E; ++K) Inside[K] = true;
  }
  return Inside;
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
  const std::vector<bool> InEntity = EntityInsides(P);
  auto cutsEntity = [&](int32_t I) { return !InEntity.empty() && InEntity[static_cast<size_t>(I)]; };
  const String Open = u"<" + Tag + u">", Close = u"</" + Tag + u">";
  // Where the last closing tag ends: a match right after it opens after it, not inside it.
  size_t Floor = 0;
  int32_t Offset = 0, At = 0;
  while (PosFrom(S, P, Offset, CaseSensitive, At) > 0) {
    // The match covers the visible characters At .. End - 1; the next search starts right
    // after it, so that matches side by side are all found.
    const int32_t End = At + static_cast<int32_t>(S.size());
    if (cutsEntity(At - 1) || cutsEntity(End - 1)) {
      Offset = At;
      continue;
    }
    Offset = End - 1;
    // The opening tag goes before the tags that stand before the match, the closing tag before
    // those after it.
    const int32_t OpenAt = VisibleToTextIndex(W, At);
    if (OpenAt > 0) W.insert(std::max(static_cast<size_t>(OpenAt) - 1, Floor), Open);
    const int32_t CloseAt = VisibleToTextIndex(W, End);
    if (CloseAt > 0) {
      W.insert(static_cast<size_t>(CloseAt) - 1, Close);
      Floor = static_cast<size_t>(CloseAt) - 1 + Close.size();
    }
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
