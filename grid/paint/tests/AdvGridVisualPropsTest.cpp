// The visual properties file: its lines in order, a round trip of the look, hand-edited
// values and the failures.
#include <gtest/gtest.h>

#include <cerrno>
#include <sstream>

#include "grid/tests/GridTestSupport.h"
#include "platform/rtl/SysUtils.h"
#include "testing/TempFolder.h"

namespace {

// The file as name=value pairs in order, each line ended by CR LF.
std::vector<std::pair<std::string, std::string>> ParseLines(const std::string& Bytes) {
  std::vector<std::pair<std::string, std::string>> out;
  size_t p = 0;
  while (p < Bytes.size()) {
    size_t e = Bytes.find("\r\n", p);
    EXPECT_NE(e, std::string::npos) << "line without CR LF";
    if (e == std::string::npos) break;
    std::string line = Bytes.substr(p, e - p);
    size_t eq = line.find('=');
    out.emplace_back(line.substr(0, eq), eq == std::string::npos ? "" : line.substr(eq + 1));
    // Step past both bytes of the CR LF; a lone LF does not end a line, so a file written with
    // bare LF fails the check above and stops the parse.
    p = e + 2;
  }
  return out;
}

}  // namespace

TEST(GridVisualProps, WritesEveryItemInOrder) {
  TGridForm f;
  TempFolder tmp;
  DEreDuzeroVaro* g = f.grid;
  g->SetSelectionColor(0x00123456);
  g->Font()->SetStyle(TFontStyles{fsBold, fsItalic});
  g->SetLook(glXP);
  g->SaveVisualProps(tmp.FileS("v.txt"));
  auto lines = ParseLines(tmp.Read("v.txt"));
  // The file holds a fixed number of items, so adding or removing one breaks this count and shifts
  // every index checked below.
  ASSERT_EQ(lines.size(), 69u);
  EXPECT_EQ(lines[0].first, "Color");
  // A colour is written as a dollar sign and eight hex digits, so 0x00123456 becomes "$00123456".
  EXPECT_EQ(lines[2], (std::pair<std::string, std::string>{"SelectionColor", "$00123456"}));
  EXPECT_EQ(lines[14].first, "Font.Color");
  // A style set is written as its members joined by commas, with no spaces.
  EXPECT_EQ(lines[15], (std::pair<std::string, std::string>{"Font.Style", "fsBold,fsItalic"}));
  EXPECT_EQ(lines[8].second == "true" || lines[8].second == "false", true);
  // Look is found by name rather than by index, so this check does not depend on where the item
  // sits among the others.
  auto look = std::find_if(lines.begin(), lines.end(), [](auto& l) { return l.first == "Look"; });
  ASSERT_NE(look, lines.end());
  EXPECT_EQ(look->second, "glXP");
  EXPECT_EQ(lines.back().first, "BackGround.ColorTo");
}

TEST(GridVisualProps, RoundTripAndHandEditedValues) {
  TGridForm f;
  TempFolder tmp;
  DEreDuzeroVaro* g = f.grid;
  g->SetLook(glOffice2007);
  g->Bands()->SetActive(true);
  g->Bands()->SetPrimaryColor(clWindow);
  g->ControlLook()->SetControlStyle(csFlat);
  g->ControlLook()->SetCheckSize(17);
  g->FixedFont()->SetSize(13);
  g->SaveVisualProps(tmp.FileS("v.txt"));

  // Loading into a second, freshly made form shows that the values come from the file alone and
  // not from state left in the first grid.
  TGridForm f2;
  DEreDuzeroVaro* t = f2.grid;
  t->LoadVisualProps(tmp.FileS("v.txt"));
  EXPECT_EQ(t->Look(), glOffice2007);
  EXPECT_TRUE(t->Bands()->Active());
  EXPECT_EQ(t->Bands()->PrimaryColor(), clWindow);
  EXPECT_EQ(t->ControlLook()->ControlStyle(), csFlat);
  EXPECT_EQ(t->ControlLook()->CheckSize(), 17);
  EXPECT_EQ(t->FixedFont()->Size(), 13);
  // The selection colour was never set, so this shows that a default value also survives the trip.
  EXPECT_EQ(t->SelectionColor(), g->SelectionColor());

  // Names in another case, a style in another order, an empty style, a custom look.
  std::string text = tmp.Read("v.txt");
  // Only the first occurrence is replaced, so each search string must be unique in the file.
  auto replace = [&](const std::string& from, const std::string& to) {
    size_t p = text.find(from);
    ASSERT_NE(p, std::string::npos) << from;
    text.replace(p, from.size(), to);
  };
  // The item name and its value are both in another case, so the load must match names and look
  // values without regard to case.
  replace("Look=glOffice2007", "look=glxp");
  // The saved FixedFont.Style is empty, so the inserted text becomes its whole value; it lists the
  // styles in the reverse of their written order.
  replace("FixedFont.Style=", "FixedFont.Style=fsItalic,fsBold");
  tmp.Write("e.txt", text);
  t->LoadVisualProps(tmp.FileS("e.txt"));
  EXPECT_EQ(t->Look(), glXP);
  EXPECT_TRUE(t->FixedFont()->Style().Contains(fsBold));
  EXPECT_TRUE(t->FixedFont()->Style().Contains(fsItalic));
  t->SetLook(glCustom);
  t->SaveVisualProps(tmp.FileS("c.txt"));
  // The search includes the CR LF on both sides, so it passes only if the custom look is written
  // as an empty value.
  EXPECT_NE(tmp.Read("c.txt").find("\r\nLook=\r\n"), std::string::npos);
}

TEST(GridVisualProps, Failures) {
  TGridForm f;
  TempFolder tmp;
  DEreDuzeroVaro* g = f.grid;
  try {
    g->LoadVisualProps(tmp.FileS("none.txt"));
    FAIL();
  } catch (const Exception& e) {
    // The open message gives the path unquoted, then the system text for a missing file.
    EXPECT_EQ(e.Message(), u"Cannot open file " + tmp.FileS("none.txt") + u". " + SysErrorMessage(ENOENT));
  }
  try {
    g->SaveVisualProps(tmp.FileS("no/such/dir.txt"));
    FAIL();
  } catch (const Exception& e) {
    // Unlike the open message, the create message puts the path in double quotes.
    EXPECT_EQ(e.Message(), u"Cannot create file \"" + tmp.FileS("no/such/dir.txt") + u"\". " + SysErrorMessage(ENOENT));
  }
  // A missing integer stops the load; what came before it stays.
  tmp.Write("part.txt", "Color=clRed\r\nFont.Color=clBlue\r\n");
  EXPECT_THROW(g->LoadVisualProps(tmp.FileS("part.txt")), EConvertError);
  // Color was applied before the load failed, so the grid's colour changed even though the load
  // threw.
  EXPECT_EQ(g->Color(), clRed);
}
