// The holding that immunises a liability, against closed forms (zero-coupon
// bonds, a bond whose duration is the horizon, a bullet and a barbell) and
// a brute force over every pair of candidates.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/portfolio/Immunisation.h"
#include "core/ShortestText.h"
#include "tests/core/CoreTestSupport.h"

namespace quillet {
namespace {

using testing_support::Day;
using testing_support::kIso;

const TDateTime kStand = Day(2020, 1, 1);

// A flow Years ahead by "365 days": a whole number of days.
struct TFlow {
  int Days;
  double Payment;
};

// A bond of these flows priced at Yield, years counted by "365 days", so
// that the time of every flow is its days over 365 exactly.
TCandidate Bond(std::string Name, std::vector<TFlow> Flows, double Yield, int HorizonDays) {
  TCandidate C;
  C.Name = std::move(Name);
  C.Settings = kIso;
  C.Today = kStand;
  C.Input.StandDate = kStand;
  C.Input.HorizonDate = kStand + HorizonDays;
  C.Input.SquareMWanted = true;
  C.Input.YearFraction = YearsByDays;
  double Price = 0.0;
  for (const TFlow& F : Flows) {
    C.Input.DateTexts.push_back(DateToStr(kStand + F.Days, kIso));
    C.Input.PaymentTexts.push_back(ShortestDecimalText(F.Payment));
    Price += F.Payment * std::pow(1.0 + Yield, -F.Days / 365.0);
  }
  C.Input.Periods = static_cast<int>(Flows.size());
  C.Input.PriceText = ShortestDecimalText(Price);
  return C;
}

TCandidate Zero(std::string Name, int Days, double Yield, int HorizonDays) {
  return Bond(std::move(Name), {{Days, 100.0}}, Yield, HorizonDays);
}

// Two payments a year either side of the horizon with equal present
// values: duration H, Square-M 1.
TCandidate Barbell(std::string Name, int HorizonDays, double Yield) {
  const double Early = 100.0;
  const double Late = Early * std::pow(1.0 + Yield, 730 / 365.0);
  return Bond(std::move(Name), {{HorizonDays - 365, Early}, {HorizonDays + 365, Late}}, Yield, HorizonDays);
}

TEST(Immunisation, TwoZeroCouponBondsOfOneYieldMixByTheirDistanceToTheHorizon) {
  const double Y = 0.05;
  const int H = 5 * 365, T1 = 2 * 365, T2 = 9 * 365;
  const std::vector<TCandidate> Candidates = {Zero("short", T1, Y, H), Zero("long", T2, Y, H)};
  const std::vector<TCandidateFigures> Figures = ComputeCandidates(Candidates);
  ASSERT_EQ(Figures[0].Outcome, TCandidateOutcome::Ok);
  EXPECT_NEAR(Figures[0].Duration, 2.0, 1e-12);
  EXPECT_NEAR(Figures[1].Duration, 9.0, 1e-12);
  const double L = 1000.0;
  const THolding Holding = Immunise(Figures, 5.0, L);
  ASSERT_EQ(Holding.Kind, THoldingKind::Exact) << Holding.Reason;
  ASSERT_EQ(Holding.Bonds.size(), 2u);
  EXPECT_EQ(Holding.Bonds[0].Candidate, 0u);
  EXPECT_NEAR(Holding.Bonds[0].Weight, (9.0 - 5.0) / (9.0 - 2.0), 1e-9);
  EXPECT_NEAR(Holding.Bonds[0].Weight + Holding.Bonds[1].Weight, 1.0, 1e-15);
  EXPECT_NEAR(Holding.Duration, 5.0, 1e-9);
  EXPECT_NEAR(Holding.Yield, Y, 1e-9);
  // Square-M of the mix: w1 (t1 - H)^2 + w2 (t2 - H)^2.
  EXPECT_NEAR(Holding.SquareM, 4.0 / 7.0 * 9.0 + 3.0 / 7.0 * 16.0, 1e-8);
  EXPECT_NEAR(Holding.SumToInvest, L * std::pow(1.0 + Y, -5.0), 1e-9);
  for (const THoldingBond& B : Holding.Bonds) {
    EXPECT_NEAR(B.Value, B.Weight * Holding.SumToInvest, 1e-9);
    EXPECT_NEAR(B.Units, B.Value / Figures[B.Candidate].Price, 1e-12);
  }
  // Immunised: the units pay at the two dates what, reinvested or
  // discounted at Y to the horizon, is the liability.
  const double AtHorizon = Holding.Bonds[0].Units * 100.0 * std::pow(1.0 + Y, 3.0) +
                           Holding.Bonds[1].Units * 100.0 * std::pow(1.0 + Y, -4.0);
  EXPECT_NEAR(AtHorizon, L, 1e-6);
}

TEST(Immunisation, ABondWhoseDurationIsTheHorizonIsChosenAloneAndTheBulletBeatsTheBarbell) {
  const double Y = 0.04;
  const int H = 6 * 365;
  // The barbell (D = H, Square-M 1) against zero-coupon bonds on either
  // side whose chord at H lies higher (0.4 * 9 + 0.6 * 4 = 6).
  std::vector<TCandidate> Candidates = {Zero("below", H - 3 * 365, Y, H), Barbell("barbell", H, Y),
                                        Zero("above", H + 2 * 365, Y, H)};
  std::vector<TCandidateFigures> Figures = ComputeCandidates(Candidates);
  ASSERT_NEAR(Figures[1].Duration, 6.0, 1e-12);
  THolding Holding = Immunise(Figures, 6.0, 100.0);
  ASSERT_EQ(Holding.Kind, THoldingKind::Exact) << Holding.Reason;
  ASSERT_EQ(Holding.Bonds.size(), 1u);
  EXPECT_EQ(Holding.Bonds[0].Candidate, 1u);
  EXPECT_EQ(Holding.Bonds[0].Weight, 1.0);
  EXPECT_EQ(Holding.SquareM, Figures[1].SquareM);
  EXPECT_NEAR(Holding.SquareM, 1.0, 1e-12);
  EXPECT_EQ(Holding.Duration, Figures[1].Duration);

  // A bullet of the same duration: Square-M 0, chosen over the barbell.
  Candidates.push_back(Zero("bullet", H, Y, H));
  Figures = ComputeCandidates(Candidates);
  Holding = Immunise(Figures, 6.0, 100.0);
  ASSERT_EQ(Holding.Bonds.size(), 1u);
  EXPECT_EQ(Holding.Bonds[0].Candidate, 3u);
  EXPECT_LT(Holding.SquareM, Figures[1].SquareM);
  EXPECT_NEAR(Holding.SumToInvest, 100.0 * std::pow(1.0 + Y, -6.0), 1e-10);
}

TEST(Immunisation, WithoutCandidatesOnBothSidesNoHoldingHasTheDurationAndTheNearestIsNamed) {
  const int H = 3 * 365;
  std::vector<TCandidate> Candidates = {Zero("far.csv", 9 * 365, 0.05, H), Zero("near.csv", 4 * 365, 0.05, H),
                                        Zero("bad.csv", 365, 0.05, H)};
  Candidates[2].Input.PriceText = "x";  // a warning: takes no part
  const std::vector<TCandidateFigures> Figures = ComputeCandidates(Candidates);
  EXPECT_EQ(Figures[2].Outcome, TCandidateOutcome::Warning);
  EXPECT_EQ(Figures[2].Reason, "Incorrect Spot Price !");
  const THolding Holding = Immunise(Figures, 3.0, 100.0);
  EXPECT_EQ(Holding.Kind, THoldingKind::NoHolding);
  EXPECT_EQ(Holding.Nearest, 1u);
  EXPECT_EQ(Holding.Reason.substr(0, 97),
            "No holding has duration 3: every candidate's duration is above it; the nearest is near.csv (D = 4")
      << Holding.Reason;
  EXPECT_EQ(Immunise({}, 3.0, 100.0).Kind, THoldingKind::NoCandidate);
}

TEST(Immunisation, CandidatesWithAWarningOrAnErrorTakeNoPart) {
  const int H = 5 * 365;
  std::vector<TCandidate> Candidates = {Zero("a", 2 * 365, 0.05, H), Zero("b", 8 * 365, 0.05, H),
                                        Zero("negative", 6 * 365, 0.05, H), Zero("refused", 4 * 365, 0.05, H)};
  Candidates[2].Input.PriceText = "120";  // above the total: "Error", a negative yield
  Candidates[3].Refusal = "Another stand date.";
  const std::vector<TCandidateFigures> Figures = ComputeCandidates(Candidates);
  EXPECT_EQ(Figures[2].Outcome, TCandidateOutcome::Error);
  EXPECT_TRUE(Figures[2].Solved);
  EXPECT_LT(Figures[2].Yield, 0.0);
  EXPECT_NE(Figures[2].Reason.find("The yield is negative"), std::string::npos) << Figures[2].Reason;
  EXPECT_EQ(Figures[3].Outcome, TCandidateOutcome::Refused);
  EXPECT_EQ(Figures[3].Reason, "Another stand date.");
  const THolding Holding = Immunise(Figures, 5.0, 100.0);
  ASSERT_EQ(Holding.Bonds.size(), 2u);
  EXPECT_EQ(Holding.Bonds[0].Candidate, 0u);
  EXPECT_EQ(Holding.Bonds[1].Candidate, 1u);
}

// A bond of determined figures at a small price, alone at the horizon,
// against a liability near the largest double: its units lie beyond the
// double range, which is no holding to report.
TEST(Immunisation, UnitsBeyondTheDoubleRangeAreNoHolding) {
  TCandidate Small = Bond("small", {{365, 1.05e-5}}, 0.05, 365);
  Small.Input.PriceText = "1e-5";
  const std::vector<TCandidateFigures> Figures = ComputeCandidates(std::span(&Small, 1));
  ASSERT_EQ(Figures[0].Outcome, TCandidateOutcome::Ok) << Figures[0].Reason;
  EXPECT_EQ(Immunise(Figures, 1.0, 100.0).Kind, THoldingKind::Exact);
  const THolding Holding = Immunise(Figures, 1.0, 1e308);
  EXPECT_EQ(Holding.Kind, THoldingKind::Unsolved);
  EXPECT_EQ(Holding.Reason,
            "The units of small to hold are too large to compute: the liability is too large against its price.");
  EXPECT_TRUE(Holding.Bonds.empty());
}

TEST(Immunisation, ZeroCouponBondsOfDifferentYieldsAreMixedToTheExactDuration) {
  // The linear mix misses H here: the combined cash flows have a yield of
  // their own. The exact mix meets H, and its units give back its figures.
  const int H = 5 * 365;
  const std::vector<TCandidate> Candidates = {Zero("short", 365, 0.01, H), Zero("long", 12 * 365, 0.09, H)};
  const std::vector<TCandidateFigures> Figures = ComputeCandidates(Candidates);
  const THolding Holding = Immunise(Figures, 5.0, 100.0);
  ASSERT_EQ(Holding.Kind, THoldingKind::Exact) << Holding.Reason;
  EXPECT_NEAR(Holding.Duration, 5.0, ImmunisationDurationTolerance);
  const double Linear = (12.0 - 5.0) / 11.0;
  EXPECT_GT(std::fabs(Holding.Bonds[0].Weight - Linear), 1e-3);
  const std::size_t Indices[2] = {0, 1};
  const double Units[2] = {Holding.Bonds[0].Units, Holding.Bonds[1].Units};
  double Yield = 0, Duration = 0, SquareM = 0;
  ASSERT_TRUE(HoldingFigures(Figures, Indices, Units, Yield, Duration, SquareM));
  EXPECT_NEAR(Duration, 5.0, 1e-9);
  EXPECT_NEAR(Yield, Holding.Yield, 1e-12);
  EXPECT_NEAR(SquareM, Holding.SquareM, 1e-9);
  EXPECT_NEAR(Holding.SumToInvest, 100.0 * std::pow(1.0 + Holding.Yield, -5.0), 1e-10);
}

// A set of candidates with the flows each was built from, for the brute
// force's own arithmetic.
struct TBondSet {
  std::vector<TCandidate> Candidates;
  std::vector<std::vector<TFlow>> Flows;
  std::vector<double> Prices;
  void Add(std::string Name, std::vector<TFlow> BondFlows, double Yield, int HorizonDays) {
    Candidates.push_back(Bond(std::move(Name), BondFlows, Yield, HorizonDays));
    Prices.push_back(std::stod(Candidates.back().Input.PriceText));
    Flows.push_back(std::move(BondFlows));
  }
};

// Yearly (or half-yearly) coupons and the redemption at the end of Life
// years; a zero-coupon bond where Coupon is 0.
std::vector<TFlow> CouponFlows(double Coupon, int LifeDays, int PerYear) {
  std::vector<TFlow> Flows;
  const int Count = std::max(1, LifeDays * PerYear / 365);
  for (int K = Count - 1; K >= 0; --K) {
    const int Days = LifeDays - K * 365 / PerYear;
    Flows.push_back({Days, Coupon / PerYear + (K == 0 ? 100.0 : 0.0)});
  }
  if (Coupon == 0.0) Flows.erase(Flows.begin(), Flows.end() - 1);
  return Flows;
}

// Coupon bonds of one yield: annual coupons, varied coupons and lives.
TBondSet FlatCurveBonds(int HorizonDays) {
  TBondSet Set;
  const double Coupons[] = {0.0, 2.0, 4.5, 7.0, 11.0};
  const int Lives[] = {1, 3, 4, 7, 10, 15};
  for (double Coupon : Coupons)
    for (int Life : Lives) {
      if ((static_cast<int>(Coupon) + Life) % 3 == 0) continue;  // a varied subset
      Set.Add(std::to_string(Life) + "y " + ShortestDecimalText(Coupon), CouponFlows(Coupon, Life * 365, 1), 0.06,
              HorizonDays);
    }
  return Set;
}

// Coupon bonds and zero-coupon bonds of yields from 1 % to 10 % and lives
// from half a year to 30 years, some ending before the horizon and some
// after, drawn from Seed.
TBondSet VariedYieldBonds(unsigned Seed, int Count, int HorizonDays) {
  std::mt19937 Draw(Seed);
  auto Uniform = [&](double Lo, double Hi) { return std::uniform_real_distribution<double>(Lo, Hi)(Draw); };
  TBondSet Set;
  for (int I = 0; I < Count; ++I) {
    const bool ZeroCoupon = Draw() % 4 == 0;
    const double Coupon = ZeroCoupon ? 0.0 : std::round(Uniform(0.0, 10.0) * 8.0) / 8.0;
    const int LifeDays = static_cast<int>(Uniform(180.0, 30.0 * 365.0));
    const int PerYear = Draw() % 2 == 0 ? 1 : 2;
    const double Yield = Uniform(0.01, 0.10);
    Set.Add("bond " + std::to_string(I), CouponFlows(Coupon, LifeDays, PerYear), Yield, HorizonDays);
  }
  return Set;
}

// The brute force's own arithmetic, apart from the code under test: the
// combined flows of two bonds, payments on one day summed, their yield by
// bisection, their Macaulay duration and Square-M around the horizon at it.
class TPairOfBonds {
 public:
  TPairOfBonds(const TBondSet& Set, std::size_t A, std::size_t B) : FPriceA(Set.Prices[A]), FPriceB(Set.Prices[B]) {
    std::map<int, std::pair<double, double>> ByDay;
    for (const TFlow& F : Set.Flows[A]) ByDay[F.Days].first += F.Payment;
    for (const TFlow& F : Set.Flows[B]) ByDay[F.Days].second += F.Payment;
    for (const auto& [Days, Payments] : ByDay) FFlows.push_back({Days / 365.0, Payments.first, Payments.second});
  }

  struct TFigures {
    double Duration = 0.0;
    double SquareM = 0.0;
  };

  // The holding of value share ShareOfA in A at the prices.
  TFigures At(double ShareOfA, double HorizonYears) const {
    const double UnitsA = ShareOfA / FPriceA, UnitsB = (1.0 - ShareOfA) / FPriceB;
    const double Price = UnitsA * FPriceA + UnitsB * FPriceB;
    auto Value = [&](double LogRate) {
      double Sum = 0.0;
      for (const TTimed& F : FFlows) Sum += (UnitsA * F.A + UnitsB * F.B) * std::exp(-F.Time * LogRate);
      return Sum;
    };
    double Lo = std::log(0.5), Hi = std::log(3.0);  // the value falls as the rate rises
    for (int Step = 0; Step < 200; ++Step) {
      const double Mid = 0.5 * (Lo + Hi);
      if (Mid <= Lo || Mid >= Hi) break;
      (Value(Mid) > Price ? Lo : Hi) = Mid;
    }
    const double LogRate = 0.5 * (Lo + Hi);
    TFigures Out;
    double Total = 0.0;
    for (const TTimed& F : FFlows) {
      const double Present = (UnitsA * F.A + UnitsB * F.B) * std::exp(-F.Time * LogRate);
      Total += Present;
      Out.Duration += Present * F.Time;
      Out.SquareM += Present * (F.Time - HorizonYears) * (F.Time - HorizonYears);
    }
    Out.Duration /= Total;
    Out.SquareM /= Total;
    return Out;
  }

 private:
  struct TTimed {
    double Time, A, B;
  };
  double FPriceA, FPriceB;
  std::vector<TTimed> FFlows;
};

// Every pair, a grid of value shares; each crossing of the horizon refined
// by bisection, its exact Square-M no lower than the holding's. Returns the
// number of crossings, the lowest Square-M found in Lowest.
int BruteForce(const TBondSet& Set, double HorizonYears, double Reported, double& Lowest) {
  const int Steps = 100;
  int Crossings = 0;
  Lowest = std::numeric_limits<double>::infinity();
  const std::size_t N = Set.Candidates.size();
  for (std::size_t A = 0; A < N; ++A)
    for (std::size_t B = A + 1; B < N; ++B) {
      const TPairOfBonds Pair(Set, A, B);
      auto Miss = [&](double W) { return Pair.At(W, HorizonYears).Duration - HorizonYears; };
      double PrevW = 0.0, PrevMiss = Miss(0.0);
      for (int K = 1; K <= Steps; ++K) {
        const double W = static_cast<double>(K) / Steps, ThisMiss = Miss(W);
        if (PrevMiss * ThisMiss <= 0.0) {
          double Lo = PrevW, Hi = W, MissLo = PrevMiss;
          for (int I = 0; I < 55; ++I) {
            const double Mid = 0.5 * (Lo + Hi), MissMid = Miss(Mid);
            if (MissLo * MissMid <= 0.0) {
              Hi = Mid;
            } else {
              Lo = Mid;
              MissLo = MissMid;
            }
          }
          const TPairOfBonds::TFigures Exact = Pair.At(0.5 * (Lo + Hi), HorizonYears);
          EXPECT_NEAR(Exact.Duration, HorizonYears, 1e-9);
          EXPECT_GE(Exact.SquareM, Reported * (1.0 - 1e-9))
              << Set.Candidates[A].Name << " with " << Set.Candidates[B].Name << " at a share of " << 0.5 * (Lo + Hi);
          Lowest = std::min(Lowest, Exact.SquareM);
          ++Crossings;
        }
        PrevW = W;
        PrevMiss = ThisMiss;
      }
    }
  return Crossings;
}

TEST(Immunisation, NoPairOfCandidatesOfOneYieldMixedToTheHorizonHasALowerSquareM) {
  const int H = 6 * 365 + 100;
  const double HorizonYears = H / 365.0;
  const TBondSet Set = FlatCurveBonds(H);
  const std::vector<TCandidateFigures> Figures = ComputeCandidates(Set.Candidates);
  const THolding Holding = Immunise(Figures, HorizonYears, 100.0);
  ASSERT_EQ(Holding.Kind, THoldingKind::Exact) << Holding.Reason;
  EXPECT_NEAR(Holding.Duration, HorizonYears, 1e-9);
  double Lowest = 0.0;
  EXPECT_GT(BruteForce(Set, HorizonYears, Holding.SquareM, Lowest), 50);
  EXPECT_NEAR(Lowest, Holding.SquareM, 1e-9 * Holding.SquareM);
}

// Sets of a dozen candidates, whose every pair Immunise makes exact, and
// sets of 60, beyond ImmunisationEveryPairUpTo pairs, where it makes exact
// a shortlist.
TEST(Immunisation, NoPairOfCandidatesOfVariedYieldsMixedToTheHorizonHasALowerSquareM) {
  int Compared = 0;
  for (unsigned Seed = 1; Seed <= 33; ++Seed) {
    SCOPED_TRACE("seed " + std::to_string(Seed));
    const int Count = Seed <= 30 ? 12 : 60;
    const int H = 3 * 365 + static_cast<int>(Seed * 97 % (6 * 365));
    const double HorizonYears = H / 365.0;
    const TBondSet Set = VariedYieldBonds(Seed, Count, H);
    const std::vector<TCandidateFigures> Figures = ComputeCandidates(Set.Candidates);
    const THolding Holding = Immunise(Figures, HorizonYears, 100.0);
    if (Holding.Kind == THoldingKind::NoHolding) continue;
    ASSERT_EQ(Holding.Kind, THoldingKind::Exact) << Holding.Reason;
    EXPECT_NEAR(Holding.Duration, HorizonYears, 1e-9);
    double Lowest = 0.0;
    EXPECT_GT(BruteForce(Set, HorizonYears, Holding.SquareM, Lowest), 0);
    // The holding is one that the brute force finds.
    EXPECT_NEAR(Lowest, Holding.SquareM, 1e-9 * Holding.SquareM);
    ++Compared;
  }
  EXPECT_GT(Compared, 25);
}

TEST(Immunisation, CandidatesComputedOnManyThreadsHaveTheFiguresOfOneThread) {
  const std::vector<TCandidate> Candidates = FlatCurveBonds(5 * 365).Candidates;
  const std::vector<TCandidateFigures> Alone = ComputeCandidates(Candidates);
  std::vector<std::vector<TCandidateFigures>> Each(8);
  {
    std::vector<std::jthread> Threads;
    for (auto& Out : Each) Threads.emplace_back([&] { Out = ComputeCandidates(Candidates); });
  }
  for (const auto& Out : Each)
    for (std::size_t I = 0; I < Alone.size(); ++I) {
      EXPECT_EQ(Out[I].Yield, Alone[I].Yield);
      EXPECT_EQ(Out[I].Duration, Alone[I].Duration);
      EXPECT_EQ(Out[I].SquareM, Alone[I].SquareM);
    }
}

// The holding's choice reads the cash flows of the candidates that
// CandidatesWhoseFlowsCount names only: with every other candidate's cash
// flows dropped it is the same to the last bit, every pair made exact (a
// dozen candidates) or a shortlist (a few hundred).
TEST(Immunisation, OnlyTheNamedCandidatesCashFlowsCount) {
  for (const int Count : {12, 300}) {
    SCOPED_TRACE(Count);
    const int H = 5 * 365;
    const std::vector<TCandidateFigures> Figures = ComputeCandidates(VariedYieldBonds(7, Count, H).Candidates);
    const THolding Whole = Immunise(Figures, H / 365.0, 1e6);
    ASSERT_EQ(Whole.Kind, THoldingKind::Exact) << Whole.Reason;
    const std::vector<std::size_t> Needed = CandidatesWhoseFlowsCount(Figures, H / 365.0);
    EXPECT_LT(Needed.size(), Count == 12 ? 13u : 60u);
    std::vector<TCandidateFigures> Lean = Figures;
    for (std::size_t I = 0; I < Lean.size(); ++I)
      if (!std::binary_search(Needed.begin(), Needed.end(), I)) {
        Lean[I].Payments.clear();
        Lean[I].Dates.clear();
        Lean[I].Times.clear();
      }
    const THolding Holding = Immunise(Lean, H / 365.0, 1e6);
    ASSERT_EQ(Holding.Bonds.size(), Whole.Bonds.size());
    for (std::size_t K = 0; K < Whole.Bonds.size(); ++K) {
      EXPECT_EQ(Holding.Bonds[K].Candidate, Whole.Bonds[K].Candidate);
      EXPECT_EQ(Holding.Bonds[K].Weight, Whole.Bonds[K].Weight);
    }
    EXPECT_EQ(Holding.Yield, Whole.Yield);
    EXPECT_EQ(Holding.SquareM, Whole.SquareM);
    EXPECT_EQ(Holding.SumToInvest, Whole.SumToInvest);
  }
}

}  // namespace
}  // namespace quillet
