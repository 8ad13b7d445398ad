/*
 * Tests the path and file system helpers: splitting and changing file names, checks for whether
 * files and folders exist, creating folders, renaming and deleting, the current folder, the
 * executable's path and arguments, and OS error text. The TempDir fixture gives each test its own
 * empty folder that TempFolder owns; Path joins a name onto it and Touch creates a one-byte file.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

#include "platform/rtl/SysUtils.h"
#include "testing/TempFolder.h"

namespace sys_utils_file_test {

std::string S(const String& s) { return StringToUTF8(s); }

// Tests that work in a fresh temporary folder.
class TempDir : public ::testing::Test {
protected:
  String Path(const String& name) const { return dir_ + u"/" + name; }
  // The stream is a temporary that closes at the end of the statement, so the file is on disk
  // before the next line checks it.
  static void Touch(const String& path) { std::ofstream(StringToUTF8(path)) << "x"; }
  TempFolder tmp_;
  // Relies on tmp_ being declared before dir_, so the folder exists when its path is read.
  String dir_ = UTF8ToString(tmp_.Path());
};

// ExtractFilePath keeps the trailing '/', ExtractFileDir drops it except for the root, and the
// extension starts at the last dot after the last '/'.
TEST(FileNames, SplitAndChange) {
  struct Case {
    const char16_t* name;
    const char* path;
    const char* dir;
    const char* file;
    const char* ext;
  } cases[] = {
      {u"/home/u/app.ini", "/home/u/", "/home/u", "app.ini", ".ini"},
      {u"/home/u/", "/home/u/", "/home/u", "", ""},
      {u"/app", "/", "/", "app", ""},
      {u"app.tar.gz", "", "", "app.tar.gz", ".gz"},
      {u"/a.b/file", "/a.b/", "/a.b", "file", ""},
      {u"", "", "", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(S(ExtractFilePath(c.name)), c.path) << S(c.name);
    EXPECT_EQ(S(ExtractFileDir(c.name)), c.dir) << S(c.name);
    EXPECT_EQ(S(ExtractFileName(c.name)), c.file) << S(c.name);
    EXPECT_EQ(S(ExtractFileExt(c.name)), c.ext) << S(c.name);
  }
  EXPECT_EQ(S(ChangeFileExt(u"/x/tool", u".ini")), "/x/tool.ini");
  EXPECT_EQ(S(ChangeFileExt(u"/x/graph.csv", u".bmp")), "/x/graph.bmp");
  // A dot in a folder name is not an extension, so the empty extension changes nothing.
  EXPECT_EQ(S(ChangeFileExt(u"/x.d/graph", u"")), "/x.d/graph");
  EXPECT_EQ(S(ChangeFileExt(u"name.txt", u"")), "name");
  EXPECT_EQ(S(IncludeTrailingPathDelimiter(u"/a")), "/a/");
  EXPECT_EQ(S(IncludeTrailingPathDelimiter(u"/a/")), "/a/");
  EXPECT_EQ(S(ExcludeTrailingPathDelimiter(u"/a/")), "/a");
  EXPECT_EQ(S(ExcludeTrailingPathDelimiter(u"/")), "/");
  EXPECT_EQ(S(ExpandFileName(u"/a/./b/../c")), "/a/c");
  // A relative name resolves against the current folder; the root case avoids a doubled slash.
  EXPECT_EQ(S(ExpandFileName(u"x")), S(GetCurrentDir() == u"/" ? u"/x" : GetCurrentDir() + u"/x"));
}

TEST_F(TempDir, ExistsForceDeleteRename) {
  const String sub = Path(U("ｱ/b/c"));  // non-ASCII names reach the file system as UTF-8
  EXPECT_FALSE(DirectoryExists(sub));
  EXPECT_TRUE(ForceDirectories(sub + u"/"));
  EXPECT_TRUE(DirectoryExists(sub));
  EXPECT_FALSE(FileExists(sub));  // a folder is not a file
  EXPECT_TRUE(ForceDirectories(sub));  // already there
  // An empty path raises rather than returning false.
  EXPECT_THROW(ForceDirectories(u""), EInOutError);

  const String f = sub + u"/f.ini";
  EXPECT_FALSE(FileExists(f));
  Touch(f);
  EXPECT_TRUE(FileExists(f));
  // A file where a folder is needed makes ForceDirectories return false.
  EXPECT_FALSE(ForceDirectories(f + u"/below"));  // a file in the way

  const String g = sub + u"/g.ini";
  EXPECT_TRUE(RenameFile(f, g));
  EXPECT_FALSE(FileExists(f));
  EXPECT_TRUE(FileExists(g));
  Touch(f);
  EXPECT_FALSE(RenameFile(f, g));  // never overwrites
  EXPECT_TRUE(FileExists(f));

  EXPECT_TRUE(DeleteFile(g));
  EXPECT_FALSE(DeleteFile(g));
  EXPECT_FALSE(DeleteFile(sub));  // folders are not deleted as files
  EXPECT_TRUE(DirectoryExists(sub));
}

// The old folder is restored so later tests run where they started.
TEST_F(TempDir, CurrentDirectory) {
  const String old = GetCurrentDir();
  ASSERT_TRUE(SetCurrentDir(dir_));
  // Compared through ExpandFileName, so the two sides match even if the temporary path is not in
  // its normal form.
  EXPECT_EQ(GetCurrentDir(), ExpandFileName(dir_));
  EXPECT_FALSE(SetCurrentDir(Path(u"missing")));
  ASSERT_TRUE(SetCurrentDir(old));
}

// Expects the test binary to be named test_rtl; an index past ParamCount gives an empty string.
TEST(Process, ExecutablePathAndArguments) {
  const String exe = GetModuleFileName();
  EXPECT_EQ(exe[0], u'/');
  EXPECT_TRUE(FileExists(exe));
  EXPECT_EQ(S(ExtractFileName(exe)), "test_rtl");
  EXPECT_EQ(ExeName(), exe);
  EXPECT_EQ(ParamStr(0), exe);
  EXPECT_EQ(ParamStr(ParamCount() + 1), u"");
}

TEST(OSErrors, MessagesCarryTheCodeAndText) {
  EXPECT_FALSE(SysErrorMessage(ENOENT).empty());
  // Set just before the call, since RaiseLastOSError reads errno.
  errno = ENOENT;
  try {
    RaiseLastOSError();
    FAIL();
  } catch (const EOSError& e) {
    EXPECT_EQ(e.ErrorCode, ENOENT);
    EXPECT_EQ(S(e.Message()), "System Error.  Code: 2.\n" + S(SysErrorMessage(ENOENT)));
  }
}

}  // namespace sys_utils_file_test
