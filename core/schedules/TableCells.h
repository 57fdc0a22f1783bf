#pragma once
// The text cells of the tables that Quillet writes (the command line's
// tables, the results and candidates that the windows copy, the lists of
// candidates that they save): what a terminal shows and a spreadsheet
// opens as plain text, whatever bytes a file name or a file's cell holds.
// Number and date cells are written as they are; the rules here are for
// texts (file names, outcomes, the price field's text).

#include <cstddef>
#include <string>
#include <string_view>

namespace quillet {

// The length of the one UTF-8 character at the start of Text (1 to 4), or
// 0 where Text is empty or does not begin with a well-formed one (a stray
// continuation byte, an overlong form, a surrogate, a cut sequence).
std::size_t Utf8CharLength(std::string_view Text);

// Text as UTF-8 that a terminal prints as it stands: each byte that is no
// part of a well-formed UTF-8 character, and each control character other
// than the tab, the line feed and the carriage return (ESC, DEL, the C1
// controls), written as \xHH, byte by byte in capitals ("lat\xE9.csv",
// "\x1B[31m").
std::string PrintableText(std::string_view Text);

// Whether a spreadsheet takes a cell that begins with Text's first
// character for a formula: =, +, -, @, a tab or a carriage return.
bool BeginsAsFormula(std::string_view Text);

// A text cell for a line of comma- or tab-separated values (Separator):
// PrintableText, a leading ' where it begins as a formula, so that a
// spreadsheet shows it as text, and quoted as QuoteCell quotes.
std::string TextCell(std::string_view Text, char Separator);

// A text cell that Quillet reads back (a list's file names): the text
// itself, with a leading ' where it begins as a formula or with a ', so
// that ReadBackTextCell gives the text again exactly; quoted as QuoteCell
// quotes.
std::string ReversibleTextCell(std::string_view Text, char Separator);

// The text of a cell that ReversibleTextCell wrote, its quotes undone
// (SplitCells): without its first ', if it has one.
std::string ReadBackTextCell(std::string_view Cell);

}  // namespace quillet
