// Print settings in an ini file: written as Y/N, ordinals, decimal colours and style bits (read
// back by Python's configparser), read with defaults, strict Y, range checks and OR-ed styles.
#include <gtest/gtest.h>

#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include "grid/AdvGrid.h"
#include "grid/AdvObjPrint.h"
#include "testing/PictureFixtures.h"
#include "testing/FileFaults.h"
#include "testing/TempFolder.h"

namespace {

// Gives the numeric settings distinct values (11 to 15, 101 to 104), so a save or load that swaps
// two keys fails the comparison; Font, HeaderFont and FooterFont are changed, while FixedFont and
// JobName are left alone.
void FillSettings(TPrintSettings* ps) {
  ps->SetColumnSpacing(11);
  ps->SetRowSpacing(12);
  ps->SetTitleSpacing(13);
  ps->SetFixedHeight(14);
  ps->SetFixedWidth(15);
  ps->SetCentered(false);
  ps->SetNoAutoSize(true);
  ps->SetUseFixedHeight(true);
  ps->SetUseFixedWidth(true);
  ps->SetRepeatFixedRows(true);
  ps->SetRepeatFixedCols(true);
  ps->SetUseDisplayFont(true);
  ps->SetUseDefaultOrientation(true);
  ps->SetBorders(pbAroundVertical);
  // Saved as the decimal value BorderColor=1193046, which the configparser check expects.
  ps->SetBorderColor(static_cast<TColor>(0x123456));
  ps->SetBorderStyle(psDot);
  ps->SetDate(ppTopLeft);
  ps->SetPageNr(ppBottomCenter);
  ps->SetTitle(ppTopCenter);
  ps->SetTime(ppBottomRight);
  ps->SetDateFormat(u"yyyy-mm-dd");
  ps->SetTitleText(u"Channels");
  ps->SetFooterSize(101);
  ps->SetHeaderSize(102);
  ps->SetLeftSize(103);
  ps->SetRightSize(104);
  ps->SetFitToPage(fpShrink);
  ps->Font()->SetName(u"Courier New");
  ps->Font()->SetSize(9);
  // Saved as FontColor=255.
  ps->Font()->SetColor(static_cast<TColor>(0x0000FF));
  ps->HeaderFont()->SetName(u"Tahoma");
  ps->HeaderFont()->SetSize(14);
  ps->FooterFont()->SetSize(7);
  ps->SetPageNumSep(u"of");
  ps->SetPageSuffix(u"end");
  ps->SetPagePrefix(u"Page");
  ps->SetOrientation(poLandscape);
  // The trailing line break adds no third line: the load gives back two, "Report" and "Q1".
  ps->TitleLines()->SetText(u"Report\r\nQ1\r\n");
  ps->SetPrintGraphics(true);
}

}  // namespace

TEST(AdvGridPrintSettings, SavedKeysReadByConfigparserAndLoadedBack) {
  TempFolder dir;
  DEreDuzeroVaro a(nullptr);
  FillSettings(a.PrintSettings());
  // The style is saved as the sum of its bits, 5. In the hand-written test fsItalic adds 2, so
  // bold and underline count 1 and 4.
  a.PrintSettings()->HeaderFont()->SetStyle({fsBold, fsUnderline});
  a.SavePrintSettings(dir.FileS("print.ini"), u"Print");

  // optionxform = str keeps the keys' case, and interpolation=None leaves any '%' in a value
  // alone. The script prints the section's key count, then each listed key with its value, one per
  // line.
  std::string out = RunIn(dir, "python3 -c \"import configparser\n"
                               "c = configparser.ConfigParser(interpolation=None)\n"
                               "c.optionxform = str\n"
                               "c.read('print.ini')\n"
                               "s = c['Print']\n"
                               "print(len(s))\n"
                               "for k in ['Centered','NoAutoSize','Borders','BorderColor','BorderStyle','Date','FitToPage',"
                               "'HeaderFontStyle','FontColor','Orientation','TitleLines','PageNumSep','PrintGraphics']:"
                               " print(k + '=' + s[k])\"");
  // 45 is the number of keys the save writes. TitleLines is a single line whose line breaks are
  // written as a backslash and an "n".
  EXPECT_EQ(out,
            "45\nCentered=N\nNoAutoSize=Y\nBorders=6\nBorderColor=1193046\nBorderStyle=2\nDate=1\nFitToPage=2\n"
            "HeaderFontStyle=5\nFontColor=255\nOrientation=1\nTitleLines=Report\\nQ1\\n\nPageNumSep=of\nPrintGraphics=Y\n");

  // JobName and FixedFont are not among the saved keys, and they come back unchanged after the
  // load.
  DEreDuzeroVaro b(nullptr);
  b.PrintSettings()->SetJobName(u"kept");
  b.PrintSettings()->FixedFont()->SetName(u"Kept Font");
  b.LoadPrintSettings(dir.FileS("print.ini"), u"Print");
  TPrintSettings* p = b.PrintSettings();
  EXPECT_EQ(p->ColumnSpacing(), 11);
  EXPECT_EQ(p->RowSpacing(), 12);
  EXPECT_EQ(p->TitleSpacing(), 13);
  EXPECT_EQ(p->FixedHeight(), 14);
  EXPECT_EQ(p->FixedWidth(), 15);
  EXPECT_FALSE(p->Centered());
  EXPECT_TRUE(p->NoAutoSize() && p->UseFixedHeight() && p->UseFixedWidth() && p->RepeatFixedRows() &&
              p->RepeatFixedCols() && p->UseDisplayFont() && p->UseDefaultOrientation() && p->PrintGraphics());
  EXPECT_EQ(p->Borders(), pbAroundVertical);
  EXPECT_EQ(p->BorderColor(), static_cast<TColor>(0x123456));
  EXPECT_EQ(p->BorderStyle(), psDot);
  EXPECT_EQ(p->Date(), ppTopLeft);
  EXPECT_EQ(p->PageNr(), ppBottomCenter);
  EXPECT_EQ(p->Title(), ppTopCenter);
  EXPECT_EQ(p->Time(), ppBottomRight);
  EXPECT_EQ(p->DateFormat(), u"yyyy-mm-dd");
  EXPECT_EQ(p->TitleText(), u"Channels");
  EXPECT_EQ(p->FooterSize(), 101);
  EXPECT_EQ(p->HeaderSize(), 102);
  EXPECT_EQ(p->LeftSize(), 103);
  EXPECT_EQ(p->RightSize(), 104);
  EXPECT_EQ(p->FitToPage(), fpShrink);
  EXPECT_EQ(p->Font()->Name(), u"Courier New");
  EXPECT_EQ(p->Font()->Size(), 9);
  EXPECT_EQ(p->Font()->Color(), static_cast<TColor>(0x0000FF));
  EXPECT_EQ(p->HeaderFont()->Name(), u"Tahoma");
  EXPECT_EQ(p->HeaderFont()->Size(), 14);
  EXPECT_EQ(p->HeaderFont()->Style(), TFontStyles({fsBold, fsUnderline}));
  EXPECT_EQ(p->FooterFont()->Size(), 7);
  EXPECT_EQ(p->PageNumSep(), u"of");
  EXPECT_EQ(p->PageSuffix(), u"end");
  EXPECT_EQ(p->PagePrefix(), u"Page");
  EXPECT_EQ(p->Orientation(), poLandscape);
  // ASSERT stops the test before Get reads past the list if the line count is wrong.
  ASSERT_EQ(p->TitleLines()->Count(), 2);
  EXPECT_EQ(p->TitleLines()->Get(0), u"Report");
  EXPECT_EQ(p->TitleLines()->Get(1), u"Q1");
  EXPECT_EQ(p->JobName(), u"kept");
  EXPECT_EQ(p->FixedFont()->Name(), u"Kept Font");
}

// Each value in the file is wrong in one way. The settings are moved off their defaults first, so
// that "left as it was" can be told apart from "set to the default".
TEST(AdvGridPrintSettings, HandWrittenValuesFollowTheReadingRules) {
  TempFolder dir;
  dir.Write("hand.ini",
            "[P]\nCentered=y\nRepeatFixedRows=Y\nBorders=9\nBorderStyle=-1\nFitToPage=5\nOrientation=2\nDate=7\n"
            "PageNr=6\nTitle=0\nHeaderFontStyle=2\nFontSize=abc\nColumnSpacing=12x\n");
  DEreDuzeroVaro g(nullptr);
  TPrintSettings* p = g.PrintSettings();
  p->SetBorders(pbHorizontal);
  p->SetBorderStyle(psDash);
  p->SetFitToPage(fpGrow);
  p->SetOrientation(poLandscape);
  p->HeaderFont()->SetStyle({fsBold});
  // The section name is "P", the one the file holds.
  g.LoadPrintSettings(dir.FileS("hand.ini"), u"P");
  EXPECT_FALSE(p->Centered());  // only "Y" is true
  EXPECT_TRUE(p->RepeatFixedRows());
  EXPECT_EQ(p->Borders(), pbHorizontal);  // out-of-range ordinals leave the property
  EXPECT_EQ(p->BorderStyle(), psDash);
  EXPECT_EQ(p->FitToPage(), fpGrow);
  EXPECT_EQ(p->Orientation(), poLandscape);
  EXPECT_EQ(p->Date(), ppNone);
  EXPECT_EQ(p->PageNr(), ppBottomCenter);
  EXPECT_EQ(p->HeaderFont()->Style(), TFontStyles({fsBold, fsItalic}));  // bits are added
  EXPECT_EQ(p->Font()->Size(), 10);  // not a number: the default
  // "12x" is not a whole number, so ColumnSpacing gets its default of 20 rather than 12.
  EXPECT_EQ(p->ColumnSpacing(), 20);
  EXPECT_EQ(p->HeaderSize(), 100);  // missing: the default
  EXPECT_EQ(p->Font()->Name(), u"Arial");
  EXPECT_EQ(p->PageNumSep(), u"");
}

// Texts keep their blanks, quotes and backslashes through a save and a load, and title lines
// keep a backslash and "n" of their own apart from their line breaks; files written by hand in
// the plain form read as before.
TEST(AdvGridPrintSettings, TextsComeBackAsTheyWereSaved) {
  TempFolder dir;
  // Covers leading and trailing blanks, a blank-only text, quotes at both ends, a lone quote,
  // backslashes before an "n" and a doubled backslash before an "n".
  const String texts[] = {u" / ", u"Page ", u"  ", u"\"quoted\"", u"\"", u"C:\\new\\", u"a\\\\nb", u"plain"};
  for (const String& t : texts) {
    SCOPED_TRACE(StringToUTF8(t));
    DEreDuzeroVaro a(nullptr);
    TPrintSettings* ps = a.PrintSettings();
    ps->SetPageNumSep(t);
    ps->SetPagePrefix(t);
    ps->SetTitleText(t);
    ps->Font()->SetName(t);
    // Two title lines per text, so the text sits both at the start of the saved value and right
    // after a written line break.
    ps->TitleLines()->Add(t);
    ps->TitleLines()->Add(u"next " + t);
    // Each round writes the same file again.
    a.SavePrintSettings(dir.FileS("texts.ini"), u"P");
    DEreDuzeroVaro b(nullptr);
    b.LoadPrintSettings(dir.FileS("texts.ini"), u"P");
    TPrintSettings* p = b.PrintSettings();
    EXPECT_EQ(p->PageNumSep(), t);
    EXPECT_EQ(p->PagePrefix(), t);
    EXPECT_EQ(p->TitleText(), t);
    EXPECT_EQ(p->Font()->Name(), t);
    // Compared as one text, so the line count and the line breaks must match too.
    EXPECT_EQ(p->TitleLines()->Text(), ps->TitleLines()->Text());
  }
  // In this plain file "\d" is not a line break and stays a backslash, and the unquoted " Page "
  // loses its blanks.
  dir.Write("hand.ini", "[P]\nTitleLines=Report\\nC:\\data\\nQ1\\n\nPagePrefix= Page \n");
  DEreDuzeroVaro g(nullptr);
  g.LoadPrintSettings(dir.FileS("hand.ini"), u"P");
  EXPECT_EQ(g.PrintSettings()->TitleLines()->Text(), u"Report\r\nC:\\data\r\nQ1\r\n");
  EXPECT_EQ(g.PrintSettings()->PagePrefix(), u"Page");
}

TEST(AdvGridPrintSettings, LoadCreatesAMissingFileAndSurvivesOneThatCannotBeWritten) {
  TempFolder dir;
  DEreDuzeroVaro g(nullptr);
  // new.ini does not exist yet: the load writes it and keeps the default LeftSize of 100.
  g.LoadPrintSettings(dir.FileS("new.ini"), u"P");
  EXPECT_EQ(g.PrintSettings()->LeftSize(), 100);
  struct stat st{};
  EXPECT_EQ(stat(dir.File("new.ini").c_str(), &st), 0);

  // A path that cannot be written back (its folder is a file): the load keeps its defaults.
  g.PrintSettings()->SetLeftSize(5);
  // new.ini is now a file, so nothing can be made under it. The load neither throws nor keeps the
  // 5, because the LeftSize key it cannot find reads as its default.
  EXPECT_NO_THROW(g.LoadPrintSettings(dir.FileS("new.ini/p.ini"), u"P"));
  EXPECT_EQ(g.PrintSettings()->LeftSize(), 100);
  // A settings file in a read-only folder (also for root): read, and the failed write-back
  // neither undoes it nor changes the file.
  mkdir(dir.File("ro").c_str(), 0755);
  const std::string kept = "[P]\nLeftSize=7\n";
  dir.Write("ro/p.ini", kept);
  // The file is read-only as well as its folder, so neither can take a write.
  chmod(dir.File("ro/p.ini").c_str(), 0444);
  {
    ReadOnlyScope readOnly(dir, dir.File("ro"));
    EXPECT_NO_THROW(g.LoadPrintSettings(dir.FileS("ro/p.ini"), u"P"));
    // The save says which file it could not write.
    try {
      g.SavePrintSettings(dir.FileS("ro/p.ini"), u"P");
      ADD_FAILURE() << "saved into a read-only folder";
    } catch (const Exception& e) {
      EXPECT_NE(e.Message().find(dir.FileS("ro/p.ini")), String::npos) << StringToUTF8(e.Message());
    }
  }
  // Checked after the scope ends: the 7 read inside it survives the failed save.
  EXPECT_EQ(g.PrintSettings()->LeftSize(), 7);
  EXPECT_EQ(dir.Read("ro/p.ini"), kept);
  // Two folder levels are missing: the save throws rather than creating them.
  EXPECT_THROW(g.SavePrintSettings(dir.FileS("no-folder/x/p.ini"), u"P"), Exception);
}

TEST(AdvGridPrintSettings, DamagedFilesNeverCrashTheLoad) {
  TempFolder dir;
  DEreDuzeroVaro g(nullptr);
  FillSettings(g.PrintSettings());
  g.SavePrintSettings(dir.FileS("good.ini"), u"P");
  const std::string good = dir.Read("good.ini");
  // The fixed seed 21 makes the 40 damaged files the same in every run.
  std::mt19937 rng(21);
  for (int i = 0; i < 40; ++i) {
    std::string bad = good;
    if (i % 2) {
      // Odd rounds cut the file at a random length, which may be 0 and so leave an empty file.
      bad.resize(rng() % bad.size());
    } else {
      // Even rounds overwrite 8 random positions with random bytes, so the size stays that of the
      // good file.
      for (int k = 0; k < 8; ++k) bad[rng() % bad.size()] = static_cast<char>(rng() & 0xFF);
    }
    dir.Write("bad.ini", bad);
    // A load may throw only an Exception whose message names the file; any other exception, or a
    // crash, fails the test.
    try {
      g.LoadPrintSettings(dir.FileS("bad.ini"), u"P");
    } catch (const Exception& e) {
      EXPECT_NE(String(e.Message()).find(u"bad.ini"), String::npos) << i;
    }
  }
}
