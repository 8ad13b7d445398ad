// The print settings in one section of an ini file: Y/N flags, ordinals, decimal colours, font
// style bits, texts (quoted where blanks end them) and the title lines joined with the two
// characters "\n".
#include <algorithm>
#include <memory>

#include "grid/AdvGrid.h"
#include "grid/AdvObjPrint.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysUtils.h"

namespace {

String BoolToYN(bool Value) { return Value ? u"Y" : u"N"; }

bool YNToBool(TCustomIniFile& Ini, const String& Section, const String& Name, const String& Default) {
  return Ini.ReadString(Section, Name, Default) == u"Y";
}

int FontStyleBits(TFont* Font) {
  const TFontStyles& s = Font->Style();
  return (s.Contains(fsBold) ? 1 : 0) | (s.Contains(fsItalic) ? 2 : 0) | (s.Contains(fsUnderline) ? 4 : 0) |
         (s.Contains(fsStrikeOut) ? 8 : 0);
}

// Adds the styles of the bits to the font's current style; styles already on stay on.
void ApplyFontStyleBits(int Bits, TFont* Font) {
  TFontStyles s = Font->Style();
  if (Bits & 1) s.Include(fsBold);
  if (Bits & 2) s.Include(fsItalic);
  if (Bits & 4) s.Include(fsUnderline);
  if (Bits & 8) s.Include(fsStrikeOut);
  Font->SetStyle(s);
}

// Sizes and spacings on paper (0.1 mm) read from the file are cut to a metre either way, and
// font sizes to 1000 points, so that no sum of them on a page can overflow.
constexpr int kMaxPaperSize = 10000, kMaxFontSize = 1000;

int ReadBounded(TCustomIniFile& Ini, const String& Section, const String& Name, int Default, int Bound) {
  return std::clamp(Ini.ReadInteger(Section, Name, Default), -Bound, Bound);
}

int ReadPaperSize(TCustomIniFile& Ini, const String& Section, const String& Name, int Default) {
  return ReadBounded(Ini, Section, Name, Default, kMaxPaperSize);
}

// The ini file cuts the blanks at a value's ends: a text that has some is written in double
// quotes, as is one that begins and ends with a quote itself, and one pair of quotes around a
// value read is taken off.
void WriteQuotedText(TCustomIniFile& Ini, const String& Section, const String& Name, const String& Value) {
  const bool blankEnd = !Value.empty() && (Value.front() <= u' ' || Value.back() <= u' ');
  const bool quoted = Value.size() >= 2 && Value.front() == u'"' && Value.back() == u'"';
  Ini.WriteString(Section, Name, blankEnd || quoted ? u'"' + Value + u'"' : Value);
}

String ReadQuotedText(TCustomIniFile& Ini, const String& Section, const String& Name, const String& Default) {
  const String v = Ini.ReadString(Section, Name, Default);
  return v.size() >= 2 && v.front() == u'"' && v.back() == u'"' ? v.substr(1, v.size() - 2) : v;
}

// The title lines in one value: each line break as a backslash and "n"; a run of backslashes
// that comes before an "n" or a line break is doubled, so that a title's own backslash and "n"
// read back as they were. LF is dropped.
String TitleLinesToValue(const String& Text) {
  String out;
  size_t run = 0;  // backslashes not yet written
  for (Char ch : Text) {
    if (ch == u'\\') {
      ++run;
    } else if (ch != u'\n') {
      out.append(ch == u'n' || ch == u'\r' ? 2 * run : run, u'\\');
      run = 0;
      if (ch == u'\r') out += u"\\n";
      else out.push_back(ch);
    }
  }
  out.append(run, u'\\');
  return out;
}

// The title lines' text of a value: an odd run of backslashes before an "n" ends with a line
// break (CR), an even one is halved and keeps the "n"; other backslashes stay as they are, as
// files written before doubling have them.
String ValueToTitleLines(const String& Value) {
  String out;
  for (size_t i = 0; i < Value.size();) {
    if (Value[i] != u'\\') {
      out.push_back(Value[i++]);
      continue;
    }
    size_t j = i;
    while (j < Value.size() && Value[j] == u'\\') ++j;
    const size_t run = j - i;
    if (j < Value.size() && Value[j] == u'n') {
      out.append(run / 2, u'\\');
      out.push_back(run % 2 ? u'\r' : u'n');
      ++j;
    } else {
      out.append(run, u'\\');
    }
    i = j;
  }
  return out;
}

TPrintPosition IntToPrintPosition(int Value) {
  return Value >= 1 && Value <= 6 ? static_cast<TPrintPosition>(Value) : ppNone;
}

void WriteFont(TCustomIniFile& Ini, const String& Section, const String& Prefix, TFont* Font) {
  WriteQuotedText(Ini, Section, Prefix + u"Name", Font->Name());
  Ini.WriteInteger(Section, Prefix + u"Size", Font->Size());
  Ini.WriteInteger(Section, Prefix + u"Style", FontStyleBits(Font));
  Ini.WriteInteger(Section, Prefix + u"Color", Font->Color());
}

void ReadFont(TCustomIniFile& Ini, const String& Section, const String& Prefix, TFont* Font) {
  Font->SetName(ReadQuotedText(Ini, Section, Prefix + u"Name", u"Arial"));
  Font->SetSize(ReadBounded(Ini, Section, Prefix + u"Size", 10, kMaxFontSize));
  ApplyFontStyleBits(Ini.ReadInteger(Section, Prefix + u"Style", 0), Font);
  Font->SetColor(Ini.ReadInteger(Section, Prefix + u"Color", 0));
}

}  // namespace

void DEreDuzeroVaro::SavePrintSettings(const String& Key, const String& Section) {
  TPrintSettings* ps = FPrintSettings.get();
  TMemIniFile ini(Key);
  ini.WriteInteger(Section, u"ColumnSpacing", ps->ColumnSpacing());
  ini.WriteInteger(Section, u"RowSpacing", ps->RowSpacing());
  ini.WriteInteger(Section, u"TitleSpacing", ps->TitleSpacing());
  ini.WriteInteger(Section, u"FixedHeight", ps->FixedHeight());
  ini.WriteInteger(Section, u"FixedWidth", ps->FixedWidth());
  ini.WriteString(Section, u"Centered", BoolToYN(ps->Centered()));
  ini.WriteString(Section, u"NoAutoSize", BoolToYN(ps->NoAutoSize()));
  ini.WriteString(Section, u"UseFixedHeight", BoolToYN(ps->UseFixedHeight()));
  ini.WriteString(Section, u"UseFixedWidth", BoolToYN(ps->UseFixedWidth()));
  ini.WriteString(Section, u"RepeatFixedRows", BoolToYN(ps->RepeatFixedRows()));
  ini.WriteString(Section, u"RepeatFixedCols", BoolToYN(ps->RepeatFixedCols()));
  ini.WriteString(Section, u"UseDisplFont", BoolToYN(ps->UseDisplayFont()));
  ini.WriteString(Section, u"UseDefOrientation", BoolToYN(ps->UseDefaultOrientation()));
  ini.WriteInteger(Section, u"Borders", ps->Borders());
  ini.WriteInteger(Section, u"BorderColor", ps->BorderColor());
  ini.WriteInteger(Section, u"BorderStyle", ps->BorderStyle());
  ini.WriteInteger(Section, u"Date", ps->Date());
  ini.WriteInteger(Section, u"PageNr", ps->PageNr());
  ini.WriteInteger(Section, u"Title", ps->Title());
  ini.WriteInteger(Section, u"Time", ps->Time());
  WriteQuotedText(ini, Section, u"DateFormat", ps->DateFormat());
  WriteQuotedText(ini, Section, u"TitleText", ps->TitleText());
  ini.WriteInteger(Section, u"FooterSize", ps->FooterSize());
  ini.WriteInteger(Section, u"HeaderSize", ps->HeaderSize());
  ini.WriteInteger(Section, u"LeftSize", ps->LeftSize());
  ini.WriteInteger(Section, u"RightSize", ps->RightSize());
  ini.WriteInteger(Section, u"FitToPage", ps->FitToPage());
  WriteFont(ini, Section, u"Font", ps->Font());
  WriteFont(ini, Section, u"HeaderFont", ps->HeaderFont());
  WriteFont(ini, Section, u"FooterFont", ps->FooterFont());
  WriteQuotedText(ini, Section, u"PageNumSep", ps->PageNumSep());
  WriteQuotedText(ini, Section, u"PageSuffix", ps->PageSuffix());
  WriteQuotedText(ini, Section, u"PagePrefix", ps->PagePrefix());
  ini.WriteInteger(Section, u"Orientation", ps->Orientation());
  WriteQuotedText(ini, Section, u"TitleLines", TitleLinesToValue(ps->TitleLines()->Text()));
  ini.WriteString(Section, u"PrintGraphics", BoolToYN(ps->PrintGraphics()));
  ini.UpdateFile();
}

void DEreDuzeroVaro::LoadPrintSettings(const String& Key, const String& Section) {
  TPrintSettings* ps = FPrintSettings.get();
  TMemIniFile ini(Key);
  ps->SetColumnSpacing(ReadPaperSize(ini, Section, u"ColumnSpacing", 20));
  ps->SetRowSpacing(ReadPaperSize(ini, Section, u"RowSpacing", 20));
  ps->SetTitleSpacing(ReadPaperSize(ini, Section, u"TitleSpacing", 20));
  ps->SetFixedHeight(ReadPaperSize(ini, Section, u"FixedHeight", 0));
  ps->SetFixedWidth(ReadPaperSize(ini, Section, u"FixedWidth", 0));
  ps->SetCentered(YNToBool(ini, Section, u"Centered", u"Y"));
  ps->SetNoAutoSize(YNToBool(ini, Section, u"NoAutoSize", u"N"));
  ps->SetUseFixedHeight(YNToBool(ini, Section, u"UseFixedHeight", u"N"));
  ps->SetUseFixedWidth(YNToBool(ini, Section, u"UseFixedWidth", u"N"));
  ps->SetRepeatFixedRows(YNToBool(ini, Section, u"RepeatFixedRows", u"N"));
  ps->SetRepeatFixedCols(YNToBool(ini, Section, u"RepeatFixedCols", u"N"));
  ps->SetUseDisplayFont(YNToBool(ini, Section, u"UseDisplFont", u"N"));
  ps->SetUseDefaultOrientation(YNToBool(ini, Section, u"UseDefOrientation", u"N"));
  ps->SetDateFormat(ReadQuotedText(ini, Section, u"DateFormat", String()));
  ps->SetTitleText(ReadQuotedText(ini, Section, u"TitleText", String()));
  ps->SetFooterSize(ReadPaperSize(ini, Section, u"FooterSize", 100));
  ps->SetHeaderSize(ReadPaperSize(ini, Section, u"HeaderSize", 100));
  ps->SetLeftSize(ReadPaperSize(ini, Section, u"LeftSize", 100));
  ps->SetRightSize(ReadPaperSize(ini, Section, u"RightSize", 100));
  ps->SetPageNumSep(ReadQuotedText(ini, Section, u"PageNumSep", String()));
  ps->SetPageSuffix(ReadQuotedText(ini, Section, u"PageSuffix", String()));
  ps->SetPagePrefix(ReadQuotedText(ini, Section, u"PagePrefix", String()));
  ps->SetPrintGraphics(YNToBool(ini, Section, u"PrintGraphics", u"N"));
  // Ordinals outside an enumeration's range leave the property as it is.
  int v = ini.ReadInteger(Section, u"Borders", 0);
  if (v >= pbNoborder && v <= pbCustom) ps->SetBorders(static_cast<TPrintBorders>(v));
  v = ini.ReadInteger(Section, u"BorderStyle", 0);
  if (v >= 0 && v <= 6) ps->SetBorderStyle(static_cast<TPenStyle>(v));
  ps->SetBorderColor(ini.ReadInteger(Section, u"BorderColor", 0));
  ps->SetDate(IntToPrintPosition(ini.ReadInteger(Section, u"Date", 0)));
  ps->SetPageNr(IntToPrintPosition(ini.ReadInteger(Section, u"PageNr", 0)));
  ps->SetTitle(IntToPrintPosition(ini.ReadInteger(Section, u"Title", 0)));
  ps->SetTime(IntToPrintPosition(ini.ReadInteger(Section, u"Time", 0)));
  v = ini.ReadInteger(Section, u"FitToPage", 0);
  if (v >= fpNever && v <= fpCustom) ps->SetFitToPage(static_cast<TFitToPage>(v));
  ReadFont(ini, Section, u"Font", ps->Font());
  ReadFont(ini, Section, u"HeaderFont", ps->HeaderFont());
  ReadFont(ini, Section, u"FooterFont", ps->FooterFont());
  ps->TitleLines()->SetText(ValueToTitleLines(ReadQuotedText(ini, Section, u"TitleLines", String())));
  v = ini.ReadInteger(Section, u"Orientation", 0);
  if (v == poPortrait || v == poLandscape) ps->SetOrientation(static_cast<TPrinterOrientation>(v));
  // The file is written back (a missing one is created); settings that were read stay read
  // when the file cannot be written, e.g. on a read-only medium.
  try {
    ini.UpdateFile();
  } catch (const EFCreateError&) {
  }
}
