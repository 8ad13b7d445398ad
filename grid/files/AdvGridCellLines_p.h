#pragma once
// Private to the grid: the cell texts of the text grid file and its stream.
//
// A cell line "col,row,text" holds its text with the line codes (CR as character 9, LF as 8,
// #0 as 1; a text holding an 8 is read back with 9, 8 and 1 as CR, LF and #0). A text those
// codes cannot give back (a lone CR, a backspace, a TAB or a 1 beside a line break) goes on a
// line whose row is written with a "+" in front, which no earlier file holds, in the exact
// form: the same codes, and the text's own characters 9, 8, 1 and 27 as character 27 followed
// by "t", "b", "a" and "e". A reader that knows no "+" still finds the cell at its place.

#include "platform/rtl/System.h"

// The text of a cell line for S: the file's codes (LineBreaksToo: every text holding a CR or
// an LF is coded) or the stream's (a text holding a CR is coded); Exact tells that the line
// needs the "+" of the exact form.
String EncodeGridCellText(const String& S, bool LineBreaksToo, bool& Exact);
// The cell text of a cell line's text; Exact when its row was written with a "+".
String DecodeGridCellText(const String& S, bool Exact);
// Whether a cell line's row text marks the exact form.
inline bool ExactGridCellRow(const String& RowText) { return !RowText.empty() && RowText[0] == u'+'; }
