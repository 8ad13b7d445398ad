// The HTML export's readers: any bytes as the file appended to and as the header and footer
// files are read and the page written, or refused with an error. The first byte picks the
// options, the rest is the file.
#include "fuzz/GridFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StartGridApp();
  if (size < 1 || size > 65536) return 0;
  const uint8_t options = data[0];
  auto grid = FuzzGrid();
  grid->SetColCount(3);
  grid->SetRowCount(3);
  grid->SetCells(1, 1, u"a<b>&amp;");
  grid->SetCells(2, 2, u"\u65e5\u672c");
  const String in = FuzzFile("in.html", data + 1, size - 1);
  THTMLSettings* hs = grid->HTMLSettings();
  hs->SetXHTML(options & 1);
  if (options & 2) hs->SetHeaderFile(in);
  if (options & 4) hs->SetFooterFile(in);
  hs->SetConvertSpecialChars(options & 8);
  try {
    if (options & 16) grid->AppendToHTML(in, false, options & 32);
    else grid->SaveToHTML(FuzzFolder().FileS("out.html"), false, options & 32);
  } catch (const Exception&) {
  }
  return 0;
}
