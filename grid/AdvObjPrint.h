/*
 * Declares the persistent that holds the grid's print options, along with the enums for positions,
 * borders and page fitting. The TPRINTSETTINGS_STORED list is expanded once per macro:
 * ADVOBJ_GETSET in the public section, ADVOBJ_FIELD among the private members, and ADVOBJ_COPY
 * inside Assign. One entry added to the list therefore reaches all three places. Title lines and
 * the four fonts live in unique_ptrs made by the constructor, so their getters never return null,
 * and their setters copy content instead of taking the object. FixedCellsAlways sits outside the
 * list and is set only through its own accessors.
 */
#pragma once
// The grid's print settings: fonts, titles, margins, borders, page numbers, fitting to the
// page and the page order (PrintSettings). Apart from grid/AdvObj.h, so that only the sources
// that print, preview or set them up read them.

#include <cstdint>
#include <memory>

#include "grid/AdvObj.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Printers.h"

// Where a printed item goes on the page. ppNone is the starting value of the Time, Date, PageNr
// and Title entries below.
enum TPrintPosition : uint8_t { ppNone, ppTopLeft, ppTopRight, ppTopCenter, ppBottomLeft, ppBottomRight, ppBottomCenter };
enum TPrintBorders : uint8_t {
  pbNoborder, pbSingle, pbDouble, pbVertical, pbHorizontal, pbAround, pbAroundVertical, pbAroundHorizontal, pbCustom
};
// The FitToPage entry starts at fpNever.
enum TFitToPage : uint8_t { fpNever, fpGrow, fpShrink, fpAlways, fpCustom };

// Options of printing.
class TPrintSettings : public TPersistent {
public:
  // AGrid is stored as a raw pointer and is not deleted by the defaulted destructor.
  explicit TPrintSettings(TComponent* AGrid);
  ~TPrintSettings() override;
  String ClassName() const override { return u"TPrintSettings"; }
  // Copies every property (fonts and title lines by Assign) except FixedCellsAlways.
  // Another class raises EInvalidCast.
  void Assign(TPersistent* Source) override;

// Each entry is a type, a name and a value, in that order. DateFormat, PageNumSep, Borders and
// Centered are among the entries whose value is not zero or empty.
#define TPRINTSETTINGS_STORED(X)                          \
  X(int, FooterSize, 0)                                   \
  X(int, HeaderSize, 0)                                   \
  X(int, LeftSize, 0)                                     \
  X(int, RightSize, 0)                                    \
  X(TPrintPosition, Time, ppNone)                         \
  X(TPrintPosition, Date, ppNone)                         \
  X(TPrintPosition, PageNr, ppNone)                       \
  X(TPrintPosition, Title, ppNone)                        \
  X(String, DateFormat, String(u"dd/mm/yyyy"))            \
  X(String, TitleText, String())                          \
  X(TPrintBorders, Borders, pbSingle)                     \
  X(TPenStyle, BorderStyle, psSolid)                      \
  X(TColor, BorderColor, clBlack)                         \
  X(bool, Centered, true)                                 \
  X(bool, RepeatFixedRows, false)                         \
  X(bool, RepeatFixedCols, false)                         \
  X(int, ColumnSpacing, 0)                                \
  X(int, RowSpacing, 0)                                   \
  X(int, TitleSpacing, 0)                                 \
  X(TPrinterOrientation, Orientation, poPortrait)         \
  X(String, PagePrefix, String())                         \
  X(String, PageSuffix, String())                         \
  X(String, PageNumSep, String(u"/"))                     \
  X(int, PageNumberOffset, 0)                             \
  X(int, MaxPagesOffset, 0)                               \
  X(int, FixedWidth, 0)                                   \
  X(int, FixedHeight, 0)                                  \
  X(bool, UseFixedHeight, false)                          \
  X(bool, UseFixedWidth, false)                           \
  X(TFitToPage, FitToPage, fpNever)                       \
  X(String, JobName, String())                            \
  X(bool, NoAutoSize, false)                              \
  X(bool, NoAutoSizeRow, false)                           \
  X(bool, PrintGraphics, false)                           \
  X(bool, UseDisplayFont, true)                           \
  X(bool, UseDefaultOrientation, false)
  // Expands each entry of the list above into the public interface.
  TPRINTSETTINGS_STORED(ADVOBJ_GETSET)

  // The setters copy the given object into the owned one.
  TStringList* TitleLines() const { return FTitleLines.get(); }
  // A null list clears the title lines. A null font leaves the font unchanged.
  void SetTitleLines(TStrings* Value);
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value);
  TFont* FixedFont() const { return FFixedFont.get(); }
  void SetFixedFont(TFont* Value);
  TFont* HeaderFont() const { return FHeaderFont.get(); }
  void SetHeaderFont(TFont* Value);
  TFont* FooterFont() const { return FFooterFont.get(); }
  void SetFooterFont(TFont* Value);

  // Kept out of TPRINTSETTINGS_STORED, which is why Assign does not copy it.
  bool FixedCellsAlways() const { return FFixedCellsAlways; }
  void SetFixedCellsAlways(bool Value) { FFixedCellsAlways = Value; }
  TComponent* Grid() const { return FGrid; }

private:
  TComponent* FGrid;
  // The same list expanded again, this time into member fields.
  TPRINTSETTINGS_STORED(ADVOBJ_FIELD)
  std::unique_ptr<TStringList> FTitleLines;
  std::unique_ptr<TFont> FFont;
  std::unique_ptr<TFont> FFixedFont;
  std::unique_ptr<TFont> FHeaderFont;
  std::unique_ptr<TFont> FFooterFont;
  bool FFixedCellsAlways = false;
};
