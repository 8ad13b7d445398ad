/*
 * Tests two INI stores over files in a fresh TempFolder each. TMemIniFile reads the whole file
 * when constructed, answers reads and writes from memory, and touches the disk only in UpdateFile,
 * which rewrites every section with CRLF endings and no comments. TIniFile goes to the file on
 * each call: a write changes only its own line and keeps every other line, and a read sees any
 * change made on disk since the last one. Both match section and key names without regard to case
 * and keep a file's encoding (Shift_JIS, or UTF-8 with or without a byte order mark). Both refuse
 * with EFOpenError a file that is not text, not a regular file, or too large.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <utility>

#include "testing/TempFolder.h"
#include "platform/rtl/IniFiles.h"

namespace {

// Mixes CRLF and bare LF endings, a key before any section, comments, blank lines and padding
// around a key and its value, so that parsing and UpdateFile's rewrite each meet every case.
const char kSettings[] =
    "; settings of the tool\r\n"
    "stray=before any section\r\n"
    "\r\n"
    "[Application]\r\n"
    "  CPUpower = 0x10  \r\n"
    "AppTitle=RCV910X - Setting tool\r\n"
    "; colours follow\r\n"
    "\r\n"
    "[Graph color]\n"
    "c1Over=$0000FF\n"
    "Bad=abc\n";

}  // namespace

TEST(MemIniFile, ReadsTypedValuesCaseInsensitively) {
  TempFolder dir;
  dir.Write("s.ini", kSettings);
  TMemIniFile ini(dir.FileS("s.ini"));
  // The key and the value lose their padding, and "0x10" parses as hexadecimal, giving 16.
  EXPECT_EQ(ini.ReadInteger(u"APPLICATION", u"cpupower", 1), 16);
  EXPECT_EQ(ini.ReadString(u"application", u"AppTitle", u""), u"RCV910X - Setting tool");
  // A "$" prefix also marks hexadecimal, so "$0000FF" gives 255.
  EXPECT_EQ(ini.ReadInteger(u"Graph color", u"c1Over", 0), 0xFF);
  EXPECT_EQ(ini.ReadInteger(u"Graph color", u"Bad", 1), 1);  // no number: the default
  EXPECT_EQ(ini.ReadInteger(u"Graph color", u"Missing", 7), 7);
  // The key "stray" comes before any section header, and a section that does not exist gives back
  // the default.
  EXPECT_EQ(ini.ReadString(u"Nowhere", u"stray", u"def"), u"def");
  EXPECT_TRUE(ini.SectionExists(u"graph COLOR"));
  EXPECT_TRUE(ini.ValueExists(u"Application", u"CPUPOWER"));
  // A comment line yields no key, even though its text follows the section's keys.
  EXPECT_FALSE(ini.ValueExists(u"Application", u"colours follow"));

  struct BoolCase {
    const char16_t* text;
    bool def;
    bool expected;
  };
  // "0" reads false and any other integer reads true, whatever the default; text that is no
  // integer, such as "yes", gives back the default.
  for (BoolCase c : {BoolCase{u"0", true, false}, BoolCase{u"1", false, true}, BoolCase{u"-1", false, true},
                     BoolCase{u"yes", true, true}, BoolCase{u"yes", false, false}}) {
    ini.WriteString(u"B", u"v", c.text);
    EXPECT_EQ(ini.ReadBool(u"B", u"v", c.def), c.expected) << StringToUTF8(c.text);
  }
  ini.WriteFloat(u"B", u"f", 2.5);
  EXPECT_EQ(ini.ReadFloat(u"B", u"f", 0), 2.5);
  // After the loop "v" holds "yes", which is no number, so the default 1.5 comes back.
  EXPECT_EQ(ini.ReadFloat(u"B", u"v", 1.5), 1.5);
  const TDateTime when = EncodeDate(2024, 5, 17) + EncodeTime(13, 45, 10, 0);
  ini.WriteDateTime(u"B", u"d", when);
  EXPECT_NEAR(ini.ReadDateTime(u"B", u"d", 0), when, 1e-6);
}

TEST(MemIniFile, UpdateFileDropsCommentsAndWritesSectionsWithABlankLineEach) {
  TempFolder dir;
  dir.Write("s.ini", kSettings);
  {
    TMemIniFile ini(dir.FileS("s.ini"));
    // The section is named in lower case here, yet the rewritten file keeps "[Application]" as the
    // file spelled it.
    ini.WriteString(u"application", u"CPUpower", u"2");  // existing key, other case
    ini.WriteString(u"New", u"Key", U("ｱﾅﾗｲｻﾞ"));
    ini.UpdateFile();
  }
  // The comment lines and the key before any section are gone, the bare LF lines of "[Graph
  // color]" come back with CRLF, every section ends with an empty line, and the new section
  // follows the existing ones.
  EXPECT_EQ(dir.Read("s.ini"),
            "[Application]\r\nCPUpower=2\r\nAppTitle=RCV910X - Setting tool\r\n\r\n"
            "[Graph color]\r\nc1Over=$0000FF\r\nBad=abc\r\n\r\n"
            "[New]\r\nKey=ｱﾅﾗｲｻﾞ\r\n\r\n");
  // Reading the rewritten file gives the values back as written.
  TMemIniFile again(dir.FileS("s.ini"));
  // Section and key are looked up in upper case, while the file has them as "New" and "Key".
  EXPECT_EQ(again.ReadString(u"NEW", u"KEY", u""), U("ｱﾅﾗｲｻﾞ"));
  EXPECT_EQ(again.ReadInteger(u"Application", u"CPUpower", 0), 2);
}

TEST(MemIniFile, ValuesReadBackExactlyExceptOuterBlanks) {
  TempFolder dir;
  const String name = dir.FileS("v.ini");
  // An "=", quotes, ";" and brackets inside a value carry no meaning on reading; only outer blanks
  // are lost, so "  padded  " returns as "padded", and the empty value returns empty rather than
  // the "?" default.
  const String values[] = {u"a=b", u"\"quoted\"", u"semi;colon", u"[brackets]", u"  padded  ", u"", u"50%"};
  {
    TMemIniFile ini(name);
    for (size_t i = 0; i < std::size(values); ++i) ini.WriteString(u"S", u"k" + IntToStr(int(i)), values[i]);
    ini.UpdateFile();
  }
  TMemIniFile ini(name);
  for (size_t i = 0; i < std::size(values); ++i)
    EXPECT_EQ(ini.ReadString(u"S", u"k" + IntToStr(int(i)), u"?"), Trim(values[i])) << i;
}

TEST(MemIniFile, AMissingFileIsAnEmptyStoreCreatedOnUpdate) {
  TempFolder dir;
  const String name = dir.FileS("new.ini");
  // Constructing over a missing file is no error; the store starts with no sections.
  TMemIniFile ini(name);
  TStringList sections;
  ini.ReadSections(&sections);
  EXPECT_EQ(sections.Count(), 0);
  EXPECT_EQ(ini.ReadString(u"Information", u"destination", u"All"), u"All");
  // Neither construction nor reads create the file; only UpdateFile does.
  EXPECT_FALSE(FileExists(name));
  ini.WriteString(u"Information", u"PortNumber", u"30704");
  ini.UpdateFile();
  // Even a lone section gets the trailing empty line.
  EXPECT_EQ(dir.Read("new.ini"), "[Information]\r\nPortNumber=30704\r\n\r\n");
  EXPECT_EQ(ini.FileName(), name);
}

TEST(MemIniFile, SectionListsEraseAndDelete) {
  TempFolder dir;
  dir.Write("s.ini", "[A]\nx=1\ny=2\n[B]\n[a]\nz=3\n");
  TMemIniFile ini(dir.FileS("s.ini"));
  TStringList l;
  ini.ReadSections(&l);
  // "[a]" joins "[A]": the list keeps the first spelling, in order of first appearance.
  EXPECT_EQ(l.CommaText(), u"A,B");  // a section named twice is one section
  ini.ReadSection(u"a", &l);
  // The merged section holds the keys of both headers, in file order.
  EXPECT_EQ(l.CommaText(), u"x,y,z");
  ini.ReadSectionValues(u"A", &l);
  // ReadSectionValues fills name=value pairs, so Values finds "z" from the second header.
  EXPECT_EQ(l.Values(u"z"), u"3");
  EXPECT_TRUE(ini.SectionExists(u"B"));  // empty, but there
  ini.DeleteKey(u"A", u"Y");
  ini.EraseSection(u"b");
  ini.UpdateFile();
  // "Y" removes "y", erasing "b" removes "[B]", and the merged section is written once under
  // "[A]".
  EXPECT_EQ(dir.Read("s.ini"), "[A]\r\nx=1\r\nz=3\r\n\r\n");
}

TEST(IniFiles, AFileThatCannotBeWrittenRaisesNamingIt) {
  TempFolder dir;
  // A folder where the file should be fails for anyone, root included.
  std::filesystem::create_directory(dir.File("folder.ini"));
  const String name = dir.FileS("folder.ini");
  TMemIniFile mem(name);
  mem.WriteString(u"S", u"k", u"v");
  try {
    // The write waits in memory, so the failure comes only here, as EFCreateError with the path in
    // its message.
    mem.UpdateFile();
    FAIL() << "wrote over a folder";
  } catch (const EFCreateError& e) {
    EXPECT_NE(e.Message().find(name), String::npos);
  }
  TIniFile direct(name);
  try {
    // TIniFile fails at the write itself, and with EIniFileException rather than EFCreateError.
    direct.WriteString(u"S", u"k", u"v");
    FAIL() << "wrote over a folder";
  } catch (const EIniFileException& e) {
    EXPECT_NE(e.Message().find(name), String::npos);
  }

  // A read-only file (permission bits do not stop root, so only checked for others).
  if (::geteuid() != 0) {
    dir.Write("ro.ini", "[S]\r\nk=1\r\n");
    ::chmod(dir.File("ro.ini").c_str(), 0444);
    TMemIniFile ro(dir.FileS("ro.ini"));
    EXPECT_EQ(ro.ReadInteger(u"S", u"k", 0), 1);
    // Reading the read-only file works; only writing back throws, from either store.
    EXPECT_THROW(ro.UpdateFile(), EFCreateError);
    EXPECT_THROW(TIniFile(dir.FileS("ro.ini")).WriteInteger(u"S", u"k", 2), EIniFileException);
  }
}

TEST(IniFile, WritesGoToTheFileAtOnceKeepingEverythingElse) {
  TempFolder dir;
  dir.Write("c.ini",
            "; main settings\r\n"
            "[Application]\r\n"
            "AppTitle=Tool\r\n"
            "\r\n"
            "[ComPort1]\r\n"
            "Port=COM1\r\n"
            "; keep me\r\n"
            "BaudRate=9600\r\n"
            "\r\n"
            "[Tail]\r\n"
            "x=1\r\n");
  TIniFile ini(dir.FileS("c.ini"));
  // Section and key given in another case replace "BaudRate" where it stands, and the file keeps
  // its own spelling of the key.
  ini.WriteString(u"comport1", u"BAUDRATE", u"19200");  // replaced in place
  // The new key goes after "BaudRate", the section's last key, so it lands after the comment line
  // and before the empty line that ends the section.
  ini.WriteString(u"ComPort1", u"StopBits", u"1");       // added after the section's last key
  EXPECT_EQ(dir.Read("c.ini"),
            "; main settings\r\n[Application]\r\nAppTitle=Tool\r\n\r\n"
            "[ComPort1]\r\nPort=COM1\r\n; keep me\r\nBaudRate=19200\r\nStopBits=1\r\n\r\n"
            "[Tail]\r\nx=1\r\n");
  ini.WriteInteger(u"Counter", u"h", 12);  // a new section at the end
  EXPECT_EQ(ini.ReadInteger(u"COUNTER", u"H", 0), 12);
  // Another writer's change is seen by the next read.
  TMemIniFile other(dir.FileS("c.ini"));
  EXPECT_EQ(other.ReadString(u"Counter", u"h", u""), u"12");
  other.WriteString(u"Counter", u"h", u"13");
  other.UpdateFile();
  // The TIniFile's next read returns 13, the value the other store wrote after this one's write of
  // 12.
  EXPECT_EQ(ini.ReadInteger(u"Counter", u"h", 0), 13);

  TStringList l;
  ini.ReadSection(u"comport1", &l);
  EXPECT_EQ(l.CommaText(), u"Port,BaudRate,StopBits");
  ini.ReadSections(&l);
  // Sections come in file order, with the appended "Counter" last.
  EXPECT_EQ(l.CommaText(), u"Application,ComPort1,Tail,Counter");
  ini.DeleteKey(u"ComPort1", u"port");
  ini.EraseSection(u"tail");
  EXPECT_FALSE(ini.SectionExists(u"Tail"));
  EXPECT_FALSE(ini.ValueExists(u"ComPort1", u"Port"));
  EXPECT_TRUE(ini.ValueExists(u"ComPort1", u"StopBits"));
}

TEST(IniFile, AMissingFileReadsDefaultsAndIsCreatedByTheFirstWrite) {
  TempFolder dir;
  TIniFile ini(dir.FileS("n.ini"));
  EXPECT_EQ(ini.ReadString(u"S", u"k", u"d"), u"d");
  EXPECT_FALSE(ini.SectionExists(u"S"));
  EXPECT_FALSE(FileExists(dir.FileS("n.ini")));
  ini.WriteBool(u"S", u"on", true);
  // Unlike UpdateFile, a TIniFile write adds no empty line after the section, and WriteBool stores
  // true as "1".
  EXPECT_EQ(dir.Read("n.ini"), "[S]\r\non=1\r\n");
}

namespace {

// "ｱﾅﾗｲｻﾞ 設定" in code page 932.
const char kSjisCaption[] = "\xB1\xC5\xD7\xB2\xBB\xDE \x90\xDD\x92\xE8";

}  // namespace

TEST(IniFiles, ShiftJisFilesReadAsJapaneseAndAreWrittenBackInShiftJis) {
  TempFolder dir;
  const std::string original = std::string("[Application]\r\nFormCaption=") + kSjisCaption + "\r\n\r\n";
  dir.Write("s.ini", original);
  {
    TMemIniFile ini(dir.FileS("s.ini"));
    EXPECT_EQ(ini.ReadString(u"Application", u"FormCaption", u""), U("ｱﾅﾗｲｻﾞ 設定"));
    ini.UpdateFile();
  }
  // An UpdateFile of unchanged content gives back the same bytes, so the encoding found on reading
  // is the one written.
  EXPECT_EQ(dir.Read("s.ini"), original);

  TIniFile direct(dir.FileS("s.ini"));
  EXPECT_EQ(direct.ReadString(u"Application", u"FormCaption", u""), U("ｱﾅﾗｲｻﾞ 設定"));
  direct.WriteString(u"Application", u"AppTitle", U("ﾓﾃﾞﾙ"));
  // The new key lands before the section's closing empty line, encoded in Shift_JIS like the rest.
  EXPECT_EQ(dir.Read("s.ini"), std::string("[Application]\r\nFormCaption=") + kSjisCaption +
                                   "\r\nAppTitle=\xD3\xC3\xDE\xD9\r\n\r\n");

  // A character Shift_JIS cannot carry is refused; the file stays as it was.
  const std::string before = dir.Read("s.ini");
  TMemIniFile mem(dir.FileS("s.ini"));
  mem.WriteString(u"Application", u"AppTitle", U("\xF0\x9F\x98\x80"));
  EXPECT_THROW(mem.UpdateFile(), EFCreateError);
  EXPECT_THROW(direct.WriteString(u"Application", u"AppTitle", U("\xF0\x9F\x98\x80")), EIniFileException);
  EXPECT_EQ(dir.Read("s.ini"), before);
}

TEST(IniFiles, UTF8FilesKeepTheirByteOrderMark) {
  TempFolder dir;
  dir.Write("s.ini", "\xEF\xBB\xBF[S]\r\nk=\xE8\xA8\xAD\xE5\xAE\x9A\r\n\r\n");
  TMemIniFile ini(dir.FileS("s.ini"));
  EXPECT_EQ(ini.ReadString(u"S", u"k", u""), U("設定"));
  ini.UpdateFile();
  // The byte order mark read at the start is written again ahead of the first section.
  EXPECT_EQ(dir.Read("s.ini"), "\xEF\xBB\xBF[S]\r\nk=\xE8\xA8\xAD\xE5\xAE\x9A\r\n\r\n");
}

// An 8 MiB value, in each encoding a settings file comes in, is read whole and written back
// byte for byte by both stores (the converters work on buffers far smaller than the value).
TEST(IniFiles, AnEightMiBValueRoundTripsByteForByteInEveryEncoding) {
  // Bom goes before the first section; Unit is the raw bytes of one repetition and UnitText the
  // same text as it should read back.
  struct Case {
    const char* Name;
    std::string Bom, Unit;  // the value repeats Unit
    String UnitText;
  };
  const Case cases[] = {
      {"UTF-8", "", "\xEF\xBE\x83st \xE8\xA8\xAD\xF0\x9F\x98\x80;=", U("ﾃst 設\xF0\x9F\x98\x80;=")},
      {"UTF-8 with BOM", "\xEF\xBB\xBF", "ab\xE5\xAE\x9A _", U("ab定 _")},
      {"Shift_JIS", "", "\xC3st \x90\xDD=", U("ﾃst 設=")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TempFolder dir;
    std::string value;
    String valueText;
    // Whole units are appended until the value reaches 8 << 20 = 8388608 bytes, so it can end a
    // little past that and never cuts a multi-byte character.
    while (value.size() < (8u << 20)) {
      value += c.Unit;
      valueText += c.UnitText;
    }
    const std::string original = c.Bom + "[Information]\r\nFormCaption=" + value + "\r\nx=1\r\n\r\n[Other]\r\nA=2\r\n\r\n";
    dir.Write("s.ini", original);
    {
      TMemIniFile ini(dir.FileS("s.ini"));
      // EXPECT_TRUE on == rather than EXPECT_EQ, so that a failure does not print the 8 MiB
      // values.
      EXPECT_TRUE(ini.ReadString(u"Information", u"FormCaption", u"") == valueText);
      ini.UpdateFile();
    }
    EXPECT_TRUE(dir.Read("s.ini") == original);

    TIniFile direct(dir.FileS("s.ini"));
    EXPECT_TRUE(direct.ReadString(u"Information", u"FormCaption", u"") == valueText);
    direct.WriteString(u"Other", u"A", u"3");
    std::string expected = original;
    // The file ends "A=2\r\n\r\n", so size - 5 is the '2', which the direct write turns into '3',
    // leaving every other byte unchanged.
    expected.replace(expected.size() - 5, 1, "3");
    EXPECT_TRUE(dir.Read("s.ini") == expected);
  }
}

TEST(IniFiles, FilesThatAreNotTextAreRefusedAndNeverWrittenOver) {
  TempFolder dir;
  const std::string cases[] = {
      std::string("[S]\r\nk=1\r\n\0\0\0\0", 13),     // NUL bytes
      "\x7F" "ELF\x02\x01\x01\x00\x00\x00binary",     // control bytes
      "[S]\r\nk=\x80\xFF\xFE\r\n",                    // neither UTF-8 nor Shift_JIS
  };
  for (const std::string& bytes : cases) {
    dir.Write("b.ini", bytes);
    EXPECT_THROW(TMemIniFile(dir.FileS("b.ini")), EFOpenError);
    TIniFile direct(dir.FileS("b.ini"));
    EXPECT_THROW(direct.ReadString(u"S", u"k", u""), EFOpenError);
    EXPECT_THROW(direct.WriteString(u"S", u"k", u"2"), EFOpenError);
    // Neither store wrote anything, TIniFile not even on its refused write.
    EXPECT_EQ(dir.Read("b.ini"), bytes);
  }
}

// Each is refused by what the name is before anything is read: the FIFO is never opened (a
// reader that opened it would wait for a writer), the device and the huge file give the reason
// their kind and size give, not what reading them ran into.
TEST(IniFiles, FifosDevicesAndHugeFilesAreRefusedWithoutWaiting) {
  TempFolder dir;
  ASSERT_EQ(::mkfifo(dir.File("fifo.ini").c_str(), 0600), 0);
  // A file past the size bound, made sparse so that it costs no disk.
  { std::ofstream(dir.File("huge.ini")) << "[S]\r\nk=1\r\n"; }
  // One byte past MaxIniFileSize; resize_file extends the file without writing the added bytes.
  std::filesystem::resize_file(dir.File("huge.ini"), MaxIniFileSize + 1);
  const String notRegular = u"It is not a regular file.", tooLarge = u"It is larger than";
  for (const auto& [name, why] : {std::pair{dir.File("fifo.ini"), notRegular}, std::pair{std::string("/dev/zero"), notRegular},
                                  std::pair{dir.File("huge.ini"), tooLarge}}) {
    int refused = 0;
    auto read = [&] {
      auto count = [&](const EFOpenError& e) {
        // An exception counts only if its message names both the path and the expected reason, so
        // 2 means each store refused for that reason.
        refused += e.Message().find(UTF8ToString(name)) != String::npos && e.Message().find(why) != String::npos;
      };
      try {
        TMemIniFile ini(UTF8ToString(name));
      } catch (const EFOpenError& e) {
        count(e);
      }
      try {
        TIniFile(UTF8ToString(name)).ReadString(u"S", u"k", u"");
      } catch (const EFOpenError& e) {
        count(e);
      }
    };
    EXPECT_TRUE(dir.LeavesFifoUnopened(read, "fifo.ini")) << name << " opened the FIFO";
    EXPECT_EQ(refused, 2) << name;
  }
}

TEST(IniFile, ReadsSeeEveryChangeOnDiskWhileReadingTheFileOnce) {
  TempFolder dir;
  dir.Write("c.ini", "[S]\r\nk=12\r\n");
  // An old file: its stamp alone tells whether it changed.
  auto setTime = [&](const std::string& name, time_t when) {
    // Access and modification time both become `when`, with zero nanoseconds, so the stamp matches
    // the earlier one exactly.
    timespec t[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, dir.File(name).c_str(), t, 0), 0);
  };
  const time_t old = ::time(nullptr) - 3600;
  setTime("c.ini", old);
  TIniFile ini(dir.FileS("c.ini"));
  EXPECT_EQ(ini.ReadInteger(u"S", u"k", 0), 12);
  // Rewritten in place with the same size and its old time put back (as a copy keeping times does).
  dir.Write("c.ini", "[S]\r\nk=13\r\n");
  setTime("c.ini", old);
  // Same size and same stamp as before, yet the read returns 13, so neither size nor time alone
  // tells the store about this change.
  EXPECT_EQ(ini.ReadInteger(u"S", u"k", 0), 13);
  // Changed twice within the file system's time resolution, with the same size.
  dir.Write("c.ini", "[S]\r\nk=14\r\n");
  EXPECT_EQ(ini.ReadInteger(u"S", u"k", 0), 14);
  dir.Write("c.ini", "[S]\r\nk=15\r\n");
  EXPECT_EQ(ini.ReadInteger(u"S", u"k", 0), 15);
  // Replaced by another file.
  dir.Write("d.ini", "[S]\r\nk=16\r\n");
  setTime("d.ini", old);
  std::filesystem::rename(dir.File("d.ini"), dir.File("c.ini"));
  // The rename puts a different file under the name, with the old stamp, and the read still sees
  // its value.
  EXPECT_EQ(ini.ReadInteger(u"S", u"k", 0), 16);
  std::filesystem::remove(dir.File("c.ini"));
  // Once the file is gone the read gives the default 0, not the last value seen.
  EXPECT_EQ(ini.ReadInteger(u"S", u"k", 0), 0);
}
