// Graph data files saved and loaded through the air monitor's menu and the file dialogs:
// the exact text written, read back by an independent INI reader, and every unusable file
// refused whole with one message.
#include <signal.h>
#include <sys/resource.h>

#include <cerrno>

#include <algorithm>
#include <string>
#include <vector>

#include "MainWindowFixture.h"
#include "testing/MetafileTestSupport.h"

namespace graph_files_test {

const std::string CRLF = "\r\n";

// Concatenates S Count times, so Repeat("8C", 3) gives "8C8C8C"; a Count of zero or less gives an
// empty string.
std::string Repeat(const std::string& S, int Count) {
  std::string r;
  for (int i = 0; i < Count; ++i) r += S;
  return r;
}

// Writes beyond Bytes bytes fail in this process, as on a full disk.
class DiskFull {
public:
  // Only the soft limit changes, to Bytes, and the hard limit is kept from old_. SIGXFSZ is
  // ignored first so that a write past the limit fails with EFBIG, the cause the failed-save test
  // looks for, instead of ending the test process.
  explicit DiskFull(rlim_t Bytes) {
    ::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &old_);
    rlimit l = old_;
    l.rlim_cur = Bytes;
    ::setrlimit(RLIMIT_FSIZE, &l);
  }
  // Puts back the limits read in the constructor, so only code run inside the object's scope
  // writes under the lowered limit.
  ~DiskFull() { ::setrlimit(RLIMIT_FSIZE, &old_); }

private:
  rlimit old_{};
};

// What a load may change: the page, the model row, the ranges, the fields and the levels.
struct Shown {
  // The page in front on PageControl2, either the frequency page or the time page.
  TTabSheet* Page;
  uint8_t State;
  int Row;
  int32_t MinCh, MaxCh, TimeMin, TimeMax, ScanStart, ScanEnd;
  String Edit3, Edit4, Edit5, Start, End, Channel, LastFolder;
  std::array<int32_t, ChannelSlots> Levels, Peaks;
  std::array<int32_t, SampleSlots> Samples;
  // Defaulted equality compares every member, so one == shows whether a refused load changed
  // anything this struct holds.
  bool operator==(const Shown&) const = default;
};

// Helpers that drive the air monitor the way the operator does. Each test calls ToAirMonitor
// first, because the Menu shortcut is typed into Memo2 on that page.
class GraphFiles : public MainWindowTest {
protected:
  // Connected, on the air monitor's frequency page (or time page), with fixed field texts.
  void ToAirMonitor(bool TimePage = false) {
    StartConnected();
    M()->Show();
    ProcessPendingEvents();
    // Moves from the control page to the air monitor page, where PageControl2 shows the frequency
    // page first.
    M()->PageControl1->SelectNextPage(true);
    ProcessPendingEvents();
    if (TimePage) {
      // The next page of PageControl2 is the time page, and showing it switches MonitorState to
      // msTimeDomain.
      M()->PageControl2->SelectNextPage(true);
      ProcessPendingEvents();
    }
    ASSERT_EQ(M()->Link.MonitorState, TimePage ? msTimeDomain : msFrequencyDomain);
    // Fixed texts give every save a known [User Text] section. Edit5 gives the proposed file name,
    // as in graph1.AMF.
    M()->Edit3->SetText(u"memo");
    M()->Edit4->SetText(u"2024/01/02 03:04:05");
    M()->Edit5->SetText(u"graph1");
  }
  // The context menu's shortcut, typed on the air monitor page.
  void Menu(Word Key) {
    // Ctrl+S saves and Ctrl+L loads. ProcessPendingEvents lets the dialogs queued with OnNextModal
    // run before the caller checks the results.
    SimulateKeyStroke(M()->Memo2, Key, {ssCtrl});
    ProcessPendingEvents();
  }
  // The next file dialog is answered with Name; View gets what it showed.
  void AnswerWith(const String& Name, TFileDialogView* View = nullptr) {
    // The handler answers only the next modal window, which has to be the file dialog. View is
    // captured as a pointer, so it must outlive that dialog.
    OnNextModal([Name, View](const String&) {
      if (View) *View = ActiveFileDialog();
      AnswerFileDialog(Name);
    });
  }
  // Takes a snapshot in Shown's member order of everything a load may change; tests compare one
  // taken before a load with one taken after.
  Shown Now() const {
    TMainForm* m = M();
    return {m->PageControl2->ActivePage(), m->Link.MonitorState, m->ComboBox5->ItemIndex(), CurrentModel.MinCh,
            CurrentModel.MaxCh, m->TimeMin, m->TimeMax, m->ScanStart, m->ScanEnd, m->Edit3->Text(), m->Edit4->Text(),
            m->Edit5->Text(), m->ComboBox2->Text(), m->ComboBox3->Text(), m->ComboBox4->Text(), m->LastFolder,
            m->Levels, m->Peaks, m->Samples};
  }
  // Reads one key with the crudini tool instead of the application's INI code, so the written file
  // is checked by an independent reader. A nonzero exit status fails the test and reports the
  // section and key.
  std::string Crudini(const std::string& File, const std::string& Section, const std::string& Key) {
    int status = 0;
    std::string out = mftest::Run("crudini --get '" + File + "' '" + Section + "' '" + Key + "'", &status);
    EXPECT_EQ(status, 0) << Section << " " << Key;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
  }
};

// A frequency-domain file of model row 0 (channels 1 to 10) with the given level texts.
std::string FreqFile(const std::string& Value, const std::string& Peak = Repeat("8C", 10),
                     const std::string& Status = "Mode=FreqMode\r\nMinCh=1\r\nMaxCh=10\r\nStartCh=3\r\nEndCh=5\r\n",
                     const std::string& Number = "0") {
  // Builds a file in the layout the application writes: CRLF line ends and a blank line after each
  // section. Each hex pair in Value is a level with its sign removed, so "5F" is -95 and "8C" is
  // -140. Status is pasted in whole, so an empty Status leaves no Mode key.
  return "[Model Name]\r\nName=Main\r\nNumber=" + Number + "\r\n\r\n[User Text]\r\nText1=loaded memo\r\nText2=loaded date\r\n\r\n" +
         "[Status]\r\n" + Status + "\r\n[RSSI Level]\r\nValue=" + Value + "\r\nPeakValue=" + Peak + "\r\n\r\n";
}

std::string TimeFile(const std::string& Status, const std::string& Value) {
  // Same layout for a time graph, without a PeakValue key. Value holds one pair for each point
  // from MinTm to MaxTm, both ends included.
  return "[Model Name]\r\nName=Main\r\nNumber=0\r\n\r\n[User Text]\r\nText1=t1\r\nText2=t2\r\n\r\n[Status]\r\n" + Status +
         "\r\n[RSSI Level]\r\nValue=" + Value + "\r\n\r\n";
}

TEST_F(GraphFiles, FrequencyGraphIsWrittenAsTheTableSaysAndReadsBackElsewhere) {
  ToAirMonitor();
  // Level -95 is written as "5F" in the first pair and peak -60 as "3C" in the tenth pair; the
  // untouched slots hold -140 and are written as "8C".
  M()->Levels[1] = -95;
  M()->Peaks[10] = -60;
  TFileDialogView view;
  std::string file = Dir.File("graph1.AMF");
  AnswerWith(Dir.FileS("graph1.AMF"), &view);
  Menu('S');

  // The dialog's filter, the proposed name built from Edit5 plus the frequency extension, and a
  // start folder equal to the executable's folder before any save.
  EXPECT_EQ(view.Filter, u"AirMonitor files (*.AMF)");
  EXPECT_EQ(view.FileName, u"graph1.AMF");
  EXPECT_EQ(IncludeTrailingPathDelimiter(view.Folder), ExtractFilePath(ExeName()));
  // These are the exact bytes, so key order, CRLF line ends and the blank line after each section
  // are all checked.
  const std::string expected = "[Model Name]\r\nName=Main\r\nNumber=0\r\n\r\n"
                               "[User Text]\r\nText1=memo\r\nText2=2024/01/02 03:04:05\r\n\r\n"
                               "[Status]\r\nMode=FreqMode\r\nMinCh=1\r\nMaxCh=10\r\nStartCh=1\r\nEndCh=10\r\n\r\n"
                               "[RSSI Level]\r\nValue=5F8C8C8C8C8C8C8C8C8C\r\nPeakValue=8C8C8C8C8C8C8C8C8C3C\r\n\r\n";
  EXPECT_EQ(Dir.Read("graph1.AMF"), expected);
  EXPECT_EQ(Crudini(file, "RSSI Level", "Value"), "5F8C8C8C8C8C8C8C8C8C");
  EXPECT_EQ(Crudini(file, "Model Name", "Number"), "0");
  EXPECT_EQ(Crudini(file, "User Text", "Text2"), "2024/01/02 03:04:05");
  // A successful save remembers the chosen folder, and the next dialog opens in it.
  EXPECT_EQ(M()->LastFolder, ExtractFilePath(Dir.FileS("graph1.AMF")));

  // The next dialog starts in that folder.
  AnswerWith(Dir.FileS("graph2.AMF"), &view);
  Menu('S');
  EXPECT_EQ(IncludeTrailingPathDelimiter(view.Folder), ExtractFilePath(Dir.FileS("x")));
}

TEST_F(GraphFiles, LevelsOutsideTwoDigitsAreClampedSoLaterValuesKeepTheirPlaces) {
  ToAirMonitor();
  M()->Levels[1] = -300;  // a stale reply value far below the floor
  M()->Levels[2] = 5;     // above 0 dBm
  M()->Levels[3] = -255;
  AnswerWith(Dir.FileS("c.AMF"));
  Menu('S');
  // Each level is clamped before it is written: -300 and -255 give "FF" and +5 gives "00". Every
  // pair stays two digits wide, so channels 4 to 10 keep their positions.
  EXPECT_EQ(Crudini(Dir.File("c.AMF"), "RSSI Level", "Value"), "FF00FF" + Repeat("8C", 7));
}

TEST_F(GraphFiles, TimeGraphOf30PointsWrites31Values) {
  ToAirMonitor(true);
  // The spinner's 30 points mean points 0 to 30, which is 31 values.
  ASSERT_EQ(M()->AbNumSpin3->ValueAsInt(), 30);
  M()->Samples[0] = -100;
  M()->Samples[30] = -41;
  TFileDialogView view;
  AnswerWith(Dir.FileS("t.AMT"), &view);
  Menu('S');
  EXPECT_EQ(view.Filter, u"AirMonitor files (*.AMT)");
  // The proposed name comes from Edit5 and the time extension, not from the name the dialog is
  // later answered with.
  EXPECT_EQ(view.FileName, u"graph1.AMT");
  std::string file = Dir.File("t.AMT");
  EXPECT_EQ(Crudini(file, "Status", "Mode"), "TimeMode");
  EXPECT_EQ(Crudini(file, "Status", "MinTm"), "0");
  EXPECT_EQ(Crudini(file, "Status", "MaxTm"), "30");
  EXPECT_EQ(Crudini(file, "Status", "Channel"), "1");
  // Point 0 holds -100 as "64", then come 29 pairs of "8C", and point 30 holds -41 as "29".
  EXPECT_EQ(Crudini(file, "RSSI Level", "Value"), "64" + Repeat("8C", 29) + "29");
  EXPECT_NE(Dir.Read("t.AMT").find("[Status]\r\nMode=TimeMode\r\nMinTm=0\r\nMaxTm=30\r\nChannel=1\r\n\r\n[RSSI Level]"),
            std::string::npos);
}

TEST_F(GraphFiles, SavingOverAFileKeepsItsOtherSectionsAndKeys) {
  ToAirMonitor();
  // An existing file with a foreign section and an extra Status key. Its Mode says TimeMode, so
  // any overwrite of that key is visible.
  Dir.Write("old.AMF", "[Notes]\r\nWho=me\r\n[Status]\r\nExtra=1\r\nMode=TimeMode\r\n");
  // The file dialog's handler queues an answer for the overwrite question, which is the next modal
  // window to appear.
  OnNextModal([&](const String&) {
    OnNextModal([](const String&) { PressModalButton(u"Yes"); });  // the overwrite question
    AnswerFileDialog(Dir.FileS("old.AMF"));
  });
  Menu('S');
  std::string file = Dir.File("old.AMF");
  // The save updates keys in place instead of replacing the file: foreign keys survive and the
  // known keys are rewritten.
  EXPECT_EQ(Crudini(file, "Notes", "Who"), "me");
  EXPECT_EQ(Crudini(file, "Status", "Extra"), "1");
  EXPECT_EQ(Crudini(file, "Status", "Mode"), "FreqMode");
  EXPECT_EQ(Crudini(file, "RSSI Level", "PeakValue"), Repeat("8C", 10));
}

TEST_F(GraphFiles, AFailedSaveIsReportedAndLeavesTheOldFileWhole) {
  ToAirMonitor();
  // The 4000-byte padding makes the rewritten file, which keeps the Pad section, larger than the
  // 1024-byte limit below, so the save has to fail.
  const std::string old = FreqFile(Repeat("64", 10)) + "[Pad]\r\nText=" + std::string(4000, 'x') + "\r\n";
  Dir.Write("full.AMF", old);
  String lastFolder = M()->LastFolder;
  OnNextModal([&](const String&) {
    OnNextModal([](const String&) { PressModalButton(u"Yes"); });
    AnswerFileDialog(Dir.FileS("full.AMF"));
  });
  {
    // The limit holds only while the save runs; it is lifted before the checks read the file.
    DiskFull full(1024);
    Menu('S');
  }
  // One message that names the file and the cause (the write went past what the disk takes).
  ASSERT_FALSE(Modals->Texts.empty());
  const String shown = Modals->Texts.back();
  // The message has to begin with the fixed save-failure heading followed by CRLF; rfind at
  // position 0 is a starts-with test.
  EXPECT_EQ(shown.rfind(u"ｸﾞﾗﾌﾃﾞｰﾀを保存できません。\r\n", 0), 0u) << StringToUTF8(shown);
  EXPECT_NE(shown.find(Dir.FileS("full.AMF")), String::npos) << StringToUTF8(shown);
  // EFBIG is the error a write past RLIMIT_FSIZE returns once SIGXFSZ is ignored.
  EXPECT_NE(shown.find(SysErrorMessage(EFBIG)), String::npos) << StringToUTF8(shown);
  // The old bytes are intact and LastFolder is unchanged, so a failed save neither damages the
  // file nor counts as a save.
  EXPECT_EQ(Dir.Read("full.AMF"), old);
  EXPECT_EQ(M()->LastFolder, lastFolder);
  // Nothing is left beside it.
  std::vector<std::string> files;
  for (auto& e : std::filesystem::directory_iterator(Dir.Path())) files.push_back(e.path().filename().string());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"full.AMF", "tool.ini"}));
}

TEST_F(GraphFiles, AFrequencyFileLoadedOnTheTimePageShowsTheFrequencyGraph) {
  ToAirMonitor(true);
  M()->Levels[7] = -50;  // levels outside the file's range keep their values
  // The file starts with a comment line and holds level -95 on channel 1 and peak -60 on channel
  // 10. FreqFile's default status gives a scan range of 3 to 5.
  Dir.Write("f.AMF", "; a comment\r\n" + FreqFile("5F" + Repeat("8C", 9), Repeat("8C", 9) + "3C"));
  AnswerWith(Dir.FileS("f.AMF"));
  Menu('L');

  // Loading a frequency file while the time page is in front switches to the frequency page and
  // the frequency monitor state.
  EXPECT_EQ(M()->PageControl2->ActivePage(), M()->TabSheet5);
  EXPECT_EQ(M()->Link.MonitorState, msFrequencyDomain);
  EXPECT_FALSE(M()->AbColBitBtn15->Checked());
  EXPECT_EQ(M()->Levels[1], -95);
  EXPECT_EQ(M()->Series1->YValue(1), -95);
  EXPECT_EQ(M()->Peaks[10], -60);
  EXPECT_EQ(M()->Series3->YValue(10), -60);
  // Channel 2 reads "8C" in the file, so -140 replaces whatever value it held before.
  EXPECT_EQ(M()->Levels[2], -140);
  // Edit5 takes the file name without its folder or extension.
  EXPECT_EQ(M()->Edit5->Text(), u"f");
  EXPECT_EQ(M()->Edit3->Text(), u"loaded memo");
  EXPECT_EQ(M()->Edit4->Text(), u"loaded date");
  // StartCh and EndCh fill both the scan boxes and ScanStart and ScanEnd.
  EXPECT_EQ(M()->ComboBox2->Text(), u"3");
  EXPECT_EQ(M()->ComboBox3->Text(), u"5");
  EXPECT_EQ(M()->ScanStart, 3);
  EXPECT_EQ(M()->ScanEnd, 5);
  TStrings* title = M()->Chart1->Title()->Text();
  ASSERT_EQ(title->Count(), 3);
  EXPECT_EQ(title->Get(0), u"< Air monitor >   Model name: RCV910X    426MHz    Filename: f    Date: loaded date");
  EXPECT_EQ(title->Get(1), u"User Memo: loaded memo");
  EXPECT_EQ(M()->LastFolder, ExtractFilePath(Dir.FileS("f.AMF")));
  // Written back normalised: the comment is gone.
  EXPECT_EQ(Dir.Read("f.AMF"), FreqFile("5F" + Repeat("8C", 9), Repeat("8C", 9) + "3C"));

  // The memo button writes "File name:".
  Click(M()->SpeedButton6);
  // Only the label in the first title line changes, from "Filename:" to "File name:".
  EXPECT_EQ(title->Get(0), u"< Air monitor >   Model name: RCV910X    426MHz    File name: f    Date: loaded date");
}

TEST_F(GraphFiles, ATimeFileSetsThePointsTheChannelAndTheSamples) {
  ToAirMonitor();
  // MaxTm 20 with 21 pairs: -100 at point 0 and -41 at point 20.
  Dir.Write("t.AMT", TimeFile("Mode=TimeMode\r\nMinTm=0\r\nMaxTm=20\r\nChannel=6\r\n", "64" + Repeat("8C", 19) + "29"));
  AnswerWith(Dir.FileS("t.AMT"));
  Menu('L');
  EXPECT_EQ(M()->PageControl2->ActivePage(), M()->TabSheet6);
  EXPECT_EQ(M()->Link.MonitorState, msTimeDomain);
  EXPECT_EQ(M()->TimeMax, 20);
  // The spinner follows the number of points in the file.
  EXPECT_EQ(M()->AbNumSpin3->ValueAsInt(), 20);
  EXPECT_EQ(M()->ComboBox4->Text(), u"6");
  EXPECT_EQ(M()->Samples[0], -100);
  EXPECT_EQ(M()->Samples[20], -41);
  EXPECT_EQ(M()->AreaSeries1->YValue(20), -41);
  // The third title line shows the loaded channel 6 and its frequency.
  EXPECT_EQ(M()->Chart2->Title()->Text()->Get(2), u"Channel: 6ch  /  Freq.: 426.0875MHz  /  Level:  dBm");
}

// Whatever a channel box held when the graph was saved (emptied to type another channel, a
// channel outside the model), the file loads: its levels come back and the box as it was.
TEST_F(GraphFiles, AGraphSavedWithAChannelBoxHoldingNoChannelLoadsBack) {
  ToAirMonitor();
  M()->LastFolder = ExtractFilePath(Dir.FileS("x"));
  struct Case {
    bool TimePage;
    const char* Text;
  } cases[] = {{false, ""}, {false, "0"}, {true, ""}, {true, "11"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.TimePage ? "time " : "frequency ") + c.Text);
    if (c.TimePage) {
      // Goes to the time page directly, because it may already be in front from the previous case.
      M()->PageControl2->SetActivePage(M()->TabSheet6);
      M()->PageControl2Change(M()->PageControl2);
    }
    TComboBox* box = c.TimePage ? M()->ComboBox4 : M()->ComboBox2;
    // The marker -70 is set in both arrays, so whichever page the case uses has a known value at
    // index 2 to save.
    M()->Levels[2] = M()->Samples[2] = -70;
    // Typed as the operator does: all of it selected, erased, the new text typed.
    SimulateKeyStroke(box, 'A', {ssCtrl});
    SimulateKeyStroke(box, VK_BACK);
    SimulateTyping(box, UTF8ToString(c.Text));
    ProcessPendingEvents();
    ASSERT_EQ(box->Text(), UTF8ToString(c.Text));
    // Each case uses its own file, for example "own11.AMT", or "own.AMF" for the empty text.
    const std::string name = std::string("own") + c.Text + (c.TimePage ? ".AMT" : ".AMF");
    AnswerWith(Dir.FileS(name));
    Menu('S');
    // Both are reset, to LevelFloor and to channel 5, so the load has to restore the level and the
    // box text.
    M()->Levels[2] = M()->Samples[2] = LevelFloor;
    box->SetText(u"5");
    const size_t texts = Modals->Texts.size();
    AnswerWith(Dir.FileS(name));
    Menu('L');
    // Only the file dialog is added: the load shows no error for a box that held no channel.
    EXPECT_EQ(Modals->Texts.size(), texts + 1) << StringToUTF8(Modals->Texts.back());
    EXPECT_EQ(c.TimePage ? M()->Samples[2] : M()->Levels[2], -70);
    EXPECT_EQ(box->Text(), UTF8ToString(c.Text));
    if (!c.TimePage) {  // the scan's range takes the model's end where the box names none
      EXPECT_EQ(M()->ScanStart, 1);
      EXPECT_EQ(M()->ScanEnd, 10);
    }
  }
}

TEST_F(GraphFiles, AFileWithoutModeChangesTheFieldsAndTheRowButNoPageOrRange) {
  ToAirMonitor();
  Shown before = Now();
  // An empty Status means no Mode, MinCh or MaxCh keys, and Number 1 selects the second row of the
  // model list.
  Dir.Write("n.AMF", FreqFile("5F" + Repeat("8C", 9), Repeat("8C", 10), "", "1"));
  AnswerWith(Dir.FileS("n.AMF"));
  Menu('L');
  Shown after = Now();
  // Without Mode, the page, the model's range and the start box stay as they were.
  EXPECT_EQ(after.Page, before.Page);
  EXPECT_EQ(after.MinCh, before.MinCh);
  EXPECT_EQ(after.MaxCh, before.MaxCh);
  EXPECT_EQ(after.Start, before.Start);
  EXPECT_EQ(after.Row, 1);
  EXPECT_EQ(after.Edit3, u"loaded memo");
  EXPECT_EQ(after.Levels[1], -95);  // read for the page in front, over its range
}

TEST_F(GraphFiles, AnUnusableFileGivesOneMessageNamingItAndChangesNothing) {
  ToAirMonitor();
  M()->Levels[4] = -77;
  const std::string value10 = Repeat("8C", 10);
  const std::string good = FreqFile(value10);
  std::string binary;
  // 4096 bytes cycling through all 256 byte values, which is not INI text.
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>(i * 37 % 256);
  // A well-formed file that runs past 5 MB because of one long key.
  std::string huge = FreqFile(value10) + "[Pad]\r\nText=" + std::string(5 * 1024 * 1024, 'a') + "\r\n";
  struct Case {
    const char* Name;
    std::string Bytes;
  } cases[] = {
      {"short value", FreqFile("5F8C")},
      {"missing value", "[Status]\r\nMode=FreqMode\r\nMinCh=1\r\nMaxCh=10\r\nStartCh=1\r\nEndCh=10\r\n"},
      {"no hex digits", FreqFile("ZZ" + Repeat("8C", 9))},
      {"short peaks", FreqFile(value10, "8C")},
      {"min above max", FreqFile(value10, value10, "Mode=FreqMode\r\nMinCh=5\r\nMaxCh=4\r\nStartCh=5\r\nEndCh=5\r\n")},
      {"max channel 128", FreqFile(value10, value10, "Mode=FreqMode\r\nMinCh=1\r\nMaxCh=128\r\nStartCh=1\r\nEndCh=2\r\n")},
      {"overflowing number",
       FreqFile(value10, value10, "Mode=FreqMode\r\nMinCh=1\r\nMaxCh=99999999999999999999\r\nStartCh=1\r\nEndCh=2\r\n")},
      {"number past the list", FreqFile(value10, value10, "Mode=FreqMode\r\nMinCh=1\r\nMaxCh=10\r\nStartCh=1\r\nEndCh=2\r\n", "2")},
      {"number -2", FreqFile(value10, value10, "Mode=FreqMode\r\nMinCh=1\r\nMaxCh=10\r\nStartCh=1\r\nEndCh=2\r\n", "-2")},
      {"number not a number", FreqFile(value10, value10, "Mode=FreqMode\r\nMinCh=1\r\nMaxCh=10\r\nStartCh=1\r\nEndCh=2\r\n", "one")},
      {"time max 5001", TimeFile("Mode=TimeMode\r\nMinTm=0\r\nMaxTm=5001\r\nChannel=1\r\n", Repeat("8C", 5002))},
      {"time max below the 10 points of the spinner", TimeFile("Mode=TimeMode\r\nMinTm=0\r\nMaxTm=9\r\nChannel=1\r\n", Repeat("8C", 10))},
      {"time min above max", TimeFile("Mode=TimeMode\r\nMinTm=20\r\nMaxTm=10\r\nChannel=1\r\n", Repeat("8C", 30))},
      {"short time value", TimeFile("Mode=TimeMode\r\nMinTm=0\r\nMaxTm=10\r\nChannel=1\r\n", Repeat("8C", 10))},
      {"truncated", good.substr(0, good.find("Value=") + 12)},
      {"not ini", "just some words\r\nand more\r\n"},
      {"binary", binary},
      {"nul bytes", std::string("[Status]\r\nMode=FreqMode\0\0\0\0\r\n", 30)},
      {"5 MB", huge},
  };
  // Each case breaks one rule: a Value or PeakValue shorter than its range ("truncated" keeps 6
  // hex digits, which is three pairs for ten channels), a pair that is not hex, a range that is
  // reversed or out of bounds (MaxCh 128, MaxTm 5001, MaxTm 9 below the spinner's 10), a Number
  // outside the list or not a number, or bytes that are not INI text.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Dir.Write("bad.AMF", c.Bytes);
    Shown before = Now();
    size_t texts = Modals->Texts.size();
    AnswerWith(Dir.FileS("bad.AMF"));
    Menu('L');
    // The file dialog, then one message naming the file.
    ASSERT_EQ(Modals->Texts.size(), texts + 2);
    EXPECT_NE(Modals->Texts.back().find(Dir.FileS("bad.AMF")), String::npos) << StringToUTF8(Modals->Texts.back());
    // The whole snapshot compares equal, so no part of a rejected file was applied.
    EXPECT_TRUE(Now() == before);
    EXPECT_EQ(Dir.Read("bad.AMF"), c.Bytes);  // not written back
  }
}

TEST_F(GraphFiles, AGoodFileThatCannotBeWrittenBackIsStillLoaded) {
  ToAirMonitor();
  // With a comment the normalised text differs, so the write-back really writes.
  const std::string text = "; note\r\n" + FreqFile("5F" + Repeat("8C", 9));
  Dir.Write("ro.AMF", text);
  size_t texts = Modals->Texts.size();
  AnswerWith(Dir.FileS("ro.AMF"));
  {
    // 64 bytes is less than the normalised text, so the write-back fails after the read has
    // already succeeded.
    DiskFull full(64);
    Menu('L');
  }
  EXPECT_EQ(Modals->Texts.size(), texts + 1);  // only the file dialog
  EXPECT_EQ(M()->Levels[1], -95);
  // The failed write-back leaves the original text on disk, comment included.
  EXPECT_EQ(Dir.Read("ro.AMF"), text);
}

TEST_F(GraphFiles, AFileOfNoModelKeepsTheConnectedModelAndThePortButtonStillCloses) {
  ToAirMonitor();
  // Number -1 and a missing Number key both mean the file names no model row.
  for (const std::string number : {"-1", ""}) {
    SCOPED_TRACE(number);
    std::string text = FreqFile(Repeat("8C", 5), Repeat("8C", 5),
                                "Mode=FreqMode\r\nMinCh=20\r\nMaxCh=24\r\nStartCh=21\r\nEndCh=23\r\n", number);
    // Removes "Number=" together with the empty value's CRLF: 7 + 2 = 9 characters.
    if (number.empty()) text.erase(text.find("Number="), 9);
    Dir.Write("none.AMF", text);
    AnswerWith(Dir.FileS("none.AMF"));
    Menu('L');
    // Row 0 stays selected, yet channels 20 to 24 from the file become the current model's range.
    EXPECT_EQ(M()->ComboBox5->ItemIndex(), 0);
    EXPECT_EQ(CurrentModel.MinCh, 20);
    EXPECT_EQ(CurrentModel.MaxCh, 24);
    EXPECT_EQ(M()->ScanStart, 21);
  }
  // Back on the control page the port button closes the port instead of showing the notice.
  M()->PageControl1->SelectNextPage(false);
  ProcessPendingEvents();
  // After such a load, the port button still closes the connection, and Caution1Form is not shown.
  Click(M()->VrDemoButton3);
  EXPECT_FALSE(M()->ComPort1->Connected());
  EXPECT_FALSE(Caution1Form->Visible());
}

TEST_F(GraphFiles, ATimeGraphFromPointTenSavesAndLoadsBackInPlace) {
  ToAirMonitor(true);
  // Points 10 to 40 are 31 pairs, and they land in Samples[10] to Samples[40].
  Dir.Write("a.AMT", TimeFile("Mode=TimeMode\r\nMinTm=10\r\nMaxTm=40\r\nChannel=2\r\n", "64" + Repeat("8C", 29) + "29"));
  AnswerWith(Dir.FileS("a.AMT"));
  Menu('L');
  ASSERT_EQ(M()->Samples[10], -100);
  ASSERT_EQ(M()->Samples[40], -41);
  const auto loaded = M()->Samples;
  AnswerWith(Dir.FileS("b.AMT"));
  Menu('S');
  // The save keeps MinTm at 10 and writes the same 31 pairs, so the graph's offset survives a
  // round trip.
  EXPECT_EQ(Crudini(Dir.File("b.AMT"), "Status", "MinTm"), "10");
  EXPECT_EQ(Crudini(Dir.File("b.AMT"), "RSSI Level", "Value"), "64" + Repeat("8C", 29) + "29");
  // Filling the samples with -140 before the second load shows that the restored values come from
  // the file.
  M()->Samples.fill(-140);
  AnswerWith(Dir.FileS("b.AMT"));
  Menu('L');
  EXPECT_TRUE(M()->Samples == loaded);
}

}  // namespace graph_files_test
