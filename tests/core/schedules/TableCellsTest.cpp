// The text cells of the tables: printable whatever the bytes, never a
// spreadsheet formula, and a list's names read back as written.

#include "core/schedules/TableCells.h"

#include <gtest/gtest.h>

#include <string>

#include "core/schedules/ScheduleText.h"

namespace quillet {
namespace {

TEST(TableCells, OnlyWellFormedUtf8IsTakenAsCharacters) {
  const std::pair<std::string_view, std::size_t> Cases[] = {
      {"a", 1},          {"\xC3\xA9", 2},      {"\xE2\x82\xAC", 3}, {"\xF0\x9F\x98\x80", 4},
      {"", 0},           {"\xE9", 0},          {"\x80", 0},         {"\xC0\xAF", 0},  // overlong '/'
      {"\xE0\x80\xAF", 0}, {"\xED\xA0\x80", 0},  // a surrogate
      {"\xF4\x90\x80\x80", 0},                    // beyond U+10FFFF
      {"\xE2\x82", 0},   {"\xF0\x9F\x98", 0},  {"\xC3(", 0}};
  for (const auto& [Text, Length] : Cases) EXPECT_EQ(Utf8CharLength(Text), Length) << Text;
}

TEST(TableCells, TextCellsArePrintableAndNeverAFormula) {
  const std::pair<std::string_view, std::string_view> Cases[] = {
      {"bond.csv", "bond.csv"},
      {"=1+2.csv", "'=1+2.csv"},
      {"@SUM(1).csv", "'@SUM(1).csv"},
      {"+SUM(1,2).csv", "\"'+SUM(1,2).csv\""},
      {"-2+3", "'-2+3"},
      {"\tx", "'\tx"},
      {"\rx", "\"'\rx\""},  // quoted as well: a line break
      {"a=b", "a=b"},
      {"'=a", "'=a"},
      {" =a", "\" =a\""},
      {"lat\xE9.csv", "lat\\xE9.csv"},
      {"Caf\xC3\xA9 \xE2\x82\xAC.csv", "Caf\xC3\xA9 \xE2\x82\xAC.csv"},
      {"\"ab\x1B[31m\" is not a number.", "\"\"\"ab\\x1B[31m\"\" is not a number.\""},
      {"\x7F\xC2\x9B" "2J\x01", "\\x7F\\xC2\\x9B" "2J\\x01"},  // DEL, a C1 control (CSI), a C0 one
      {"\x1B=1", "\\x1B=1"},  // escaped first, so no formula
      {"\xE9=1", "\\xE9=1"},
  };
  for (const auto& [Text, Cell] : Cases) EXPECT_EQ(TextCell(Text, ','), Cell) << Text;
  // Between tabs: a comma needs no quotes, a tab does.
  EXPECT_EQ(TextCell("+SUM(1,2).csv", '\t'), "'+SUM(1,2).csv");
  EXPECT_EQ(TextCell("\tx", '\t'), "\"'\tx\"");
}

TEST(TableCells, ListCellsReadBackAsWritten) {
  for (const std::string_view Text : {"bond.csv", "=1+2.csv", "-2030.csv", "'quoted.csv", "''x", "@a,b.csv",
                                      "\tx", "a'b", "sub/=x.csv"}) {
    const std::string Cell = ReversibleTextCell(Text, ',');
    EXPECT_FALSE(BeginsAsFormula(Cell.starts_with('"') ? Cell.substr(1) : Cell)) << Cell;
    const std::vector<std::string> Read = SplitCells(Cell, ',', 1);
    ASSERT_EQ(Read.size(), 1u) << Cell;
    EXPECT_EQ(ReadBackTextCell(Read.front()), Text) << Cell;
  }
}

}  // namespace
}  // namespace quillet
