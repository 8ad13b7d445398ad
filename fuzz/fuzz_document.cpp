// Documents through the exchange library (built once per kind, DOCUMENT_EXT names the file
// extension): a table is appended to any bytes, or the file is refused with an error; a
// document that took a table takes a second one.
#include "fuzz/GridFuzzSupport.h"

#ifndef DOCUMENT_EXT
#error "DOCUMENT_EXT names the document kind"
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StartGridApp();
  if (size < 1 || size > 262144) return 0;
  // The first byte picks the bookmark, the rest is the document.
  static const char16_t* const kBookmarks[] = {u"", u"mark", u"_Toc1", u"x"};
  const String bookmark = kBookmarks[data[0] & 3];
  const String in = FuzzFile(std::string("in") + DOCUMENT_EXT, data + 1, size - 1);
  auto grid = FuzzGrid();
  grid->SetColCount(3);
  grid->SetRowCount(2);
  grid->SetCells(1, 1, u"a&<b>\r\nc");
  grid->SetCells(2, 1, u"\u65e5\u672c");
  try {
    grid->AppendToDoc(in, bookmark);
  } catch (const Exception&) {
    return 0;
  }
  try {
    grid->AppendToDoc(in, bookmark);
  } catch (const Exception&) {
    __builtin_trap();  // what was written must read
  }
  return 0;
}
