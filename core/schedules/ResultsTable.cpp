/*
 * Builds the results as one string, a line at a time in a fixed order, where an absent optional
 * figure leaves out its line and moves none of the others.
 */
#include "core/schedules/ResultsTable.h"

#include "core/schedules/ScheduleText.h"
#include "core/ShortestText.h"
#include "core/schedules/TableCells.h"

namespace quillet {


std::string WriteResultsTable(const TResultsTable& Table, char DecimalSeparator) {
  std::string Text;
  // Value is appended as it stands, so it must hold no tab or line feed, which would split the
  // line into further cells or rows.
  auto Item = [&Text](const char* Label, const std::string& Value) { Text += std::string(Label) + "\t" + Value + "\n"; };
  auto Number = [DecimalSeparator](double Value) { return ShortestDecimalText(Value, DecimalSeparator); };
  Item("Stand date", IsoDateText(Table.StandDate));
  Item("Horizon", IsoDateText(Table.HorizonDate));
  Item("Price", Table.Price ? Number(*Table.Price) : TextCell(Table.PriceText, '\t'));
  Item("Year", Table.Convention);
  switch (Table.Shown) {
    case TResultsShown::rsNone:
      Item("Results", "none: not calculated");
      break;
    case TResultsShown::rsError:
      Item("YTM", "Error");
      break;
    case TResultsShown::rsComputed:
      // The yield goes out unscaled: 0.0742 is written as 0.0742, not as 7.42.
      Item("YTM", Number(Table.Yield));
      Item("D1", Number(Table.Duration));
      if (Table.SquareM) Item("M2", Number(*Table.SquareM));
      break;
  }
  Item("H", Number(Table.Horizon));
  // Shown is tested as well as Details, so figures still set beside rsNone or rsError are not
  // written.
  if (Table.Shown == TResultsShown::rsComputed && Table.Details) {
    const TResultsDetails& Details = *Table.Details;
    Item(ModifiedDurationLabel, Number(Details.ModifiedDuration));
    Item(ConvexityLabel, Number(Details.Convexity));
    Item(DV01Label, Number(Details.DV01));
    auto Optional = [&](const char* Label, const std::optional<double>& Value) {
      if (Value) Item(Label, Number(*Value));
    };
    Optional(AccruedLabel, Details.Accrued);
    Optional(CleanPriceLabel, Details.CleanPrice);
    Optional(CurrentYieldLabel, Details.CurrentYield);
    Optional(StreetYieldLabel, Details.StreetYield);
    if (Details.StreetYield && !Details.YieldBasis.empty()) Item(YieldBasisLabel, Details.YieldBasis);
    Optional(YieldToWorstLabel, Details.YieldToWorst);
    // The date depends on its own optional alone, so it is written even where YieldToWorst is
    // empty.
    if (Details.WorstDate) Item(WorstDateLabel, IsoDateText(*Details.WorstDate));
  }
  return Text;
}

}  // namespace quillet
