/*
 * Tests for the style interface: its fixed enum ordinals and constants, how the installed version
 * and theme are read from registry keys under kOffice, and the theme notifier with its registry
 * watch thread. Each fixture test runs in a fresh TempConfigFolder, so registry writes stay in a
 * per-test store, and table-driven cases also wipe it with ClearStore between rows. The notifier
 * tests get the notifier for an owner form through GetThemeNotifier and register window handles.
 * They then write a theme from a separate thread and wait for the notifier's event and the posted
 * WM_OFFICETHEMECHANGE messages to be logged. TRegMonitorThread is also driven directly: set FKey,
 * FFilter and FWnd, call Start, then WaitArmed before any write, and Stop at the end.
 */
#include <gtest/gtest.h>

#include <thread>

#include "controls/AdvStyleIF.h"
#include "platform/rtl/RegistryNotify.h"
#include "platform/ui/Forms.h"
#include "platform/win/WinUser.h"
#include "testing/ConfigFolder.h"
#include "testing/TestSupport.h"

namespace {

// Prefix of every key the tests write; a version subkey such as "12.0" or "14.0" is appended, then
// "\\Common" or "\\Common\\General".
const String kOffice = u"Software\\Microsoft\\Office\\";

// The registry store in a fresh configuration folder for each test.
class AdvStyleIFTest : public ::testing::Test {
protected:
  // A failed ASSERT inside a void helper returns only from the helper, so the calling test goes on
  // after recording the failure.
  static void CreateKey(const String& key) { ASSERT_TRUE(TRegistry().CreateKey(key)); }
  static void WriteTheme(const String& version, int32_t theme) {
    TRegistry reg;
    // Passing true creates the key if it is missing. So WriteTheme alone makes ...\Common, which
    // the version table shows does not count as installed: the "2010 silver" row yields version 0.
    ASSERT_TRUE(reg.OpenKey(kOffice + version + u"\\Common", true));
    reg.WriteInteger(u"Theme", theme);
  }
  // Deleting the whole "Software" tree removes every key and value a previous table row wrote.
  static void ClearStore() { TRegistry().DeleteKey(u"Software"); }

  TempConfigFolder config_;
};

}  // namespace

TEST(AdvStyleIF, OrdinalsAndConstantsAreFixed) {
  const std::pair<int, int> ordinals[] = {
      {tsOffice2003Blue, 0},   {tsOffice2003Silver, 1},   {tsOffice2003Olive, 2},  {tsOffice2003Classic, 3},
      {tsOffice2007Luna, 4},   {tsOffice2007Obsidian, 5}, {tsWindowsXP, 6},        {tsWhidbey, 7},
      {tsCustom, 8},           {tsOffice2007Silver, 9},   {tsWindowsVista, 10},    {tsWindows7, 11},
      {tsTerminal, 12},        {tsOffice2010Blue, 13},    {tsOffice2010Silver, 14}, {tsOffice2010Black, 15},
      {ot2003Blue, 0},         {ot2003Silver, 1},         {ot2003Olive, 2},        {ot2003Classic, 3},
      {ot2007Blue, 4},         {ot2007Silver, 5},         {ot2007Black, 6},        {ot2010Blue, 7},
      {ot2010Silver, 8},       {ot2010Black, 9},          {otUnknown, 10},         {WM_OFFICETHEMECHANGE, 2993},
  };
  // The row index in the message points at the pair whose ordinal moved.
  for (size_t i = 0; i < std::size(ordinals); ++i) EXPECT_EQ(ordinals[i].first, ordinals[i].second) << "row " << i;
  EXPECT_EQ(String(IZOLStyle::IID), u"{11AC2DDC-C087-4298-AB6E-EA1B5017511B}");
  EXPECT_EQ(String(IZOLTones::IID), u"{1F492643-6699-4F25-8B34-3233FA735036}");
  EXPECT_EQ(GetDefaultFontName(), u"Segoe UI");
}

TEST_F(AdvStyleIFTest, DetectsOfficeVersionAndThemeFromTheRegistry) {
  struct Case {
    const char* what;
    std::function<void()> keys;
    int version;
    TOfficeTheme theme;
  };
  // Version is 1 when only 12.0\Common\General exists and 2 when 14.0's also does. The theme
  // search tries 14.0 first: values 1, 2 and 3 map to ot2010Blue, Silver and Black. A 14.0 key
  // without a Theme value falls to 12.0, e.g. 1 gives ot2007Blue. 14.0 value 0 stops at
  // ot2003Blue, 12.0 value 7 also gives ot2003Blue, and no value anywhere gives ot2003Classic.
  const Case cases[] = {
      {"nothing installed", [] {}, 0, ot2003Classic},
      {"2003 only", [] { CreateKey(kOffice + u"11.0\\Common\\General"); }, 0, ot2003Classic},
      {"2007 only", [] { CreateKey(kOffice + u"12.0\\Common\\General"); }, 1, ot2003Classic},
      {"2007 and 2010",
       [] {
         CreateKey(kOffice + u"12.0\\Common\\General");
         CreateKey(kOffice + u"14.0\\Common\\General");
       },
       2, ot2003Classic},
      {"2010 silver wins over 2007 black",
       [] {
         WriteTheme(u"14.0", 2);
         WriteTheme(u"12.0", 3);
       },
       0, ot2010Silver},
      {"2010 without a theme falls to 2007 blue",
       [] {
         CreateKey(kOffice + u"14.0\\Common");
         WriteTheme(u"12.0", 1);
       },
       0, ot2007Blue},
      {"2010 theme 0 ends the search",
       [] {
         WriteTheme(u"14.0", 0);
         WriteTheme(u"12.0", 3);
       },
       0, ot2003Blue},
      {"2010 blue", [] { WriteTheme(u"14.0", 1); }, 0, ot2010Blue},
      {"2010 black", [] { WriteTheme(u"14.0", 3); }, 0, ot2010Black},
      {"2007 silver", [] { WriteTheme(u"12.0", 2); }, 0, ot2007Silver},
      {"2007 black", [] { WriteTheme(u"12.0", 3); }, 0, ot2007Black},
      {"2007 theme 7", [] { WriteTheme(u"12.0", 7); }, 0, ot2003Blue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearStore();
    c.keys();
    EXPECT_EQ(InstalledOfficeVersion(), c.version);
    EXPECT_EQ(DetectOfficeTheme(), c.theme);
  }
}

TEST_F(AdvStyleIFTest, ThemeValueOfAnotherKindIsAnError) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(kOffice + u"14.0\\Common", true));
  // Theme is stored as a string, not an integer, so reading it raises ERegistryException rather
  // than converting "2".
  reg.WriteString(u"Theme", u"2");
  EXPECT_THROW(DetectOfficeTheme(), ERegistryException);
  // A key path that does not exist yields -1 instead of an exception.
  EXPECT_EQ(ReadOfficeThemeValue(reg, u"\\Software\\Missing"), -1);
}

TEST_F(AdvStyleIFTest, NotifierWithoutOffice2007Or2010IsInert) {
  CreateKey(kOffice + u"11.0\\Common\\General");
  auto owner = std::make_unique<TForm>(nullptr);
  // Only an 11.0 key exists, so no watch thread or Notifier is created. A nullptr owner then
  // returns this same instance, and registering or unregistering still works.
  TThemeNotifier* notifier = GetThemeNotifier(owner.get());
  EXPECT_EQ(notifier->Owner(), owner.get());
  EXPECT_EQ(notifier->RegMonitorThread(), nullptr);
  EXPECT_EQ(notifier->Notifier(), nullptr);
  EXPECT_EQ(GetThemeNotifier(nullptr), notifier);
  notifier->RegisterWindow(owner->Handle());
  notifier->UnRegisterWindow(owner->Handle());
  owner.reset();  // frees the notifier
}

TEST_F(AdvStyleIFTest, ThemeChangeFromAnotherWriterReachesTheNotifierThenTheRegisteredWindowsInOrder) {
  CreateKey(kOffice + u"12.0\\Common\\General");
  CreateKey(kOffice + u"14.0\\Common\\General");
  WriteTheme(u"12.0", 1);
  WriteTheme(u"14.0", 1);

  std::vector<String> log;
  const auto window = [&log](const String& name) {
    // name is captured by value so each window logs its own label. WParam carries
    // HKEY_CURRENT_USER, and LParam points at the watched key's path, giving entries like "A
    // <key14>".
    return AllocateHWnd([&log, name](TMessage& m) {
      if (m.Msg != WM_OFFICETHEMECHANGE) return;
      EXPECT_EQ(m.WParam, reinterpret_cast<WPARAM>(HKEY_CURRENT_USER));
      log.push_back(name + u" " + reinterpret_cast<const char16_t*>(m.LParam));
    });
  };
  // "never" is not registered, so the UnRegisterWindow call for it has nothing to remove.
  HWND a = window(u"A"), b = window(u"B"), never = window(u"never");

  auto owner = std::make_unique<TForm>(nullptr);
  TThemeNotifier* notifier = GetThemeNotifier(owner.get());
  ASSERT_NE(notifier->RegMonitorThread(), nullptr);
  notifier->OnOfficeThemeChange = [&](TObject* Sender) {
    EXPECT_EQ(Sender, notifier);
    log.push_back(u"notifier");
  };
  notifier->RegisterWindow(b);
  notifier->RegisterWindow(a);
  notifier->RegisterWindow(b);  // kept once
  notifier->UnRegisterWindow(never);

  const String key14 = kOffice + u"14.0\\Common";
  // One pass runs the notifier's event first, then the windows in registration order. B precedes
  // A, and the second RegisterWindow(b) adds no entry.
  const std::vector<String> pass = {u"notifier", u"B " + key14, u"A " + key14};
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    log.clear();
    // join makes the write complete before waiting. Rounds write 2 then 3, so each round stores a
    // value different from the last.
    std::thread([round] { WriteTheme(u"14.0", 2 + round); }).join();
    EXPECT_TRUE(WaitUntil([&] { return log.size() >= pass.size(); }));
    // Flushes messages still queued after the wait, so an extra or duplicated entry shows up in
    // the comparison.
    ProcessPendingEvents();
    EXPECT_EQ(log, pass);
  }

  // A key added without values is no theme change.
  log.clear();
  std::thread([&] { CreateKey(key14 + u"\\Added"); }).join();
  // Gives a stray notification time to arrive before checking the log is empty.
  LetLoopRun(std::chrono::milliseconds(300));
  EXPECT_TRUE(log.empty());

  owner.reset();  // stops the watch and frees the notifier
  for (HWND w : {a, b, never}) DeallocateHWnd(w);

  // The next caller gets a fresh notifier of its own.
  auto next = std::make_unique<TForm>(nullptr);
  TThemeNotifier* fresh = GetThemeNotifier(next.get());
  EXPECT_EQ(fresh->Owner(), next.get());
  ASSERT_NE(fresh->RegMonitorThread(), nullptr);
  // With both 12.0 and 14.0 present the watch is on 14.0's Common key.
  EXPECT_EQ(fresh->RegMonitorThread()->FKey, key14);
}

TEST_F(AdvStyleIFTest, WindowsRegisteredDuringANotificationPassJoinTheNextOne) {
  WriteTheme(u"12.0", 1);
  CreateKey(kOffice + u"12.0\\Common\\General");
  auto owner = std::make_unique<TForm>(nullptr);
  TThemeNotifier* notifier = GetThemeNotifier(owner.get());
  ASSERT_NE(notifier->RegMonitorThread(), nullptr);
  std::vector<String> log;
  HWND late = AllocateHWnd([&](TMessage& m) {
    if (m.Msg == WM_OFFICETHEMECHANGE) log.push_back(u"late");
  });
  // The GUI thread edits the list while the watch thread walks it.
  HWND first = AllocateHWnd([&](TMessage& m) {
    if (m.Msg != WM_OFFICETHEMECHANGE) return;
    log.push_back(u"first");
    // Registering here happens while a pass is delivering. The expected log {first, first, late}
    // shows late gets only the second pass.
    notifier->RegisterWindow(late);
  });
  notifier->RegisterWindow(first);
  std::thread([] { WriteTheme(u"12.0", 2); }).join();
  // Waiting for the first pass before the second write keeps the two passes apart.
  EXPECT_TRUE(WaitUntil([&] { return !log.empty(); }));
  std::thread([] { WriteTheme(u"12.0", 3); }).join();
  EXPECT_TRUE(WaitUntil([&] { return log.size() >= 3; }));
  ProcessPendingEvents();
  EXPECT_EQ(log, (std::vector<String>{u"first", u"first", u"late"}));
  owner.reset();
  DeallocateHWnd(first);
  DeallocateHWnd(late);
}

TEST_F(AdvStyleIFTest, EachWatchHasItsOwnEventSoAChangeWakesOnlyTheWatchOfItsKey) {
  WriteTheme(u"12.0", 1);
  WriteTheme(u"14.0", 1);
  std::vector<String> log;
  const auto window = [&log](const String& name) {
    return AllocateHWnd([&log, name](TMessage& m) {
      if (m.Msg == WM_OFFICETHEMECHANGE) log.push_back(name);
    });
  };
  HWND w12 = window(u"12.0"), w14 = window(u"14.0");
  {
    // Two watches side by side, as two notifiers of two programs would run.
    TRegMonitorThread watch12, watch14;
    watch12.FKey = kOffice + u"12.0\\Common";
    watch14.FKey = kOffice + u"14.0\\Common";
    // REG_NOTIFY_CHANGE_LAST_SET reports value writes, which is what WriteTheme does.
    watch12.FFilter = watch14.FFilter = REG_NOTIFY_CHANGE_LAST_SET;
    watch12.FWnd = w12;
    watch14.FWnd = w14;
    watch12.Start();
    watch14.Start();
    // A write before the watch is armed could be missed, so both must be armed first.
    watch12.WaitArmed();
    watch14.WaitArmed();
    const std::pair<const char16_t*, int32_t> changes[] = {{u"14.0", 2}, {u"12.0", 2}, {u"14.0", 3}};
    for (auto [version, theme] : changes) {
      log.clear();
      std::thread([version, theme] { WriteTheme(version, theme); }).join();
      EXPECT_TRUE(WaitUntil([&] { return !log.empty(); }));
      // Lets the other watch time to wake wrongly before the log is compared with the single
      // expected name.
      LetLoopRun(std::chrono::milliseconds(300));
      EXPECT_EQ(log, std::vector<String>{version});
    }
    watch12.Stop();
    watch14.Stop();
  }  // each thread ends and closes its event
  DeallocateHWnd(w12);
  DeallocateHWnd(w14);
}

TEST_F(AdvStyleIFTest, AWatchedKeyThatCannotBeOpenedEndsTheThreadWithTheKeyNamed) {
  // No key is created in this test, so the thread cannot open FKey. WaitArmed still returns, and
  // WaitFor joins the ended thread.
  TRegMonitorThread thread;
  thread.FKey = kOffice + u"14.0\\Common";
  thread.Start();
  thread.WaitArmed();
  thread.WaitFor();
  ASSERT_TRUE(thread.FatalException());
  try {
    std::rethrow_exception(thread.FatalException());
  } catch (const ERegistryException& e) {
    EXPECT_EQ(e.Message(), u"Unable to open registry key " + kOffice + u"14.0\\Common");
  }
  // Registrations are still taken.
  thread.AddWindow(reinterpret_cast<HWND>(uintptr_t{42}));
  EXPECT_EQ(thread.Windows().size(), 1u);
}
