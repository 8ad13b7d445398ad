// Date-time values (days since 1899-12-30), their texts and parsing.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

#include "platform/rtl/SysUtils.h"

namespace {

// Days from 1970-01-01 to a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // Counts years from March so that a leap day falls at the end of its year: January and February
  // are moved into the year before, as the comparison `m <= 2` subtracts 1.
  y -= m <= 2;
  // Floor division into 400-year eras of 146097 days, negative years included, since C++ division
  // truncates towards zero.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // Day of the year counted from 1 March: March to December map to 0..9, January and February to
  // 10 and 11, and (153 * index + 2) / 5 gives the days before that month, e.g. 306 for January.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // The constant makes 1970-01-01 day 0: that date gives era 4, yoe 369, doy 306, doe 135080, and
  // 4 * 146097 + 135080 = 719468.
  return era * 146097 + doe - 719468;
}

// Inverse of DaysFromCivil: turns a day count from 1970-01-01 back into year, month 1..12 and day.
void CivilFromDays(int64_t z, int& y, int& m, int& d) {
  // Rebases the count on 1 March of year 0, where era 0 starts.
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Year within the era, 0..399: removing the leap days of the 4, 100 and 400-year blocks before
  // dividing by 365 keeps the last day of a leap year in its own year.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Month index from March, 0..11, the inverse of the (153 * index + 2) / 5 step.
  const int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // Indexes 10 and 11 (January, February) belong to the next calendar year, undoing the shift in
  // DaysFromCivil.
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

// 1899-12-30 as days from 1970-01-01.
constexpr int64_t kEpochOffset = -25569;

// The day counts of 0001-01-01 and 9999-12-31: the dates there are.
constexpr int64_t kFirstDay = -693593, kLastDay = 2958465;
// Far beyond them, yet small enough that counting the milliseconds of the days overflows no
// 64-bit integer: a value outside this (or no number at all) is held to it.
constexpr double kFarDays = 1e10;

// Whole days and milliseconds of the day; the time of a negative value counts forward
// from its day's start too (-1.25 is 1899-12-29 06:00).
void Split(TDateTime dt, int64_t& days, int64_t& ms) {
  // Written as a negated comparison so that NaN, for which every comparison is false, takes this
  // branch too; NaN is not below zero, so it becomes +kFarDays.
  if (!(std::fabs(dt) < kFarDays)) {
    days = static_cast<int64_t>(dt < 0 ? -kFarDays : kFarDays);
    ms = 0;
    return;
  }
  // trunc goes towards zero, so a negative value's time is measured from its day's start by the
  // fraction's magnitude: -1.25 gives days -1 and ms 21600000.
  const double whole = std::trunc(dt);
  days = static_cast<int64_t>(whole);
  ms = std::llround(std::fabs(dt - whole) * MSecsPerDay);
  // Rounding can reach a whole day (0.9999999999 rounds to 86400000 ms); that moves to the next
  // day away from zero, so ms stays below MSecsPerDay.
  if (ms >= MSecsPerDay) {
    ms = 0;
    days += dt >= 0 ? 1 : -1;
  }
}

// A date plus a time of day, following the sign rule of Split.
TDateTime Compose(TDateTime date, TDateTime time) { return date >= 0 ? date + time : date - time; }

}  // namespace

// Gregorian rule: 1900 is no leap year, 2000 is.
bool IsLeapYear(int Year) { return (Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0; }

int DaysInAMonth(int Year, int Month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // 0 for a month outside 1..12, so a caller taking the minimum with it gets day 0, which encoding
  // rejects.
  if (Month < 1 || Month > 12) return 0;
  return (Month == 2 && IsLeapYear(Year)) ? 29 : days[Month - 1];
}

bool TryEncodeDate(int Year, int Month, int Day, TDateTime& Value) {
  // Years 1..9999 match kFirstDay..kLastDay, so every value encoded here decodes again.
  if (Year < 1 || Year > 9999 || Month < 1 || Month > 12 || Day < 1 || Day > DaysInAMonth(Year, Month)) return false;
  // Subtracting the negative offset adds 25569: 1970-01-01 becomes 25569.0 and 1899-12-30 becomes
  // 0.
  Value = static_cast<double>(DaysFromCivil(Year, Month, Day) - kEpochOffset);
  return true;
}

bool TryEncodeTime(int Hour, int Min, int Sec, int MSec, TDateTime& Value) {
  // Hour 24 and second 60 are rejected, so a time stays below 1.0.
  if (Hour < 0 || Hour > 23 || Min < 0 || Min > 59 || Sec < 0 || Sec > 59 || MSec < 0 || MSec > 999) return false;
  // Computed in double; 12:00:00.000 gives 43200000 / 86400000 = 0.5.
  Value = (((Hour * 60.0 + Min) * 60.0 + Sec) * 1000.0 + MSec) / MSecsPerDay;
  return true;
}

TDateTime EncodeDate(int Year, int Month, int Day) {
  TDateTime v;
  if (!TryEncodeDate(Year, Month, Day, v)) throw EConvertError(u"Invalid argument to date encode");
  return v;
}

TDateTime EncodeTime(int Hour, int Min, int Sec, int MSec) {
  TDateTime v;
  if (!TryEncodeTime(Hour, Min, Sec, MSec, v)) throw EConvertError(u"Invalid argument to time encode");
  return v;
}

void DecodeDate(TDateTime dt, uint16_t& Year, uint16_t& Month, uint16_t& Day) {
  int64_t days, ms;
  Split(dt, days, ms);
  // No date: zeros, which no date has.
  if (days < kFirstDay || days > kLastDay) {
    Year = Month = Day = 0;
    return;
  }
  int y, m, d;
  // Split counts days from 1899-12-30; adding kEpochOffset rebases them on 1970-01-01 for
  // CivilFromDays.
  CivilFromDays(days + kEpochOffset, y, m, d);
  Year = static_cast<uint16_t>(y);
  Month = static_cast<uint16_t>(m);
  Day = static_cast<uint16_t>(d);
}

void DecodeTime(TDateTime dt, uint16_t& Hour, uint16_t& Min, uint16_t& Sec, uint16_t& MSec) {
  int64_t days, ms;
  Split(dt, days, ms);
  // Split keeps ms within 0..86399999, so Hour is 0..23; 0.75 gives 64800000 ms, hour 18.
  Hour = static_cast<uint16_t>(ms / 3600000);
  Min = static_cast<uint16_t>(ms / 60000 % 60);
  Sec = static_cast<uint16_t>(ms / 1000 % 60);
  MSec = static_cast<uint16_t>(ms % 1000);
}

void DecodeDateTime(TDateTime dt, uint16_t& Year, uint16_t& Month, uint16_t& Day, uint16_t& Hour, uint16_t& Min,
                    uint16_t& Sec, uint16_t& MSec) {
  // Both halves split the same value, so their rounding agrees: a time that rounds up to midnight
  // also advances the date.
  DecodeDate(dt, Year, Month, Day);
  DecodeTime(dt, Hour, Min, Sec, MSec);
}

int DayOfWeek(TDateTime dt) {
  int64_t days, ms;
  // In C++ % keeps the sign of days, so adding 13 makes the sum nonnegative before the second %;
  // day 0 gives 13 % 7 + 1 = 7 (Saturday), day 1 gives 1 (Sunday), day -1 gives 6 (Friday).
  Split(dt, days, ms);
  // Day 0 was a Saturday.
  return static_cast<int>(((days % 7) + 13) % 7) + 1;
}

TDateTime Now() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  // Milliseconds come from the same clock reading as t, since to_time_t drops them; the remainder
  // is negative for instants before 1970, which the guard below turns into 0.
  const int ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  std::tm tm{};
  // The POSIX re-entrant form fills this caller-owned tm with local calendar time.
  localtime_r(&t, &tm);
  // tm_sec can be 60 on a leap second, which TryEncodeTime rejects, hence the clamp to 59; plain
  // addition matches Compose for dates on or after day 0.
  return EncodeDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday) +
         EncodeTime(tm.tm_hour, tm.tm_min, std::min(tm.tm_sec, 59), ms < 0 ? 0 : ms);
}

TDateTime Date() { return std::trunc(Now()); }

TDateTime Time() {
  TDateTime n = Now();
  return n - std::trunc(n);
}

TDateTime IncMilliSecond(TDateTime dt, int64_t n) {
  // On a linear millisecond count, so that the sign rule of negative values holds.
  int64_t days, ms;
  Split(dt, days, ms);
  const int64_t total = days * MSecsPerDay + ms + n;
  // C++ division truncates towards zero, so a negative remainder means the floor is one less: for
  // -1.25 plus 0 ms, total -64800000 gives d 0, then -1, and the time (-64800000 + 86400000) /
  // 86400000 = 0.25 composes back to -1.25.
  int64_t d = total / MSecsPerDay;
  if (total % MSecsPerDay < 0) --d;
  return Compose(static_cast<double>(d), static_cast<double>(total - d * MSecsPerDay) / MSecsPerDay);
}
// Seconds, minutes, hours and days all become milliseconds, so they share IncMilliSecond's
// handling of negative values.
TDateTime IncSecond(TDateTime dt, int64_t n) { return IncMilliSecond(dt, n * 1000); }
TDateTime IncMinute(TDateTime dt, int64_t n) { return IncMilliSecond(dt, n * 60000); }
TDateTime IncHour(TDateTime dt, int64_t n) { return IncMilliSecond(dt, n * 3600000); }
// n is widened before multiplying because n * MSecsPerDay exceeds 32 bits from n = 25.
TDateTime IncDay(TDateTime dt, int n) { return IncMilliSecond(dt, static_cast<int64_t>(n) * MSecsPerDay); }

TDateTime IncMonth(TDateTime dt, int NumberOfMonths) {
  uint16_t y, m, d;
  DecodeDate(dt, y, m, d);
  // Months are counted from year 0, month index 0: month 1 of year Y plus one month gives Y * 12 +
  // 1, that is year Y, month 2.
  const int64_t months = static_cast<int64_t>(y) * 12 + (m - 1) + NumberOfMonths;
  const int year = static_cast<int>(months / 12), month = static_cast<int>(months % 12) + 1;
  // Day 31 of month 1 plus one month becomes day 28 or 29. A value outside the calendar decodes to
  // zeros, and its day 0 makes EncodeDate raise EConvertError, as does a resulting year outside
  // 1..9999.
  const TDateTime date = EncodeDate(year, month, std::min<int>(d, DaysInAMonth(year, month)));
  int64_t days, ms;
  Split(dt, days, ms);
  // Split again for the time alone, so the time of day is kept and recombined with the sign rule.
  return Compose(date, static_cast<double>(ms) / MSecsPerDay);
}

// ---------------------------------------------------------------------------
// FormatDateTime

namespace {

// ASCII only, so format letters match in either case.
Char Upper(Char c) { return (c >= u'a' && c <= u'z') ? static_cast<Char>(c - 32) : c; }

String Num(int v, int width) {
  String s = IntToStr(v);
  while (static_cast<int>(s.size()) < width) s.insert(s.begin(), u'0');
  return s;
}

// Case-insensitive match of all of word at i; false when the format ends first.
bool MatchesAt(const String& f, size_t i, const char16_t* word) {
  for (size_t k = 0; word[k]; ++k)
    if (i + k >= f.size() || Upper(f[i + k]) != Upper(word[k])) return false;
  return true;
}

// True when an AM/PM marker follows position i (outside quotes): the hour is then 12-hour.
bool TwelveHourAfter(const String& f, size_t i) {
  // Scans to the end of the whole format, so "h:nn am/pm" and "hh 'x' ampm" are both 12-hour.
  for (; i < f.size(); ++i) {
    Char c = f[i];
    if (c == u'\'' || c == u'"') {
      size_t e = f.find(c, i + 1);
      // An unclosed quote hides the rest of the format, so no marker is found after it.
      if (e == String::npos) return false;
      i = e;
    } else if (MatchesAt(f, i, u"am/pm") || MatchesAt(f, i, u"a/p") || MatchesAt(f, i, u"ampm")) {
      return true;
    }
  }
  return false;
}

// DayOfWeek is 1..7 to index the name tables; HasTime lets c leave the time out at midnight.
struct TParts {
  int Year, Month, Day, Hour, Min, Sec, MSec, DayOfWeek;
  bool HasTime;
};

void AppendFormat(String& out, const String& f, const TParts& p, const TFormatSettings& fs, int depth) {
  // c, ddddd, dddddd, t and tt expand the settings' formats recursively; only depths 0..2 produce
  // text, so a settings format containing itself stops instead of recursing forever.
  if (depth > 2) return;  // formats that name themselves
  // Set by an hour and cleared by any other letter handled below, but not by separators or literal
  // characters, so the m letters in "hh:mm" and "h mm" are minutes.
  bool afterHour = false;
  size_t i = 0;
  const size_t n = f.size();
  // Length of the run of the same letter, either case, starting at i.
  auto run = [&](Char letter) {
    size_t k = i;
    while (k < n && Upper(f[k]) == letter) ++k;
    return static_cast<int>(k - i);
  };
  while (i < n) {
    const Char c = f[i];
    const Char u = Upper(c);
    if (c == u'\'' || c == u'"') {
      size_t e = f.find(c, i + 1);
      // An unclosed quote copies the rest of the format as text; i then passes n and ends the
      // loop.
      size_t end = e == String::npos ? n : e;
      out.append(f, i + 1, end - i - 1);
      i = end + 1;
    } else if (c == u'/') {
      out.push_back(fs.DateSeparator);
      ++i;
    } else if (c == u':') {
      out.push_back(fs.TimeSeparator);
      ++i;
    } else if (u == u'C') {
      AppendFormat(out, fs.ShortDateFormat, p, fs, depth + 1);
      if (p.HasTime) {
        out.push_back(u' ');
        AppendFormat(out, fs.LongTimeFormat, p, fs, depth + 1);
      }
      ++i;
      afterHour = false;
    } else if (u == u'D') {
      // At most six d letters form one specifier; "ddddddd" is dddddd followed by d.
      int k = std::min(run(u'D'), 6);
      if (k == 1) out += IntToStr(p.Day);
      else if (k == 2) out += Num(p.Day, 2);
      else if (k == 3) out += fs.ShortDayNames[p.DayOfWeek - 1];
      else if (k == 4) out += fs.LongDayNames[p.DayOfWeek - 1];
      else if (k == 5) AppendFormat(out, fs.ShortDateFormat, p, fs, depth + 1);
      else AppendFormat(out, fs.LongDateFormat, p, fs, depth + 1);
      i += static_cast<size_t>(k);
      afterHour = false;
    } else if (u == u'M') {
      int k = std::min(run(u'M'), 4);
      // Only m and mm become minutes after an hour; mmm and mmmm still name the month.
      if (afterHour && k <= 2) out += k == 1 ? IntToStr(p.Min) : Num(p.Min, 2);
      else if (k == 1) out += IntToStr(p.Month);
      else if (k == 2) out += Num(p.Month, 2);
      else if (k == 3) out += fs.ShortMonthNames[p.Month - 1];
      else out += fs.LongMonthNames[p.Month - 1];
      i += static_cast<size_t>(k);
      afterHour = false;
    } else if (u == u'Y') {
      // The run is not capped: one or two letters give two digits, three or more give one
      // four-digit year.
      int k = run(u'Y');
      out += k <= 2 ? Num(p.Year % 100, 2) : Num(p.Year, 4);
      i += static_cast<size_t>(k);
      afterHour = false;
    } else if (u == u'H') {
      int k = std::min(run(u'H'), 2);
      int h = p.Hour;
      // With a marker later in the format, hour 0 becomes 12 and 13 becomes 1.
      if (TwelveHourAfter(f, i + static_cast<size_t>(k))) {
        h %= 12;
        if (h == 0) h = 12;
      }
      out += k == 1 ? IntToStr(h) : Num(h, 2);
      i += static_cast<size_t>(k);
      afterHour = true;
    } else if (u == u'N' || u == u'S') {
      int k = std::min(run(u), 2);
      int v = u == u'N' ? p.Min : p.Sec;
      out += k == 1 ? IntToStr(v) : Num(v, 2);
      i += static_cast<size_t>(k);
      afterHour = false;
    } else if (u == u'Z') {
      // Fewer than three z letters are taken one at a time, each giving unpadded milliseconds;
      // three or more take exactly three and pad to three digits.
      int k = run(u'Z') >= 3 ? 3 : 1;
      out += k == 3 ? Num(p.MSec, 3) : IntToStr(p.MSec);
      i += static_cast<size_t>(k);
      afterHour = false;
    } else if (u == u'T') {
      int k = std::min(run(u'T'), 2);
      AppendFormat(out, k == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, p, fs, depth + 1);
      i += static_cast<size_t>(k);
      afterHour = false;
    } else if (MatchesAt(f, i, u"am/pm")) {
      // With "AM/pm", 9:00 gives "AM" and 15:00 gives "pm".
      out.append(f, p.Hour < 12 ? i : i + 3, 2);  // keeps the letters' case
      i += 5;
      afterHour = false;
    } else if (MatchesAt(f, i, u"a/p")) {
      // The first letter before noon, the third from noon on.
      out.push_back(f[p.Hour < 12 ? i : i + 2]);
      i += 3;
      afterHour = false;
    } else if (MatchesAt(f, i, u"ampm")) {
      out += p.Hour < 12 ? fs.TimeAMString : fs.TimePMString;
      i += 4;
      afterHour = false;
    } else {
      out.push_back(c);
      ++i;
    }
  }
}

}  // namespace

String FormatDateTime(const String& Format, TDateTime dt, const TFormatSettings& fs) {
  TParts p{};
  uint16_t y, mo, d, h, mi, s, ms;
  DecodeDateTime(dt, y, mo, d, h, mi, s, ms);
  // HasTime is false exactly when the time decodes to 00:00:00.000.
  p = {y, mo, d, h, mi, s, ms, DayOfWeek(dt), h != 0 || mi != 0 || s != 0 || ms != 0};
  String out;
  AppendFormat(out, Format.empty() ? String(u"c") : Format, p, fs, 0);
  return out;
}

String FormatDateTime(const String& Format, TDateTime dt) { return FormatDateTime(Format, dt, FormatSettings); }
String DateToStr(TDateTime dt, const TFormatSettings& fs) { return FormatDateTime(u"ddddd", dt, fs); }
String DateToStr(TDateTime dt) { return DateToStr(dt, FormatSettings); }
String TimeToStr(TDateTime dt, const TFormatSettings& fs) { return FormatDateTime(u"tt", dt, fs); }
String TimeToStr(TDateTime dt) { return TimeToStr(dt, FormatSettings); }
String DateTimeToStr(TDateTime dt, const TFormatSettings& fs) { return FormatDateTime(u"c", dt, fs); }
String DateTimeToStr(TDateTime dt) { return DateTimeToStr(dt, FormatSettings); }

// ---------------------------------------------------------------------------
// Parsing

namespace {

// Cursor over one text for the parsers; it holds a reference, so it must not outlive that text.
// Only spaces count as blanks.
struct TScanner {
  const String& s;
  size_t i = 0;

  void SkipBlanks() {
    while (i < s.size() && s[i] == u' ') ++i;
  }
  bool AtEnd() {
    SkipBlanks();
    return i >= s.size();
  }
  bool Take(Char c) {
    if (i < s.size() && s[i] == c) {
      ++i;
      return true;
    }
    return false;
  }
  // Unsigned decimal of at most maxDigits; digits tells how many were read.
  bool Number(int& v, int& digits, int maxDigits = 4) {
    digits = 0;
    v = 0;
    while (i < s.size() && s[i] >= u'0' && s[i] <= u'9') {
      // More than maxDigits digits fails at once, so v cannot overflow.
      if (++digits > maxDigits) return false;
      v = v * 10 + (s[i++] - u'0');
    }
    return digits > 0;
  }
  bool TakeWord(const String& w) {
    // An empty word never matches, so an empty TimeAMString or TimePMString is skipped rather than
    // matching everywhere.
    if (w.empty() || i + w.size() > s.size()) return false;
    if (!AnsiSameText(s.substr(i, w.size()), w)) return false;
    i += w.size();
    return true;
  }
};

int CurrentYear() {
  uint16_t y, m, d;
  DecodeDate(Now(), y, m, d);
  return y;
}

// Order of day, month and year in the short date format, e.g. "YMD".
std::u16string DateOrder(const String& f) {
  std::u16string order;
  for (size_t i = 0; i < f.size(); ++i) {
    Char c = f[i];
    if (c == u'\'' || c == u'"') {
      size_t e = f.find(c, i + 1);
      if (e == String::npos) break;
      i = e;
      continue;
    }
    Char u = Upper(c);
    if ((u == u'D' || u == u'M' || u == u'Y') && order.find(u) == std::u16string::npos) order.push_back(u);
  }
  // "yyyy/mm/dd" gives "YMD", "dd.mm.yy" gives "DMY"; a format lacking one of the three letters,
  // or one cut short by an unclosed quote, falls back to "YMD".
  return order.size() == 3 ? order : std::u16string(u"YMD");
}

bool ScanDate(TScanner& sc, const TFormatSettings& fs, TDateTime& date) {
  sc.SkipBlanks();
  int v[3], digits[3], count = 0;
  // Up to three numbers of at most four digits, joined by the date separator; after the third no
  // separator is taken, so a trailing one is left for AtEnd to reject.
  while (count < 3) {
    if (!sc.Number(v[count], digits[count])) return false;
    ++count;
    if (count == 3 || !sc.Take(fs.DateSeparator)) break;
  }
  if (count < 2) return false;
  std::u16string order = DateOrder(fs.ShortDateFormat);
  // With two numbers the year is left out: under "YMD", "3/15" is month 3, day 15 of the current
  // year.
  if (count == 2) order.erase(order.find(u'Y'), 1);
  // yearDigits starts at 4 so the current year standing in for a missing one is not windowed.
  int year = CurrentYear(), month = 0, day = 0, yearDigits = 4;
  for (int k = 0; k < count; ++k) {
    if (order[k] == u'Y') {
      year = v[k];
      yearDigits = digits[k];
    } else if (order[k] == u'M') {
      month = v[k];
    } else {
      day = v[k];
    }
  }
  // Example: CurrentYear 2025, window 50, base 1975: 30 becomes 1930, below base, so 2030; 80
  // becomes 1980 and stays. A window of 0 or less keeps the year in base's century.
  if (yearDigits <= 2) {
    // A two-digit year lies in the window that ends TwoDigitYearCenturyWindow years ahead.
    const int base = CurrentYear() - fs.TwoDigitYearCenturyWindow;
    year += base / 100 * 100;
    if (fs.TwoDigitYearCenturyWindow > 0 && year < base) year += 100;
  }
  // A month or day of 0 or past the month's end fails here, e.g. 2/30.
  return TryEncodeDate(year, month, day, date);
}

// AM/PM marker: +1 for PM, -1 for AM, 0 when none.
int ScanAmPm(TScanner& sc, const TFormatSettings& fs) {
  sc.SkipBlanks();
  // The settings' string is tried first, then "AM" before "A", so "AM" is consumed whole; case is
  // ignored.
  for (const String& w : {fs.TimeAMString, String(u"AM"), String(u"A")})
    if (sc.TakeWord(w)) return -1;
  for (const String& w : {fs.TimePMString, String(u"PM"), String(u"P")})
    if (sc.TakeWord(w)) return 1;
  return 0;
}

bool ScanTime(TScanner& sc, const TFormatSettings& fs, TDateTime& time) {
  // A marker may precede the number ("PM 3:30") or follow it; a leading one stops the trailing
  // check.
  int ampm = ScanAmPm(sc, fs);
  sc.SkipBlanks();
  int h = 0, m = 0, s = 0, ms = 0, digits = 0;
  // Minutes and seconds are read only after a time separator, so "9" alone is 9:00:00.
  if (!sc.Number(h, digits, 2)) return false;
  if (sc.Take(fs.TimeSeparator)) {
    if (!sc.Number(m, digits, 2)) return false;
    if (sc.Take(fs.TimeSeparator)) {
      if (!sc.Number(s, digits, 2)) return false;
      if (sc.Take(fs.DecimalSeparator) || sc.Take(u'.')) {
        // The fraction is scaled to milliseconds: ".5" gives 500, ".05" gives 50.
        if (!sc.Number(ms, digits, 3)) return false;
        while (digits++ < 3) ms *= 10;
      }
    }
  }
  if (ampm == 0) ampm = ScanAmPm(sc, fs);
  if (ampm != 0) {
    // With a marker the hour must be 1..12; 12 AM becomes 0, 12 PM stays 12, 3 PM becomes 15.
    if (h < 1 || h > 12) return false;
    h = h % 12 + (ampm > 0 ? 12 : 0);
  }
  return TryEncodeTime(h, m, s, ms, time);
}

[[noreturn]] void Invalid(const String& s, const char16_t* what) {
  throw EConvertError(u"'" + s + u"' is not a valid " + what);
}

}  // namespace

bool TryStrToDate(const String& s, TDateTime& Value, const TFormatSettings& fs) {
  TScanner sc{s};
  TDateTime d;
  // The whole text must be read, trailing spaces aside; Value is left as it was on failure.
  if (!ScanDate(sc, fs, d) || !sc.AtEnd()) return false;
  Value = d;
  return true;
}

bool TryStrToTime(const String& s, TDateTime& Value, const TFormatSettings& fs) {
  TScanner sc{s};
  TDateTime t;
  if (!ScanTime(sc, fs, t) || !sc.AtEnd()) return false;
  Value = t;
  return true;
}

bool TryStrToDateTime(const String& s, TDateTime& Value, const TFormatSettings& fs) {
  TScanner sc{s};
  TDateTime d, t = 0;
  // After a date, either nothing or a time must follow, with blanks between allowed as ScanAmPm
  // skips them; t stays 0 for a date alone, and Compose keeps the sign rule for negative dates.
  if (ScanDate(sc, fs, d) && (sc.AtEnd() || (ScanTime(sc, fs, t) && sc.AtEnd()))) {
    Value = Compose(d, t);
    return true;
  }
  // A fresh scanner starts over, as the failed attempt consumed text: "10:30" is one number, no
  // date, and parses here as 630 / 1440 = 0.4375.
  return TryStrToTime(s, Value, fs);  // a time alone is a time on day 0
}

bool TryStrToDate(const String& s, TDateTime& Value) { return TryStrToDate(s, Value, FormatSettings); }
bool TryStrToTime(const String& s, TDateTime& Value) { return TryStrToTime(s, Value, FormatSettings); }
bool TryStrToDateTime(const String& s, TDateTime& Value) { return TryStrToDateTime(s, Value, FormatSettings); }

TDateTime StrToDate(const String& s, const TFormatSettings& fs) {
  TDateTime v;
  if (!TryStrToDate(s, v, fs)) Invalid(s, u"date");
  return v;
}

TDateTime StrToTime(const String& s, const TFormatSettings& fs) {
  TDateTime v;
  if (!TryStrToTime(s, v, fs)) Invalid(s, u"time");
  return v;
}

TDateTime StrToDateTime(const String& s, const TFormatSettings& fs) {
  TDateTime v;
  if (!TryStrToDateTime(s, v, fs)) Invalid(s, u"date and time");
  return v;
}

TDateTime StrToDate(const String& s) { return StrToDate(s, FormatSettings); }
TDateTime StrToTime(const String& s) { return StrToTime(s, FormatSettings); }
TDateTime StrToDateTime(const String& s) { return StrToDateTime(s, FormatSettings); }

// The Def forms read the global FormatSettings and return Default instead of raising.
TDateTime StrToDateDef(const String& s, TDateTime Default) {
  TDateTime v;
  return TryStrToDate(s, v) ? v : Default;
}

TDateTime StrToTimeDef(const String& s, TDateTime Default) {
  TDateTime v;
  return TryStrToTime(s, v) ? v : Default;
}

TDateTime StrToDateTimeDef(const String& s, TDateTime Default) {
  TDateTime v;
  return TryStrToDateTime(s, v) ? v : Default;
}
