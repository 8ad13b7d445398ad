#pragma once
// End-to-end test support: an X server (Xvfb) of the test's own on a free display, child
// processes that end with their owner, and the real pointer and keyboard driven by xdotool;
// screenshots through ImageMagick's import, the clipboard through xclip.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "testing/TempFolder.h"
#include "testing/Patience.h"

namespace e2e {

using namespace std::chrono_literals;

struct Box {
  int Left = 0, Top = 0, Right = -1, Bottom = -1;  // inclusive
  bool Empty() const { return Right < Left; }
  int CentreX() const { return (Left + Right) / 2; }
  int CentreY() const { return (Top + Bottom) / 2; }
};

// Runs a shell command; its standard output, and its exit status in Status.
inline std::string Shell(const std::string& Command, int* Status = nullptr) {
  std::string out;
  if (FILE* p = ::popen(Command.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    int st = ::pclose(p);
    if (Status) *Status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  } else if (Status) {
    *Status = -1;
  }
  return out;
}

// Waits until Predicate holds; false when it did not within the suite's patience
// (test_patience::kWait), which only a failure reaches.
inline bool Eventually(const std::function<bool()>& Predicate) {
  auto end = std::chrono::steady_clock::now() + test_patience::kWait;
  while (!Predicate()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(50ms);
  }
  return true;
}

// Does Try, then waits until Came holds, doing Try again each time Came has not come within
// Step (a program busy elsewhere may have lost the keys Try pressed). Step only paces the
// tries: the wait as a whole is the suite's patience. Try must be one that can be done again
// whether or not an earlier one took (it opens, never switches); it returns false when it could
// not be done (its window did not take the keyboard), which ends the wait. False when Came
// never came.
inline bool EventuallyTrying(const std::function<bool()>& Try, const std::function<bool()>& Came,
                             std::chrono::milliseconds Step) {
  const auto end = std::chrono::steady_clock::now() + test_patience::kWait;
  for (;;) {
    if (!Try()) return false;
    for (const auto next = std::chrono::steady_clock::now() + Step;;) {
      if (Came()) return true;
      const auto now = std::chrono::steady_clock::now();
      if (now > end) return false;
      if (now > next) break;
      std::this_thread::sleep_for(50ms);
    }
  }
}

// What a step of a test waits for: a description to name it by when it never comes, and the
// condition that shows it came (none: the step waits for nothing).
struct Awaited {
  std::string What;
  std::function<bool()> Came;
};
// A place the pointer goes in a drag, and what the test waits for once it is there.
struct DragStep {
  DragStep(int X_, int Y_, Awaited Then_ = {}) : X(X_), Y(Y_), Then(std::move(Then_)) {}
  int X, Y;
  Awaited Then;
};

// A child process of the test, ended (SIGTERM, then SIGKILL) when the object goes.
class Child {
public:
  Child() = default;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() { Stop(); }

  // Starts Argv[0] in Folder with the extra environment Env; KeepFd stays open in the child.
  void Start(const std::vector<std::string>& Argv, const std::vector<std::string>& Env = {},
             const std::string& Folder = std::string(), int KeepFd = -1) {
    FExitStatus = -1;
    FPid = ::fork();
    if (FPid != 0) return;
    if (!Folder.empty() && ::chdir(Folder.c_str()) != 0) ::_exit(126);
    for (const std::string& e : Env) ::putenv(const_cast<char*>(e.c_str()));
    int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    for (int fd = 3; fd < 1024; ++fd)
      if (fd != KeepFd && fd != null) ::close(fd);
    std::vector<char*> args;
    for (const std::string& a : Argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  bool Running() {
    if (FPid <= 0) return false;
    int st = 0;
    if (::waitpid(FPid, &st, WNOHANG) == FPid) {
      FExitStatus = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + (WIFSIGNALED(st) ? WTERMSIG(st) : 0);
      FPid = -1;
      return false;
    }
    return true;
  }
  // The exit code of a child that ended by itself (128 + the signal when one ended it); -1
  // while it runs or when it was stopped.
  int ExitStatus() const { return FExitStatus; }
  void Stop() {
    if (!Running()) return;
    ::kill(FPid, SIGTERM);
    // A child that has not ended a while after SIGTERM is killed: a step of the test's end,
    // which waits for nothing the test checks.
    const auto killAt = std::chrono::steady_clock::now() + 5s;
    while (Running() && std::chrono::steady_clock::now() < killAt) std::this_thread::sleep_for(50ms);
    if (Running()) {
      ::kill(FPid, SIGKILL);
      ::waitpid(FPid, nullptr, 0);
    }
    FPid = -1;
    FExitStatus = -1;
  }

private:
  pid_t FPid = -1;
  int FExitStatus = -1;
};

// A screenshot of the whole screen as RGB pixels.
struct Screen {
  int Width = 0, Height = 0;
  std::vector<unsigned char> Rgb;

  bool Is(int X, int Y, int R, int G, int B) const {
    size_t i = (static_cast<size_t>(Y) * Width + X) * 3;
    return Rgb[i] == R && Rgb[i + 1] == G && Rgb[i + 2] == B;
  }
  // The box of the pixels of one colour inside Within.
  Box Find(const Box& Within, int R, int G, int B) const {
    Box b{Within.Right + 1, Within.Bottom + 1, -1, -1};
    for (int y = std::max(0, Within.Top); y <= std::min(Height - 1, Within.Bottom); ++y)
      for (int x = std::max(0, Within.Left); x <= std::min(Width - 1, Within.Right); ++x)
        if (Is(x, y, R, G, B)) {
          b.Left = std::min(b.Left, x);
          b.Top = std::min(b.Top, y);
          b.Right = std::max(b.Right, x);
          b.Bottom = std::max(b.Bottom, y);
        }
    return b;
  }
};

// An X server of the test's own and the user's pointer, keyboard, screen and clipboard on it.
// Its display number is drawn at random from a wide range, not the first free one, which the
// servers that many tests start at once all race for; the server counts as started once it
// takes a client, and one that does not (its display was taken) is replaced by another on
// another number.
class XServer {
public:
  XServer() {
    std::random_device seed;
    std::mt19937 draw(seed() ^ static_cast<unsigned>(::getpid()));
    std::uniform_int_distribution<int> number(100, 30000);
    for (int attempt = 0; attempt < 8 && FDisplay.empty(); ++attempt) StartServer(number(draw));
  }
  // Empty when the server could not start.
  const std::string& Display() const { return FDisplay; }

  // Starts Program in Folder as a Qt client of this server; its runtime files go to Folder.
  void Launch(Child& Client, const std::string& Program, const std::string& Folder) const {
    Client.Start({Program}, {"DISPLAY=" + FDisplay, "QT_QPA_PLATFORM=xcb", "LC_ALL=C.UTF-8", "XDG_RUNTIME_DIR=" + Folder},
                 Folder);
  }
  std::string Xdo(const std::string& Args, int* Status = nullptr) const {
    return Shell("DISPLAY=" + FDisplay + " xdotool " + Args + " 2>/dev/null", Status);
  }
  // The visible top-level window whose title matches Name, waiting for it.
  std::optional<Box> Window(const std::string& Name) const {
    std::optional<Box> found;
    Eventually([&] { return (found = WindowNow(Name)).has_value(); });
    return found;
  }
  // The visible top-level window whose title matches Name, as it is now.
  std::optional<Box> WindowNow(const std::string& Name) const {
    std::string ids = Xdo("search --onlyvisible --name '" + Name + "'");
    if (ids.empty()) return std::nullopt;
    return Geometry(ids.substr(0, ids.find('\n')));
  }
  // The place and size of the window Id on the screen.
  std::optional<Box> Geometry(const std::string& Id) const {
    std::string g = Xdo("getwindowgeometry --shell " + Id);
    int x = 0, y = 0, w = 0, h = 0;
    for (const char* key : {"X=", "Y=", "WIDTH=", "HEIGHT="}) {
      size_t p = g.find(std::string("\n") + key);
      if (p == std::string::npos && g.rfind(key, 0) != 0) return std::nullopt;
      int v = std::atoi(g.c_str() + (p == std::string::npos ? 0 : p + 1) + std::string(key).size());
      (key[0] == 'X' ? x : key[0] == 'Y' ? y : key[0] == 'W' ? w : h) = v;
    }
    return Box{x, y, x + w - 1, y + h - 1};
  }
  // The ids of the visible top-level windows whose titles match Name, as they are now.
  std::vector<std::string> WindowIds(const std::string& Name) const {
    std::vector<std::string> ids;
    std::string out = Xdo("search --onlyvisible --name '" + Name + "'");
    for (size_t at = 0; at < out.size();) {
      size_t end = out.find('\n', at);
      if (end == std::string::npos) end = out.size();
      if (end > at) ids.push_back(out.substr(at, end - at));
      at = end + 1;
    }
    return ids;
  }
  // The window that holds the keyboard focus now (its id); empty when none does.
  std::string FocusedWindow() const {
    std::string id = Xdo("getwindowfocus");
    while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
    return id;
  }
  // The top-level window the keys go to now (its id): the one that holds the focus or, where
  // the focus follows the pointer (the server's start, or the root's after a window that held it
  // went, as there is no window manager), the one under the pointer. Empty when none does.
  std::string KeyboardWindow() const {
    std::string focus = Xdo("getwindowfocus -f");
    while (!focus.empty() && (focus.back() == '\n' || focus.back() == ' ')) focus.pop_back();
    if (focus.empty() || focus == "0") return std::string();
    if (focus != "1" && focus != RootWindow()) return FocusedWindow();
    return WindowUnderPointer();
  }
  // The top-level window under the pointer now (its id); empty over the root.
  std::string WindowUnderPointer() const {
    const std::string where = Xdo("getmouselocation --shell");
    const size_t at = where.find("WINDOW=");
    if (at == std::string::npos) return std::string();
    const std::string under = where.substr(at + 7, where.find('\n', at) - at - 7);
    return under == RootWindow() ? std::string() : under;
  }
  // Waits until the keys go to the window Id (keys pressed then reach its program, and its
  // open pop-up); false when they did not come to.
  bool HoldsKeyboard(const std::string& Id) const {
    return !Id.empty() && Eventually([&] { return KeyboardWindow() == Id; });
  }
  // Waits until the keys go to a visible window whose title matches Name: a window that shows
  // but has not yet taken the keyboard would let them go elsewhere.
  bool KeyboardWith(const std::string& Name) const {
    return Eventually([&] {
      const std::string keys = KeyboardWindow();
      if (keys.empty()) return false;
      const std::vector<std::string> ids = WindowIds(Name);
      return std::find(ids.begin(), ids.end(), keys) != ids.end();
    });
  }
  // Presses Keys once a window titled Name holds the keyboard; false, with nothing pressed,
  // when none took it.
  bool KeyTo(const std::string& Name, const std::string& Keys) const {
    if (!KeyboardWith(Name)) return false;
    Key(Keys);
    return true;
  }
  // Presses Keys once the window Id holds the keyboard: for a window whose title others share
  // (a pop-up titled as its owner) or changes; false, with nothing pressed, when it did not take it.
  bool KeyToWindow(const std::string& Id, const std::string& Keys) const {
    if (!HoldsKeyboard(Id)) return false;
    Key(Keys);
    return true;
  }
  // A click as a person makes it: the pointer rests a moment before the button, and the next
  // click comes no sooner than the double-click time (400 ms) after, so that two clicks on one
  // place stay two. These pauses pace the input; they wait for nothing of the program's.
  void Click(int X, int Y, int Button = 1) const {
    Xdo("mousemove --sync " + std::to_string(X) + " " + std::to_string(Y));
    std::this_thread::sleep_for(100ms);
    Xdo("click " + std::to_string(Button));
    std::this_thread::sleep_for(300ms);
  }
  // The steps of a drag with button 1, each waiting until the program shows what the test waits
  // for there (Then; none: the step waits for nothing), as a user looks before the next step:
  // the press at (X, Y), a move to (X, Y) with the button held, the release where the pointer
  // is. Each returns what never came, empty when it came.
  std::string Press(int X, int Y, const Awaited& Then = {}) const {
    Xdo("mousemove --sync " + std::to_string(X) + " " + std::to_string(Y));
    Xdo("mousedown 1");
    return Await(Then);
  }
  std::string MoveTo(int X, int Y, const Awaited& Then = {}) const {
    Xdo("mousemove --sync " + std::to_string(X) + " " + std::to_string(Y));
    return Await(Then);
  }
  std::string Release(const Awaited& Then = {}) const {
    Xdo("mouseup 1");
    return Await(Then);
  }
  // A whole drag: pressed at Path's first place, moved through the others and let go where the
  // last left it, each step waiting as above. Empty when everything came; else what never came
  // (the drag stops there and the button is let go).
  std::string Drag(const std::vector<DragStep>& Path, const Awaited& Released = {}) const {
    std::string missing;
    for (size_t i = 0; i < Path.size() && missing.empty(); ++i)
      missing = i == 0 ? Press(Path[i].X, Path[i].Y, Path[i].Then) : MoveTo(Path[i].X, Path[i].Y, Path[i].Then);
    if (!missing.empty()) {
      Release();
      return missing;
    }
    return Release(Released);
  }
  // Waits until what Step waits for came: empty then (or when it waits for nothing), else what
  // never came.
  std::string Await(const Awaited& Step) const {
    return !Step.Came || Eventually(Step.Came) ? std::string() : Step.What;
  }
  // Clicks at (X, Y) for keys that follow, and waits until the window clicked holds the
  // keyboard: a program gives a window that did not have it the keyboard as it handles the
  // click, late on a loaded machine. False when that window did not take it.
  bool ClickForKeys(int X, int Y) const {
    Click(X, Y);
    return HoldsKeyboard(WindowUnderPointer());
  }
  // Presses Keys for the window the keys go to now: one waited for (KeyboardWith, KeyTo,
  // KeyToWindow, ClickForKeys; a window that has just shown or been clicked may not have them yet).
  // Keys are paced as a person types them, with a pause after (a pace, not a wait: a step that
  // needs the keys' effect waits for it).
  void Key(const std::string& Keys) const {
    Xdo("key --delay 60 " + Keys);
    std::this_thread::sleep_for(300ms);
  }
  // The whole screen, taken through the file File; empty when it could not be taken.
  Screen Shot(const std::string& File) const {
    Screen s;
    int status = 0;
    Shell("import -display " + FDisplay + " -window root -depth 8 ppm:'" + File + "'", &status);
    std::ifstream in(File, std::ios::binary);
    std::string magic;
    int maxval = 0;
    in >> magic >> s.Width >> s.Height >> maxval;
    in.get();
    if (magic != "P6" || maxval != 255) return Screen{};
    s.Rgb.resize(static_cast<size_t>(s.Width) * s.Height * 3);
    in.read(reinterpret_cast<char*>(s.Rgb.data()), static_cast<std::streamsize>(s.Rgb.size()));
    return s;
  }
  // The clipboard's text; empty when it could not be read (see ReadClipboard).
  std::string Clipboard() const { return ReadClipboard().value_or(std::string()); }
  // The clipboard's text, or nothing when no owner gave it in time: on a loaded machine the
  // owner may answer after the reader's time limit, which is no empty clipboard.
  std::optional<std::string> ReadClipboard() const {
    int status = -1;
    std::string text = Shell("DISPLAY=" + FDisplay + " timeout 5 xclip -o -selection clipboard 2>/dev/null", &status);
    if (status != 0) return std::nullopt;
    return text;
  }
  // Puts Text on the clipboard as another program's copy and waits until a reader gets it
  // back; false when none did. The offer lasts until another owner takes the clipboard (a copy,
  // or the next offer) or this X server ends with the test, so that a program which pastes late
  // on a loaded machine still finds it.
  bool OfferClipboard(const std::string& Text) const {
    TempFolder folder;  // the text goes through a file: it may be longer than a command line
    folder.Write("offer.txt", Text);
    // xclip reads the file, then serves the clipboard from the background.
    Shell("DISPLAY=" + FDisplay + " xclip -selection clipboard -i '" + folder.File("offer.txt") +
          "' >/dev/null 2>&1");
    return Eventually([&] { return ReadClipboard() == Text; });
  }
  // Presses Keys, which copy, and returns the text the copy put on the clipboard; empty when
  // none came. The clipboard holds a marker first: on a loaded machine the program may take
  // the keys late, and the text of an earlier copy must not pass for this one; a read that
  // got no answer in time is tried again.
  std::string CopyWith(const std::string& Keys) const {
    static const std::string Marker = "(no copy yet)";
    OfferClipboard(Marker);
    Key(Keys);
    std::string copied;
    const bool came = Eventually([&] {
      const std::optional<std::string> read = ReadClipboard();
      if (!read || *read == Marker) return false;
      copied = *read;
      return true;
    });
    return came ? copied : std::string();
  }

  // Waits until no visible window's title matches Name; false when one still shows.
  bool Gone(const std::string& Name) const {
    return Eventually([&] { return WindowIds(Name).empty(); });
  }
  // The title of the window Id as the window manager would show it; empty when it has none.
  std::string Title(const std::string& Id) const {
    std::string name = Xdo("getwindowname " + Id);
    while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
    return name;
  }
  // The visible windows as they are now, one a line: id, title and place; for a failure's
  // message, to say what showed instead of what a step waited for.
  std::string VisibleWindows() const {
    std::string text;
    for (const std::string& id : WindowIds("")) {
      const std::optional<Box> at = Geometry(id);
      text += id + " '" + Title(id) + "'";
      if (at)
        text += " at " + std::to_string(at->Left) + "," + std::to_string(at->Top) + " size " +
                std::to_string(at->Right - at->Left + 1) + "x" + std::to_string(at->Bottom - at->Top + 1);
      text += "\n";
    }
    return text;
  }
  // The other visible windows titled as the window Id, as they are now: its program's pop-ups
  // (menus and lists, which carry the title though a search by name does not find them) and
  // messages.
  std::vector<std::string> TitledAs(const std::string& Id) const {
    const std::string title = Title(Id);
    std::vector<std::string> others;
    for (const std::string& other : WindowIds(""))
      if (other != Id && other != RootWindow() && Title(other) == title) others.push_back(other);
    return others;
  }
  // Waits until a window titled as the window Id shows beside it that is not among Showing (its
  // program's pop-ups as they were before the step that opens one): a pop-up menu or list, or a
  // message. Its id, empty when none came.
  std::string PopupOf(const std::string& Id, const std::vector<std::string>& Showing = {}) const {
    std::string popup;
    Eventually([&] {
      for (const std::string& other : TitledAs(Id))
        if (std::find(Showing.begin(), Showing.end(), other) == Showing.end()) popup = other;
      return !popup.empty();
    });
    return popup;
  }
  // Waits until the windows titled as the window Id beside it are among Showing again: the
  // pop-ups and messages opened since have gone (and their holds on the pointer and the keys
  // with them). A balloon or a hint that was showing may go meanwhile.
  bool PopupsGone(const std::string& Id, const std::vector<std::string>& Showing = {}) const {
    return Eventually([&] {
      for (const std::string& other : TitledAs(Id))
        if (std::find(Showing.begin(), Showing.end(), other) == Showing.end()) return false;
      return true;
    });
  }

  // Waits until the program of the window Id has handled the input given before, where nothing
  // on the screen may show it (a step that must change nothing): a menu opened by its key
  // (MenuKey) shows only after them, and is closed again. The window must be active (clicked,
  // not left without the focus by a dialog that has gone): a menu's key needs it. False when
  // the window did not take the key, or the menu did not show or did not close.
  bool Handled(const std::string& Id, const std::string& MenuKey) const {
    const std::vector<std::string> showing = TitledAs(Id);
    if (!KeyToWindow(Id, MenuKey)) return false;
    const bool shown = !PopupOf(Id, showing).empty();
    Key("Escape");
    return PopupsGone(Id, showing) && shown;
  }

  // How long the program may take to show what a step waits for (a window, a pop-up, pixels,
  // the clipboard, a file) on a loaded machine: only a failure waits this long. The suite's one
  // bound for every wait, which every wait here and Eventually keep to.
  static constexpr std::chrono::milliseconds Patience = test_patience::kWait;

private:
  Child FServer;
  std::string FDisplay;
  mutable std::string FRoot;

  const std::string& RootWindow() const {
    if (FRoot.empty()) {
      FRoot = Xdo("search --maxdepth 0 --name ''");
      while (!FRoot.empty() && (FRoot.back() == '\n' || FRoot.back() == ' ')) FRoot.pop_back();
    }
    return FRoot;
  }

  void StartServer(int Number) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    // No reset when the last client goes (a check, a screenshot): a program connecting while
    // the server resets, long on a loaded machine, would find no display. No key repeats
    // (-r): a key whose release a loaded machine holds back past the repeat delay would
    // otherwise arrive two or more times.
    FServer.Start({"Xvfb", ":" + std::to_string(Number), "-displayfd", std::to_string(fds[1]), "-screen", "0",
                   "1280x1024x24", "-nolisten", "tcp", "-noreset", "-r"},
                  {}, std::string(), fds[1]);
    ::close(fds[1]);
    // The server writes its display number once it listens.
    std::string number;
    auto end = std::chrono::steady_clock::now() + Patience;
    ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
    while (std::chrono::steady_clock::now() < end && number.find('\n') == std::string::npos && FServer.Running()) {
      char c;
      ssize_t n = ::read(fds[0], &c, 1);
      if (n == 1) number += c;
      else std::this_thread::sleep_for(20ms);
    }
    ::close(fds[0]);
    if (number.find('\n') == std::string::npos) {
      FServer.Stop();
      return;
    }
    const std::string display = ":" + number.substr(0, number.find('\n'));
    // It counts once a client gets through to it.
    const bool takes = Eventually([&] {
      int status = -1;
      Shell("DISPLAY=" + display + " xdotool getdisplaygeometry >/dev/null 2>&1", &status);
      return status == 0 || !FServer.Running();
    });
    if (takes && FServer.Running()) FDisplay = display;
    else FServer.Stop();
  }
};

// One program of the test's own on an X server of its own, its runtime files in a temporary
// folder; the program ends before the server.
struct ProgramSession {
  XServer X;
  TempFolder Folder;
  Child Program;

  // Starts the program at Path; false when no X server could be started.
  bool Start(const std::string& Path) {
    if (X.Display().empty()) return false;
    X.Launch(Program, Path, Folder.Path());
    return true;
  }
};

}  // namespace e2e
