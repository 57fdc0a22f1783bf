#include "core/portfolio/Immunisation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "core/Analytics.h"
#include "core/Faults.h"
#include "core/callable/Calls.h"
#include "core/fast/BatchExp.h"
#include "core/FloatFaults.h"
#include "core/measures/Measures.h"
#include "core/ShortestText.h"

namespace quillet {

namespace {

// A warning of the main window on one line: its line breaks follow a blank.
std::string OneLine(std::string Text) {
  std::erase(Text, '\r');
  return Text;
}

std::string LowerFirst(std::string Text) {
  if (!Text.empty() && Text[0] >= 'A' && Text[0] <= 'Z') Text[0] = static_cast<char>(Text[0] - 'A' + 'a');
  return Text;
}

std::string Number(double Value) {
  return std::isfinite(Value) ? ShortestDecimalText(Value) : std::string(Value > 0 ? "inf" : "nan");
}

bool SameValuation(const TCandidateFigures& A, const TCandidateFigures& B) {
  return DayOf(A.StandDate) == DayOf(B.StandDate) && DayOf(A.HorizonDate) == DayOf(B.HorizonDate) &&
         A.YearFraction == B.YearFraction;
}

// The holding's duration less H at value share W of the first bond (the
// other bond holding the rest), and its figures there.
struct TMix {
  double Weight = 0.0;
  double Yield = 0.0;
  double Duration = 0.0;
  double SquareM = 0.0;
};

// A bond's future flows discounted at the log-rate L = ln(1 + y): their
// value, their value times the time and their value times the square of
// the time's distance to the horizon.
struct TMoments {
  double Value = 0.0;
  double Timed = 0.0;
  double Spread = 0.0;
};

TMoments MomentsAt(const TCandidateFigures& Bond, double L, double Horizon, std::vector<double>& Scratch) {
  TMoments Out;
  const std::size_t N = std::min(Bond.Times.size(), Bond.Payments.size());
  const double* Times = Bond.Times.data();
  double Longest = 0.0;
  for (std::size_t I = 0; I < N; ++I) Longest = std::max(Longest, std::fabs(Times[I]));
  const bool Batch = N >= detail::kBatchExpWorthwhile && detail::BatchExpAvailable() &&
                     std::fabs(L) * Longest <= detail::kBatchExpLimit;
  if (Batch) {
    Scratch.resize(2 * N);
    detail::ExpBatch(Times, N, -static_cast<long double>(L), Scratch.data(), Scratch.data() + N);
  }
  for (std::size_t I = 0; I < N; ++I) {
    const double T = Times[I];
    const double Present = Bond.Payments[I] * (Batch ? Scratch[I] : std::exp(-L * T));
    Out.Value += Present;
    Out.Timed += Present * T;
    Out.Spread += Present * (T - Horizon) * (T - Horizon);
  }
  return Out;
}

// The exact mix of duration H of two bonds, by the search's own arithmetic
// (for choosing among pairs; the reported figures are the core's).
struct TPairMix {
  bool Found = false;
  double ShareOfFirst = 0.0;  // the value share of the first bond at its price
  double SquareM = 0.0;
};

// The mix of A and B as a function of the yield y of the holding: a
// holding of yield y between the two bonds' yields holds units of the
// lower-yield bond X and the higher-yield bond Y in the ratio
// (PV_Y(y) - P_Y) : (P_X - PV_X(y)), both positive, as then the holding's
// value at y is its price. Its duration runs from X's at X's yield to Y's
// at Y's; the yield where it is H is found by regula falsi (Illinois), each
// step one pass over the two bonds' flows, with no yield to solve.
TPairMix ExactPair(const TCandidateFigures& A, const TCandidateFigures& B, double H, double Horizon) {
  TPairMix Out;
  const double La = std::log1p(A.Yield), Lb = std::log1p(B.Yield);
  if (!(std::isfinite(La) && std::isfinite(Lb)) || A.Duration == B.Duration) return Out;
  double Longest = 0.0;
  for (const TCandidateFigures* Bond : {&A, &B})
    for (double T : Bond->Times) Longest = std::max(Longest, std::fabs(T));
  if (std::fabs(La - Lb) * Longest <= 1e-9) {
    // One yield, all but the last digits of its search: every mix has it,
    // and its figures are the bonds' in proportion.
    Out.ShareOfFirst = (B.Duration - H) / (B.Duration - A.Duration);
    Out.Found = Out.ShareOfFirst >= 0.0 && Out.ShareOfFirst <= 1.0;
    Out.SquareM = Out.ShareOfFirst * A.SquareM + (1.0 - Out.ShareOfFirst) * B.SquareM;
    return Out;
  }
  const bool AFirst = La < Lb;
  const TCandidateFigures& X = AFirst ? A : B;
  const TCandidateFigures& Y = AFirst ? B : A;
  struct TAt {
    double L = 0.0, Miss = 0.0, UnitsX = 0.0, UnitsY = 0.0, SquareM = 0.0;
  };
  std::vector<double> Scratch;
  // The bonds' values at their own yields by this arithmetic, so that the
  // units below vanish at the ends and rounding alone separates them from
  // zero within: they stand for the prices.
  const TMoments AtX = MomentsAt(X, std::min(La, Lb), Horizon, Scratch);
  const TMoments AtY = MomentsAt(Y, std::max(La, Lb), Horizon, Scratch);
  auto At = [&](double L) {
    TAt P;
    P.L = L;
    const TMoments Mx = MomentsAt(X, L, Horizon, Scratch), My = MomentsAt(Y, L, Horizon, Scratch);
    P.UnitsX = std::max(0.0, My.Value - AtY.Value);
    P.UnitsY = std::max(0.0, AtX.Value - Mx.Value);
    const double Value = P.UnitsX * Mx.Value + P.UnitsY * My.Value;
    P.Miss = (P.UnitsX * Mx.Timed + P.UnitsY * My.Timed) / Value - H;
    P.SquareM = (P.UnitsX * Mx.Spread + P.UnitsY * My.Spread) / Value;
    return P;
  };
  TAt Lo{std::min(La, Lb), AtX.Timed / AtX.Value - H, 1.0, 0.0, AtX.Spread / AtX.Value};
  TAt Hi{std::max(La, Lb), AtY.Timed / AtY.Value - H, 0.0, 1.0, AtY.Spread / AtY.Value};
  if (!(Lo.Miss * Hi.Miss < 0.0)) return Out;
  TAt P = Lo;
  int Side = 0;
  for (int Step = 0; Step < 100; ++Step) {
    double L = Lo.L + Lo.Miss / (Lo.Miss - Hi.Miss) * (Hi.L - Lo.L);
    if (!(L > Lo.L && L < Hi.L)) L = 0.5 * (Lo.L + Hi.L);
    if (!(L > Lo.L && L < Hi.L)) break;
    P = At(L);
    if (!std::isfinite(P.Miss)) return Out;
    if (std::fabs(P.Miss) <= 1e-3 * ImmunisationDurationTolerance) break;
    if ((P.Miss < 0.0) == (Lo.Miss < 0.0)) {
      Lo = P;
      if (Side == -1) Hi.Miss *= 0.5;
      Side = -1;
    } else {
      Hi = P;
      if (Side == 1) Lo.Miss *= 0.5;
      Side = 1;
    }
  }
  if (!(std::fabs(P.Miss) <= 0.1 * ImmunisationDurationTolerance)) return Out;
  const double ValueX = P.UnitsX * AtX.Value, ValueY = P.UnitsY * AtY.Value;
  const double ShareOfX = ValueX / (ValueX + ValueY);
  Out.Found = std::isfinite(ShareOfX) && std::isfinite(P.SquareM);
  Out.ShareOfFirst = AFirst ? ShareOfX : 1.0 - ShareOfX;
  Out.SquareM = P.SquareM;
  return Out;
}

// A first-order estimate of the exact Square-M of the duration-H mix of A
// (duration below H) and B (above): the holding's yield taken as the
// duration-weighted mean of theirs, each bond's duration moved to it by
// its slope in the log-rate (less the spread of its flows' times around
// it, Square-M less the distance of D to the horizon squared), its spread
// kept. Infinite where the moved durations no longer lie either side of H.
struct TEstimateEnd {
  double Duration = 0.0;
  double Spread = 0.0;  // Square-M less (D - horizon)^2
  double LogRate = 0.0;
};

TEstimateEnd EstimateEnd(const TCandidateFigures& Bond, double Horizon) {
  return {Bond.Duration, std::max(0.0, Bond.SquareM - (Bond.Duration - Horizon) * (Bond.Duration - Horizon)),
          std::log1p(Bond.Yield)};
}

double EstimatedExact(const TEstimateEnd& A, const TEstimateEnd& B, double H) {
  double Da = A.Duration, Db = B.Duration;
  for (int Step = 0; Step < 3; ++Step) {
    if (!(Da < H && H < Db)) return std::numeric_limits<double>::infinity();
    const double Wa = (Db - H) / (Db - Da);
    const double Ta = Wa * A.Duration, Tb = (1.0 - Wa) * B.Duration;
    const double L = (Ta * A.LogRate + Tb * B.LogRate) / (Ta + Tb);
    Da = A.Duration - A.Spread * (L - A.LogRate);
    Db = B.Duration - B.Spread * (L - B.LogRate);
  }
  if (!(Da < H && H < Db)) return std::numeric_limits<double>::infinity();
  const double Wa = (Db - H) / (Db - Da);
  return Wa * A.Spread + (1.0 - Wa) * B.Spread + (H - Da) * (Db - H);
}

// The height of each point above the lower convex hull of them all.
void HeightsAboveHull(const std::vector<std::pair<double, double>>& Points, std::vector<double>& Heights) {
  std::vector<std::size_t> Order(Points.size());
  for (std::size_t K = 0; K < Order.size(); ++K) Order[K] = K;
  if (!std::is_sorted(Points.begin(), Points.end()))
    std::sort(Order.begin(), Order.end(), [&](std::size_t A, std::size_t B) { return Points[A] < Points[B]; });
  std::vector<std::size_t> Hull;
  for (std::size_t K : Order) {
    const auto& P = Points[K];
    if (!Hull.empty() && Points[Hull.back()].first == P.first) continue;
    while (Hull.size() >= 2) {
      const auto& A = Points[Hull[Hull.size() - 2]];
      const auto& B = Points[Hull.back()];
      if ((B.first - A.first) * (P.second - A.second) - (B.second - A.second) * (P.first - A.first) > 0.0) break;
      Hull.pop_back();
    }
    Hull.push_back(K);
  }
  std::size_t J = 0;
  for (std::size_t K : Order) {
    const auto& P = Points[K];
    while (J + 2 < Hull.size() && Points[Hull[J + 1]].first <= P.first) ++J;
    const auto& A = Points[Hull[J]];
    if (Hull.size() < 2 || P.first <= A.first) {
      Heights[K] = P.second - A.second;
      continue;
    }
    const auto& B = Points[Hull[J + 1]];
    const double Share = (B.first - P.first) / (B.first - A.first);
    Heights[K] = P.second - (Share * A.second + (1.0 - Share) * B.second);
  }
}

}  // namespace

TYearFraction ConventionFraction(int Convention) { return Convention == 1 ? YearsByDays : YearsByMonths; }

TCandidate CandidateFromFile(std::string Name, const TScheduleFile& File, const TFormatSettings& Settings,
                             TDateTime Today, const TValuation& Valuation, TScheduleValues* Values) {
  TCandidate Out;
  Out.Name = std::move(Name);
  Out.Settings = Settings;
  Out.Today = Today;
  Out.Input.StandDate = DayOf(Valuation.StandDate);
  Out.Input.HorizonDate = DayOf(Valuation.HorizonDate);
  Out.Input.SquareMWanted = true;
  Out.Input.YearFraction = ConventionFraction(Valuation.Convention);
  Out.Input.PriceText = File.Price.value_or("");
  Out.Terms = File.Terms;
  Out.Input.Periods = static_cast<int>(File.Rows.size());
  if (Values) {
    Out.Input.Values = std::move(*Values);
  } else {
    Out.Input.DateTexts.reserve(File.Rows.size());
    Out.Input.PaymentTexts.reserve(File.Rows.size());
    for (const TScheduleCells& Row : File.Rows) {
      Out.Input.DateTexts.push_back(Row.Date.value_or(""));
      Out.Input.PaymentTexts.push_back(Row.Payment.value_or(""));
    }
  }
  if (File.StandDate && DayOf(*File.StandDate) != DayOf(Valuation.StandDate))
    Out.Refusal = "The file's stand date " + IsoDateText(*File.StandDate) + " is not the stand date in force, " +
                  IsoDateText(Valuation.StandDate) + ".";
  else if (File.Convention && (*File.Convention == 1) != (Valuation.Convention == 1))
    Out.Refusal = std::string("The file counts years by \"") + ConventionTexts[*File.Convention == 1 ? 1 : 0] +
                  "\", not by \"" + ConventionTexts[Valuation.Convention == 1 ? 1 : 0] + "\" as in force.";
  return Out;
}

TCandidateFigures ComputeCandidate(const TCandidate& Candidate) {
  const TFloatStatusReset Reset;
  TCandidateFigures Out;
  Out.Name = Candidate.Name;
  Out.TableName = Candidate.TableName;
  Out.SquareMWanted = Candidate.Input.SquareMWanted;
  Out.StandDate = Candidate.Input.StandDate;
  Out.HorizonDate = Candidate.Input.HorizonDate;
  Out.YearFraction = Candidate.Input.YearFraction;
  if (!Candidate.Refusal.empty()) {
    Out.Outcome = TCandidateOutcome::Refused;
    Out.Reason = Candidate.Refusal;
    return Out;
  }
  // A callable bond: its worst, and the cash flows to that call where the
  // candidate is taken to its worst.
  TCalcInput Input = Candidate.Input;
  TFormatSettings Settings = Candidate.Settings;
  if (Candidate.Terms) {
    const TCallFigures Calls =
        ComputeCallFigures(Input, *Candidate.Terms, Settings, Candidate.Today, Candidate.IsBusinessDay);
    if (const TRedemptionFigures* Worst = Calls.WorstRow()) {
      Out.YieldToWorst = Worst->Street.Yield;
      Out.WorstDate = Worst->Date;
      if (Candidate.ToWorst && Worst->Kind == TRedemptionKind::Call) {
        Input = InputToDate(Candidate.Input, Candidate.Settings, Candidate.Today, Worst->Date, Worst->Payment);
        Settings = RedemptionInputSettings;
        Out.ToCall = Worst->Date;
      }
    }
  }
  TMeasures Measures;
  try {
    Measures = ComputeMeasures(Input, Settings, Candidate.Today);
  } catch (const EMathError& Fault) {
    Out.Outcome = TCandidateOutcome::Error;
    Out.Reason = "The figures cannot be computed for these cash flows: " + LowerFirst(Fault.what()) + ".";
    return Out;
  }
  Out.Price = Measures.Price;
  switch (Measures.Kind) {
    case TMeasuresKind::Warning:
      Out.Outcome = TCandidateOutcome::Warning;
      Out.Reason = OneLine(std::move(Measures.WarningText));
      return Out;
    case TMeasuresKind::Unsolved:
      Out.Outcome = TCandidateOutcome::Error;
      Out.Reason = Measures.Explanation;
      return Out;
    case TMeasuresKind::NegativeYield:
      Out.Outcome = TCandidateOutcome::Error;
      Out.Reason = Measures.Explanation;
      break;
    case TMeasuresKind::Computed:
      Out.Outcome = Measures.Determined ? TCandidateOutcome::Ok : TCandidateOutcome::Undetermined;
      Out.Reason = Measures.Explanation;
      break;
  }
  Out.Solved = true;
  Out.Yield = Measures.Yield;
  Out.Duration = Measures.Duration;
  Out.SquareM = Measures.SquareM;
  Out.HorizonYears = Measures.HorizonYears;
  Out.ModifiedDuration = Measures.ModifiedDuration;
  Out.Convexity = Measures.Convexity;
  Out.DV01 = Measures.DV01;
  if (Candidate.Terms) {
    std::vector<double> Payments;
    std::vector<TDateTime> Dates;
    for (const TCashFlowDetail& Flow : Measures.CashFlows) {
      Payments.push_back(Flow.Payment);
      Dates.push_back(Flow.Date);
    }
    Out.Market = ComputeMarketFigures(*Candidate.Terms, Candidate.Input.StandDate, Payments, Dates, Measures.Price,
                                      Candidate.IsBusinessDay);
  }
  if (Out.Outcome == TCandidateOutcome::Ok && Candidate.CashFlowsWanted) {
    Out.Payments.reserve(Measures.CashFlows.size());
    Out.Dates.reserve(Measures.CashFlows.size());
    Out.Times.reserve(Measures.CashFlows.size());
    for (const TCashFlowDetail& Flow : Measures.CashFlows) {
      Out.Payments.push_back(Flow.Payment);
      Out.Dates.push_back(Flow.Date);
      Out.Times.push_back(Flow.Time);
    }
  }
  return Out;
}

std::vector<TCandidateFigures> ComputeCandidates(std::span<const TCandidate> Candidates) {
  std::vector<TCandidateFigures> Out;
  Out.reserve(Candidates.size());
  for (const TCandidate& Candidate : Candidates) Out.push_back(ComputeCandidate(Candidate));
  return Out;
}

bool HoldingFigures(std::span<const TCandidateFigures> Figures, std::span<const std::size_t> Indices,
                    std::span<const double> Units, double& Yield, double& Duration, double& SquareM) {
  const TFloatStatusReset Reset;
  if (Indices.empty() || Indices.size() != Units.size()) return false;
  const TCandidateFigures& First = Figures[Indices[0]];
  std::vector<std::pair<double, double>> Flows;  // day, payment
  double Price = 0.0;
  for (std::size_t K = 0; K < Indices.size(); ++K) {
    const TCandidateFigures& Bond = Figures[Indices[K]];
    if (Units[K] == 0.0) continue;
    Price += Units[K] * Bond.Price;
    for (std::size_t I = 0; I < Bond.Payments.size(); ++I)
      Flows.emplace_back(DayOf(Bond.Dates[I]), Units[K] * Bond.Payments[I]);
  }
  std::sort(Flows.begin(), Flows.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
  std::vector<double> Payments;
  std::vector<TDateTime> Dates;
  for (const auto& [Day, Payment] : Flows) {
    if (!Dates.empty() && Dates.back() == Day) {
      Payments.back() += Payment;
    } else {
      Dates.push_back(Day);
      Payments.push_back(Payment);
    }
  }
  if (!(Price > 0.0)) return false;
  bool Failed = false;
  Yield = SolveYield(Payments, Dates, First.StandDate, Price, First.YearFraction, Failed);
  if (Failed) return false;
  try {
    ComputeDurationAndM2(Payments, Dates, First.StandDate, First.HorizonDate, Price, Yield, First.YearFraction,
                         Duration, SquareM);
  } catch (const EMathError&) {
    return false;
  }
  return true;
}

namespace {

// Immunise; with Needed, only the candidates whose cash flows it reads,
// found before any of them is read.
THolding ImmuniseOrList(std::span<const TCandidateFigures> Figures, double HorizonYears, double Liability,
                        std::vector<std::size_t>* Needed) {
  const TFloatStatusReset Reset;
  THolding Out;
  // The candidates taking part: those with figures around the horizon, of
  // the first one's valuation.
  std::vector<std::size_t> Part;
  for (std::size_t I = 0; I < Figures.size(); ++I) {
    const TCandidateFigures& Bond = Figures[I];
    if (Bond.Outcome != TCandidateOutcome::Ok || !Bond.SquareMWanted || !(Bond.Price > 0.0)) continue;
    if (!Part.empty() && !SameValuation(Figures[Part.front()], Bond)) continue;
    Part.push_back(I);
  }
  if (Part.empty()) {
    Out.Kind = THoldingKind::NoCandidate;
    Out.Reason = "No candidate has figures to take part.";
    return Out;
  }
  const double H = HorizonYears;
  const double Tolerance = ImmunisationDurationTolerance;

  // The linear programme's optimum: a bond at H, or the pair across H on
  // the lower convex hull of the points (D, Square-M) of the others, whose
  // chord is the lowest at H.
  double Best = std::numeric_limits<double>::infinity();
  std::size_t Low = 0, High = 0;
  bool Single = false;
  std::vector<std::size_t> Off;  // the candidates off H
  std::vector<std::size_t> Hull;  // the lower convex hull of those, by duration
  double HullAtH = std::numeric_limits<double>::infinity();
  std::optional<std::size_t> SingleAtH;  // the lowest Square-M of those at H
  bool AnyBelow = false, AnyAbove = false;
  for (std::size_t I : Part) {
    const double D = Figures[I].Duration;
    if (std::fabs(D - H) <= Tolerance) {
      if (Figures[I].SquareM < Best) {
        Best = Figures[I].SquareM;
        Low = High = I;
        Single = true;
        SingleAtH = I;
      }
    } else {
      Off.push_back(I);
      (D < H ? AnyBelow : AnyAbove) = true;
    }
  }
  if (AnyBelow && AnyAbove) {
    std::sort(Off.begin(), Off.end(), [&](std::size_t A, std::size_t B) {
      const TCandidateFigures &Fa = Figures[A], &Fb = Figures[B];
      return Fa.Duration != Fb.Duration ? Fa.Duration < Fb.Duration : Fa.SquareM < Fb.SquareM;
    });
    // Andrew's monotone chain, the lowest point of each duration only.
    for (std::size_t I : Off) {
      const TCandidateFigures& P = Figures[I];
      if (!Hull.empty() && Figures[Hull.back()].Duration == P.Duration) continue;
      while (Hull.size() >= 2) {
        const TCandidateFigures& A = Figures[Hull[Hull.size() - 2]];
        const TCandidateFigures& B = Figures[Hull.back()];
        const double Turn = (B.Duration - A.Duration) * (P.SquareM - A.SquareM) -
                            (B.SquareM - A.SquareM) * (P.Duration - A.Duration);
        if (Turn > 0.0) break;  // B lies below the chord from A to P
        Hull.pop_back();
      }
      Hull.push_back(I);
    }
    for (std::size_t K = 0; K + 1 < Hull.size(); ++K) {
      const TCandidateFigures& Fa = Figures[Hull[K]];
      const TCandidateFigures& Fb = Figures[Hull[K + 1]];
      if (!(Fa.Duration < H && H < Fb.Duration)) continue;
      const double Share = (Fb.Duration - H) / (Fb.Duration - Fa.Duration);  // of A
      const double Chord = Share * Fa.SquareM + (1.0 - Share) * Fb.SquareM;
      HullAtH = Chord;
      if (Chord < Best) {
        Best = Chord;
        Low = Hull[K];
        High = Hull[K + 1];
        Single = false;
      }
      break;
    }
  }
  if (!std::isfinite(Best)) {
    std::size_t Nearest = Part.front();
    for (std::size_t I : Part)
      if (std::fabs(Figures[I].Duration - H) < std::fabs(Figures[Nearest].Duration - H)) Nearest = I;
    Out.Kind = THoldingKind::NoHolding;
    Out.Nearest = Nearest;
    Out.Reason = "No holding has duration " + Number(H) + ": every candidate's duration is " +
                 (AnyBelow ? "below" : "above") + " it; the nearest is " + Figures[Nearest].Name +
                 " (D = " + Number(Figures[Nearest].Duration) + ").";
    return Out;
  }
  Out.LinearSquareM = Best;

  // The exact choice: the singles at H as they are, and the pairs of the
  // shortlist (see the header) mixed exactly by the search's arithmetic.
  const TCandidateFigures& First = Figures[Part.front()];
  const double Horizon = First.YearFraction(First.HorizonDate, First.StandDate);
  double ShareOfLow = 0.0;
  if (std::isfinite(HullAtH)) {
    std::vector<std::size_t> Below, Above;
    for (std::size_t I : Off) (Figures[I].Duration < H ? Below : Above).push_back(I);
    std::vector<std::pair<std::size_t, std::size_t>> Shortlist;
    if (Below.size() * Above.size() <= ImmunisationEveryPairUpTo) {
      for (std::size_t A : Below)
        for (std::size_t B : Above) Shortlist.emplace_back(A, B);
    } else {
      Shortlist.emplace_back(Low, High);  // the linear programme's pair
      // Each candidate's height above the hull at its duration.
      std::vector<std::pair<double, double>> Points(Off.size());
      for (std::size_t K = 0; K < Off.size(); ++K) Points[K] = {Figures[Off[K]].Duration, Figures[Off[K]].SquareM};
      std::vector<double> Height(Off.size());
      HeightsAboveHull(Points, Height);
      std::vector<std::size_t> Position(Figures.size(), 0);
      for (std::size_t K = 0; K < Off.size(); ++K) Position[Off[K]] = K;
      auto Pool = [&](std::vector<std::size_t>& Side) {
        std::vector<std::pair<double, std::size_t>> ByHeight;
        for (std::size_t I : Side) ByHeight.emplace_back(Height[Position[I]], I);
        const std::size_t Keep = std::min(ByHeight.size(), ImmunisationShortlistPool);
        std::partial_sort(ByHeight.begin(), ByHeight.begin() + static_cast<std::ptrdiff_t>(Keep), ByHeight.end());
        Side.clear();
        for (std::size_t K = 0; K < Keep; ++K) Side.push_back(ByHeight[K].second);
      };
      Pool(Below);
      Pool(Above);
      // The pool's pairs by their linear Square-M at H and by the estimate
      // of their exact one; the lowest of each made exact.
      std::vector<std::pair<double, std::size_t>> ByChord, ByEstimate;
      std::vector<std::pair<std::size_t, std::size_t>> PoolPairs;
      std::vector<TEstimateEnd> Ends(Above.size());
      for (std::size_t J = 0; J < Above.size(); ++J) Ends[J] = EstimateEnd(Figures[Above[J]], Horizon);
      for (std::size_t A : Below) {
        const TCandidateFigures& Fa = Figures[A];
        const TEstimateEnd End = EstimateEnd(Fa, Horizon);
        for (std::size_t J = 0; J < Above.size(); ++J) {
          const TCandidateFigures& Fb = Figures[Above[J]];
          const double Share = (Fb.Duration - H) / (Fb.Duration - Fa.Duration);
          ByChord.emplace_back(Share * Fa.SquareM + (1.0 - Share) * Fb.SquareM, PoolPairs.size());
          ByEstimate.emplace_back(EstimatedExact(End, Ends[J], H), PoolPairs.size());
          PoolPairs.emplace_back(A, Above[J]);
        }
      }
      for (auto* List : {&ByChord, &ByEstimate}) {
        const std::size_t Keep = std::min(List->size(), ImmunisationShortlistLength);
        std::partial_sort(List->begin(), List->begin() + static_cast<std::ptrdiff_t>(Keep), List->end());
        for (std::size_t K = 0; K < Keep; ++K) Shortlist.push_back(PoolPairs[(*List)[K].second]);
      }
      std::sort(Shortlist.begin(), Shortlist.end());
      Shortlist.erase(std::unique(Shortlist.begin(), Shortlist.end()), Shortlist.end());
    }
    if (Needed) {
      // The pairs made exact, and the linear programme's pair, which is
      // mixed where none of them is found.
      Needed->assign({Low, High});
      for (const auto& [A, B] : Shortlist) Needed->insert(Needed->end(), {A, B});
      std::sort(Needed->begin(), Needed->end());
      Needed->erase(std::unique(Needed->begin(), Needed->end()), Needed->end());
      return Out;
    }
    double BestExact = std::numeric_limits<double>::infinity();
    if (SingleAtH) {
      BestExact = Figures[*SingleAtH].SquareM;
      Low = High = *SingleAtH;
      Single = true;
    }
    bool Exact = false;
    for (const auto& [A, B] : Shortlist) {
      const TPairMix Mix = ExactPair(Figures[A], Figures[B], H, Horizon);
      if (Mix.Found && Mix.SquareM < BestExact) {
        BestExact = Mix.SquareM;
        Low = A;
        High = B;
        ShareOfLow = Mix.ShareOfFirst;
        Single = false;
        Exact = true;
      }
    }
    if (!Single && !Exact) ShareOfLow = (Figures[High].Duration - H) / (Figures[High].Duration - Figures[Low].Duration);
  }

  if (Needed) {
    if (!Single) Needed->assign({Low, High});
    return Out;
  }
  if (Single) {
    const TCandidateFigures& Bond = Figures[Low];
    Out.Kind = THoldingKind::Exact;
    Out.Yield = Bond.Yield;
    Out.Duration = Bond.Duration;
    Out.SquareM = Bond.SquareM;
    Out.Bonds.push_back({Low, 1.0, 0.0, 0.0});
  } else {
    // The value share of the lower bond at which the combined cash flows
    // have duration H: D falls from the upper bond's at share 0 to the
    // lower bond's at share 1. Regula falsi (Illinois) from the share
    // that the exact choice found (the linear share where it found none),
    // kept within the bracket, bisection where it stalls.
    const TCandidateFigures& Fa = Figures[Low];
    const TCandidateFigures& Fb = Figures[High];
    const std::size_t Pair[2] = {Low, High};
    // A holding worth about one of the bonds, so that the yield search's
    // tolerance means what it means for one bond.
    const double Worth = 0.5 * (Fa.Price + Fb.Price);
    auto At = [&](double W, TMix& Mix) {
      const double Units[2] = {W * Worth / Fa.Price, (1.0 - W) * Worth / Fb.Price};
      Mix.Weight = W;
      return HoldingFigures(Figures, Pair, Units, Mix.Yield, Mix.Duration, Mix.SquareM);
    };
    TMix Lo{1.0, Fa.Yield, Fa.Duration, 0.0}, Hi{0.0, Fb.Yield, Fb.Duration, 0.0};  // D below H, above H
    TMix Mix;
    double W = ShareOfLow;
    int Side = 0;
    bool Found = false;
    for (int Step = 0; Step < 200; ++Step) {
      if (!At(W, Mix)) break;
      const double Miss = Mix.Duration - H;
      if (std::fabs(Miss) <= 0.1 * Tolerance || Lo.Weight - Hi.Weight <= 4 * std::numeric_limits<double>::epsilon()) {
        Found = std::fabs(Miss) <= Tolerance;
        break;
      }
      if (Miss < 0) {
        Lo = Mix;
        if (Side == -1) Hi.Duration = H + 0.5 * (Hi.Duration - H);
        Side = -1;
      } else {
        Hi = Mix;
        if (Side == 1) Lo.Duration = H + 0.5 * (Lo.Duration - H);
        Side = 1;
      }
      // Linear in the share between the bracket's ends.
      double Next = Hi.Weight + (Hi.Duration - H) / (Hi.Duration - Lo.Duration) * (Lo.Weight - Hi.Weight);
      if (!(Next > Hi.Weight && Next < Lo.Weight)) Next = 0.5 * (Hi.Weight + Lo.Weight);
      W = Next;
    }
    if (!Found) {
      Out.Kind = THoldingKind::Unsolved;
      Out.Reason = "The holding of " + Fa.Name + " and " + Fb.Name +
                   " cannot be brought to duration " + Number(H) + ": its yield cannot be solved.";
      return Out;
    }
    Out.Kind = THoldingKind::Exact;
    Out.Yield = Mix.Yield;
    Out.Duration = Mix.Duration;
    Out.SquareM = Mix.SquareM;
    Out.Bonds.push_back({Low, Mix.Weight, 0.0, 0.0});
    Out.Bonds.push_back({High, 1.0 - Mix.Weight, 0.0, 0.0});
  }
  ScaleHolding(Out, Figures, H, Liability);
  return Out;
}

}  // namespace

THolding Immunise(std::span<const TCandidateFigures> Figures, double HorizonYears, double Liability) {
  return ImmuniseOrList(Figures, HorizonYears, Liability, nullptr);
}

std::vector<std::size_t> CandidatesWhoseFlowsCount(std::span<const TCandidateFigures> Figures,
                                                   double HorizonYears) {
  std::vector<std::size_t> Needed;
  ImmuniseOrList(Figures, HorizonYears, 1.0, &Needed);
  return Needed;
}

void ScaleHolding(THolding& Holding, std::span<const TCandidateFigures> Figures, double HorizonYears,
                  double Liability) {
  if (Holding.Kind != THoldingKind::Exact) return;
  const TFloatStatusReset Reset;
  Holding.SumToInvest = Liability * std::pow(1.0 + Holding.Yield, -HorizonYears);
  for (THoldingBond& Bond : Holding.Bonds) {
    Bond.Value = Bond.Weight * Holding.SumToInvest;
    Bond.Units = Bond.Value / Figures[Bond.Candidate].Price;
    if (!std::isfinite(Bond.Units)) {
      Holding.Kind = THoldingKind::Unsolved;
      Holding.Reason = "The units of " + Figures[Bond.Candidate].Name +
                       " to hold are too large to compute: the liability is too large against its price.";
      Holding.Bonds.clear();
      return;
    }
  }
}

}  // namespace quillet
