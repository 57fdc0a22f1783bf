/*
 * Turns accrual bases and quote kinds into text and back, and derives a settlement date and a
 * yield basis from bond terms. Reading a name compares it with the names the writing functions
 * return, so text written for a listed value reads back as that value. Nothing here keeps state,
 * and a name or day count that is not accepted gives nullopt.
 */
#include "core/market/BondTerms.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace quillet {

namespace {

// The short forms that the market also writes, each with its basis.
struct TBasisAlias {
  const char* Name;
  TAccrualBasis Basis;
};
// Accepted on reading only: "Act/365F" is read as Actual365Fixed, which is written back as
// "Actual/365 (Fixed)".
constexpr TBasisAlias BasisAliases[] = {
    {"Actual/Actual", TAccrualBasis::ActualActualIcma},
    {"Act/Act", TAccrualBasis::ActualActualIcma},
    {"Act/Act (ICMA)", TAccrualBasis::ActualActualIcma},
    {"Actual/Actual (ISMA)", TAccrualBasis::ActualActualIcma},
    {"Act/Act (ISMA)", TAccrualBasis::ActualActualIcma},
    {"ICMA", TAccrualBasis::ActualActualIcma},
    {"30/360 (Bond Basis)", TAccrualBasis::Thirty360},
    {"Bond Basis", TAccrualBasis::Thirty360},
    {"30E/360 (Eurobond Basis)", TAccrualBasis::Thirty360European},
    {"Eurobond Basis", TAccrualBasis::Thirty360European},
    {"Actual/365", TAccrualBasis::Actual365Fixed},
    {"Act/365", TAccrualBasis::Actual365Fixed},
    {"Act/365 (Fixed)", TAccrualBasis::Actual365Fixed},
    {"Actual/365F", TAccrualBasis::Actual365Fixed},
    {"Act/365F", TAccrualBasis::Actual365Fixed},
    {"Act/360", TAccrualBasis::Actual360},
};

// The whole texts must match, spaces and brackets included. The unsigned char parameters matter
// because std::tolower is undefined for negative char values.
bool SameIgnoringCase(std::string_view A, std::string_view B) {
  return std::ranges::equal(A, B, [](unsigned char a, unsigned char b) { return std::tolower(a) == std::tolower(b); });
}

}  // namespace

const char* AccrualBasisName(TAccrualBasis Basis) {
  switch (Basis) {
    case TAccrualBasis::ActualActualIcma:
      return "Actual/Actual (ICMA)";
    case TAccrualBasis::Thirty360:
      return "30/360";
    case TAccrualBasis::Thirty360European:
      return "30E/360";
    case TAccrualBasis::Actual365Fixed:
      return "Actual/365 (Fixed)";
    case TAccrualBasis::Actual360:
      return "Actual/360";
  }
  // Reached only by a value outside the enumerators.
  return "";
}

// A new basis must also be in AccrualBases, or its own name is not found here.
std::optional<TAccrualBasis> AccrualBasisNamed(std::string_view Name) {
  for (TAccrualBasis Basis : AccrualBases)
    if (SameIgnoringCase(Name, AccrualBasisName(Basis))) return Basis;
  for (const TBasisAlias& Alias : BasisAliases)
    if (SameIgnoringCase(Name, Alias.Name)) return Alias.Basis;
  return std::nullopt;
}

const char* QuoteKindName(TQuoteKind Kind) { return Kind == TQuoteKind::Clean ? "clean" : "dirty"; }

std::optional<TQuoteKind> QuoteKindNamed(std::string_view Name) {
  for (TQuoteKind Kind : {TQuoteKind::Clean, TQuoteKind::Dirty})
    if (SameIgnoringCase(Name, QuoteKindName(Kind))) return Kind;
  return std::nullopt;
}

std::optional<TDateTime> SettlementDate(TDateTime TradeDate, int SettlementDays, const TIsBusinessDay& IsBusinessDay) {
  // With the limit at 5, 0 and 5 pass while -1 and 6 give nullopt before the calendar is asked.
  if (SettlementDays < 0 || SettlementDays > MaxSettlementDays) return std::nullopt;
  return AdvanceBusinessDays(TradeDate, SettlementDays, IsBusinessDay);
}

// A 30/360 bond gives Thirty360 under TYieldBasis::Accrual, but ActualActualIcma when the yield
// basis asks for it.
TAccrualBasis YieldBasisOf(const TBondTerms& Terms) {
  return Terms.YieldBasis == TYieldBasis::ActualActualIcma ? TAccrualBasis::ActualActualIcma : Terms.Basis;
}

}  // namespace quillet
