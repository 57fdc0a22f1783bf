#pragma once
// The bonds of a table of bonds as candidates: each row's schedule and
// price from its terms, as Generate Coupons writes them, at its
// settlement date.

#include <optional>
#include <string>
#include <string_view>

#include "core/DateTime.h"
#include "core/calendars/BusinessDays.h"
#include "core/portfolio/Immunisation.h"
#include "core/schedules/BondTable.h"

namespace quillet {

// The name of a table's bond among the candidates: "FILE:LINE".
std::string TableBondName(std::string_view File, const TTableBond& Bond);

// The day that a bond of a table settles on by its own terms: its trade
// date plus its settlement days on its calendar. None for a bond without
// terms or a trade date, or where the calendar cannot count it (then
// CandidateFromTableBond says why).
std::optional<TDateTime> TableBondSettlement(const TTableBond& Bond, const TCalendarSource& Calendars);

// A candidate from a bond of a table: its name (TableBondName, and its
// "Name" cell where Named), the rows that its terms give after the stand
// date and the dirty price that its quote gives there (PlanBondCoupons,
// SpotPriceOfQuote) on its calendar, valued by Valuation. The stand date is
// the bond's settlement where it has a trade date, else Valuation's; where
// Valuation is shared (SharedStandDate), a bond that settles on another day
// is Refused. Refused too, each with "line N: " and one sentence: a bond
// whose terms cannot be read ("Cannot be read: line N: ..."), whose
// calendar cannot be had or does not hold its trade date, that has no
// quoted price, whose terms give no schedule after the stand date.
TCandidate CandidateFromTableBond(std::string_view File, const TTableBond& Bond, bool Named,
                                  const TValuation& Valuation, bool SharedStandDate,
                                  const TCalendarSource& Calendars, TDateTime Today);

}  // namespace quillet
