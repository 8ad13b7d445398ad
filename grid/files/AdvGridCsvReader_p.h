#pragma once
// Private to the grid: the record reader of delimited text, shared by the CSV files and the
// clipboard's tab-separated text.

#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/System.h"

// Reads the records of a delimited text one after the other. A field that begins with a double
// quote runs to the quote that pairs it (two quotes inside stand for one), line breaks and
// delimiters included; text between that quote and the next delimiter is dropped. Any other
// field runs to the next delimiter or line break. A record ends at a line break (CR LF, LF or
// CR) outside quotes; a quoted field left open runs to the end of the text. The text is UTF-16,
// or UTF-8 bytes split at the same ASCII characters (each field decoded on its own then gives
// what the decoded whole would).
// With PlainWhenUnpaired (pasted text, which may be any program's prose) a field whose quote
// pairs with none, or whose pairing quote is not followed by the delimiter or the record's end,
// is read as written, quote included, like a field that begins with no quote.
template <class TChar>
class TCsvReader {
public:
  using TText = std::basic_string_view<TChar>;
  using TField = std::basic_string<TChar>;
  TCsvReader(TText Text, Char D, bool PlainWhenUnpaired = false) : FText(Text), FD(D), FPlainWhenUnpaired(PlainWhenUnpaired) {}
  bool AtEnd() const { return FPos >= FText.size(); }
  size_t Position() const { return FPos; }
  // Whether the record read last was ended by a line break (not by the end of the text).
  bool EndedByLineBreak() const { return FEndedByBreak; }
  // The fields of the next record; an empty line gives one empty field.
  void Next(std::vector<TField>& Fields) {
    // The strings Fields holds are written over, so that their room serves record after record.
    size_t used = 0;
    FEndedByBreak = false;
    const size_t n = FText.size();
    for (;;) {
      if (used == Fields.size()) Fields.emplace_back();
      TField& field = Fields[used++];
      field.clear();
      bool open = false;
      if (FPos < n && FText[FPos] == kQuote && (!FPlainWhenUnpaired || PairedAt(FPos))) {
        ++FPos;
        open = true;
        while (FPos < n) {
          const TChar c = FText[FPos++];
          if (c != kQuote) {
            field.push_back(c);
          } else if (FPos < n && FText[FPos] == kQuote) {
            field.push_back(kQuote);
            ++FPos;
          } else {
            open = false;
            break;
          }
        }
        // An open field at the end of the text does not keep the text's final line break.
        if (open && !field.empty() && field.back() == kLF) field.pop_back();
        if (open && !field.empty() && field.back() == kCR) field.pop_back();
        while (FPos < n && !IsDelimiter(FText[FPos]) && FText[FPos] != kCR && FText[FPos] != kLF) ++FPos;
      } else {
        const size_t start = FPos;
        while (FPos < n && !IsDelimiter(FText[FPos]) && FText[FPos] != kCR && FText[FPos] != kLF) ++FPos;
        field.assign(FText.data() + start, FPos - start);
      }
      if (FPos < n && IsDelimiter(FText[FPos])) {
        ++FPos;
        continue;
      }
      if (FPos < n && FText[FPos] == kCR) {
        ++FPos;
        if (FPos < n && FText[FPos] == kLF) ++FPos;
        FEndedByBreak = true;
      } else if (FPos < n && FText[FPos] == kLF) {
        ++FPos;
        FEndedByBreak = true;
      }
      Fields.resize(used);
      return;
    }
  }

private:
  static constexpr TChar kCR = 13, kLF = 10, kQuote = '"';
  bool IsDelimiter(TChar c) const { return FD != 0 && Char(c) == FD; }
  // Whether the quote at Start pairs with a later one that the delimiter, a line break or the
  // end of the text follows. The scan stops at the first single quote, so each field is looked
  // through once.
  bool PairedAt(size_t Start) const {
    const size_t n = FText.size();
    for (size_t i = Start + 1; i < n; ++i) {
      if (FText[i] != kQuote) continue;
      if (i + 1 < n && FText[i + 1] == kQuote) {
        ++i;
        continue;
      }
      return i + 1 == n || IsDelimiter(FText[i + 1]) || FText[i + 1] == kCR || FText[i + 1] == kLF;
    }
    return false;
  }
  TText FText;
  Char FD;
  bool FPlainWhenUnpaired;
  bool FEndedByBreak = false;
  size_t FPos = 0;
};
