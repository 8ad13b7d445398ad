// Reading one section's keys key by key through TIniFile, as the serial port's settings
// are loaded, from a settings file near the size bound. The reference in the same run is
// one load of the whole file into a TMemIniFile: many keys should cost about one load.
// Then a settings file with one 8 MiB value, read and written back as the tool's windows do
// at start-up: a few passes over the text each, as for a file of many short lines.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <fstream>
#include <string>

#include "platform/rtl/IniFiles.h"
#include "testing/TempFolder.h"

namespace {

constexpr int Keys = 20;

// A settings file of about 12 MB: many filler sections, then the section that is read.
struct BigFile {
  TempFolder Dir;
  String Name = Dir.FileS("big.ini");
  BigFile() {
    std::ofstream out(Dir.File("big.ini"), std::ios::binary);
    for (int s = 0; s < 12000; ++s) {
      out << "[Filler" << s << "]\r\n";
      for (int k = 0; k < 20; ++k) out << "Key" << k << "=some value of the filler section " << s << "\r\n";
    }
    out << "[ComPort1]\r\n";
    for (int k = 0; k < Keys; ++k) out << "Setting" << k << "=" << k << "\r\n";
    out.close();
    // An old file, as a settings file usually is.
    time_t old = ::time(nullptr) - 3600;
    timespec t[2] = {{old, 0}, {old, 0}};
    ::utimensat(AT_FDCWD, Dir.File("big.ini").c_str(), t, 0);
  }
};

BigFile& File() {
  static BigFile f;
  return f;
}

// TIniFile reads the file per key; TMemIniFile loads it once (the reference).
template <class Ini>
void BM_ReadSectionKeyByKey(benchmark::State& state) {
  for (auto _ : state) {
    Ini ini(File().Name);
    int sum = 0;
    for (int k = 0; k < Keys; ++k) sum += ini.ReadInteger(u"ComPort1", u"Setting" + IntToStr(k), 0);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK_TEMPLATE(BM_ReadSectionKeyByKey, TIniFile)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_ReadSectionKeyByKey, TMemIniFile)->Unit(benchmark::kMillisecond);

// A settings file whose caption is 8 MiB of Japanese text, in UTF-8 (range 0) or Shift_JIS (1).
struct BigValueFile {
  TempFolder Dir;
  String Name[2] = {Dir.FileS("utf8.ini"), Dir.FileS("sjis.ini")};
  BigValueFile() {
    const char* unit[2] = {"\xEF\xBE\x83st \xE8\xA8\xAD ", "\xC3st \x90\xDD "};
    const char* file[2] = {"utf8.ini", "sjis.ini"};
    for (int i = 0; i < 2; ++i) {
      std::string value;
      while (value.size() < (8u << 20)) value += unit[i];
      std::ofstream out(Dir.File(file[i]), std::ios::binary);
      out << "[Application]\r\nFormCaption=" << value << "\r\nCPUpower=10\r\n\r\n[Information]\r\ndestination=All\r\n";
    }
  }
};

BigValueFile& BigValue() {
  static BigValueFile f;
  return f;
}

void BM_BigValueReadAndWriteBack(benchmark::State& state) {
  const String& name = BigValue().Name[state.range(0)];
  for (auto _ : state) {
    TMemIniFile ini(name);
    benchmark::DoNotOptimize(ini.ReadString(u"Application", u"FormCaption", u"").size());
    ini.UpdateFile();
  }
}
BENCHMARK(BM_BigValueReadAndWriteBack)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The write-through store: one key read, another written.
void BM_BigValueKeyReadAndWrite(benchmark::State& state) {
  const String& name = BigValue().Name[state.range(0)];
  for (auto _ : state) {
    TIniFile ini(name);
    benchmark::DoNotOptimize(ini.ReadString(u"Application", u"FormCaption", u"").size());
    ini.WriteString(u"Information", u"destination", u"All");
  }
}
BENCHMARK(BM_BigValueKeyReadAndWrite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
