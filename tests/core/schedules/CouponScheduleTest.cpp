/*
 * Checks PlanCoupons, which turns the dialog's terms, with rate and face value still as typed
 * text, into dated payments. A plan carries its rows, a row count and a list of problems, each
 * tied to the field it belongs to. The tests start from one valid example bond and change a copy,
 * so a result follows from the change alone. They cover the amounts, the dates, the reason for
 * each wrong field, the limit on rows and several wrong fields at once.
 */
#include "core/schedules/CouponSchedule.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/Conversions.h"
#include "tests/core/CoreTestSupport.h"

using namespace std::chrono;
using quillet::DateToStr;
using quillet::PlanCoupons;
using quillet::TCouponField;
using quillet::TCouponPlan;
using quillet::TCouponTerms;
using quillet::TDateTime;
using quillet::TFormatSettings;
using quillet::testing_support::Day;
using quillet::testing_support::kAmerican;
using quillet::testing_support::kGerman;
using quillet::testing_support::kIso;

namespace {

std::vector<std::string> IsoTexts(const std::vector<TDateTime>& Dates) {
  std::vector<std::string> Texts;
  for (TDateTime Date : Dates) Texts.push_back(DateToStr(Date, kIso));
  return Texts;
}

// The example bond: 6 % a year paid on 15 March, maturing in 2005, seen on
// 21 October 2000.
TCouponTerms ExampleTerms() {
  // The stand date lies after 15 March 2000, so the first coupon is that of 2001 and the bond has
  // five rows. Tests that change the stand date or the coupons a year change this count too.
  TCouponTerms Terms;
  Terms.StandDate = Day(2000, 10, 21);
  Terms.Maturity = Day(2005, 3, 15);
  Terms.RateText = "6";
  Terms.PerYear = 1;
  Terms.FaceText = "100";
  return Terms;
}

}  // namespace

// ---------------------------------------------------------------------------
// The dialog's terms

TEST(PlanCoupons, PaysTheRatesShareAndTheFaceAtTheEnd) {
  struct TCase {
    const char* Name;
    TCouponTerms Terms;
    const TFormatSettings* Settings;
    std::vector<double> Payments;
  };
  // Gives a changed copy of the example, so that no case sees another's change.
  auto With = [](auto Change) {
    TCouponTerms Terms = ExampleTerms();
    Change(Terms);
    return Terms;
  };
  // The semiannual case pays 5.5 % of 1000 in two halves, 27.5 each, on the four dates from 15
  // September 2003 to 15 March 2005, the last with the face: 1027.5. The quarterly one pays 6.5 /
  // 4 = 1.625 three times. At a zero rate there are no rows of 0, only the face.
  const std::vector<TCase> Cases = {
      {"the example bond", ExampleTerms(), &kAmerican, {6, 6, 6, 6, 106}},
      {"semiannual on a face of 1000",
       With([](TCouponTerms& T) {
         T.RateText = "5.5";
         T.PerYear = 2;
         T.FaceText = "1000";
         T.StandDate = Day(2003, 9, 1);
       }),
       &kAmerican,
       {27.5, 27.5, 27.5, 1027.5}},
      {"decimal comma, blanks around the numbers",
       With([](TCouponTerms& T) {
         T.RateText = " 6,5 ";
         T.PerYear = 4;
         T.FaceText = "100 ";
         T.StandDate = Day(2004, 7, 1);
       }),
       &kGerman,
       {1.625, 1.625, 101.625}},
      {"monthly", With([](TCouponTerms& T) {
                    T.RateText = "12";
                    T.PerYear = 12;
                    T.StandDate = Day(2004, 11, 20);
                  }),
       &kAmerican, {1, 1, 1, 101}},
      {"a rate in exponent form", With([](TCouponTerms& T) { T.RateText = "6E0"; }), &kAmerican, {6, 6, 6, 6, 106}},
      {"a zero rate pays the face alone at maturity", With([](TCouponTerms& T) { T.RateText = "0"; }), &kAmerican,
       {100}},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const TCouponPlan Plan = PlanCoupons(Case.Terms, *Case.Settings);
    // Stops the test on an invalid plan, since Rows.back() below needs a row. The streamed front()
    // is evaluated only when the check fails, so the empty list of a valid plan is not touched.
    ASSERT_TRUE(Plan.Valid()) << Plan.Problems.front().Reason;
    EXPECT_EQ(Plan.RowCount, static_cast<int>(Case.Payments.size()));
    std::vector<double> Payments;
    for (const auto& Row : Plan.Rows) Payments.push_back(Row.Payment);
    // Compared exactly: the expected amounts, such as 1.625 and 27.5, are held in a double without
    // rounding.
    EXPECT_EQ(Payments, Case.Payments);
    EXPECT_EQ(Plan.Rows.back().Date, Case.Terms.Maturity);
  }
}

TEST(PlanCoupons, TheExampleBondsRows) {
  const TCouponPlan Plan = PlanCoupons(ExampleTerms(), kAmerican);
  std::vector<TDateTime> Dates;
  for (const auto& Row : Plan.Rows) Dates.push_back(Row.Date);
  // The dates are listed forwards, with the maturity last, and the stand date itself is no row.
  EXPECT_EQ(IsoTexts(Dates),
            (std::vector<std::string>{"2001-03-15", "2002-03-15", "2003-03-15", "2004-03-15", "2005-03-15"}));
}

TEST(PlanCoupons, GivesAReasonBesideEachWrongField) {
  struct TCase {
    const char* Name;
    void (*Change)(TCouponTerms&);
    TCouponField Field;
    std::string Reason;
  };
  // Each change makes one field wrong. T.StandDate + 0.5 is noon of the stand day, so a later time
  // on the same day is not a later maturity. 1E-323 is near the smallest double, and its twelfth
  // part of a hundredth rounds to 0, hence no coupon. 1E300 reads as a number, but the product of
  // two such is beyond the double range, and that is laid to the face value. Maturing in 2201, the
  // yearly coupons from 2001 make 201 rows.
  const std::vector<TCase> Cases = {
      {"maturity on the stand day", [](TCouponTerms& T) { T.Maturity = T.StandDate + 0.5; }, TCouponField::Maturity,
       "The maturity must be after the stand date, 10/21/2000."},
      {"maturity before the stand date", [](TCouponTerms& T) { T.Maturity = Day(1999, 3, 15); },
       TCouponField::Maturity, "The maturity must be after the stand date, 10/21/2000."},
      {"empty rate", [](TCouponTerms& T) { T.RateText = "  "; }, TCouponField::Rate, "Type the coupon rate."},
      {"letters for the rate", [](TCouponTerms& T) { T.RateText = "six"; }, TCouponField::Rate,
       "Not a number: type digits and \".\" only, such as 5.25."},
      {"a unit in the rate", [](TCouponTerms& T) { T.RateText = "6%"; }, TCouponField::Rate,
       "Not a number: type digits and \".\" only, such as 5.25."},
      {"a comma where the locale's mark is a point", [](TCouponTerms& T) { T.RateText = "5,5"; }, TCouponField::Rate,
       "Not a number: type digits and \".\" only, such as 5.25."},
      {"rate below zero", [](TCouponTerms& T) { T.RateText = "-0.5"; }, TCouponField::Rate,
       "The rate cannot be below zero."},
      {"rate too small for a coupon", [](TCouponTerms& T) {
         T.RateText = "1E-323";
         T.FaceText = "1";
         T.PerYear = 12;
       }, TCouponField::Rate,
       "The rate is too small to pay a coupon."},
      {"rate beyond the double range", [](TCouponTerms& T) { T.RateText = "1E400"; }, TCouponField::Rate,
       "The number is too large."},
      {"empty face value", [](TCouponTerms& T) { T.FaceText = ""; }, TCouponField::Face, "Type the face value."},
      {"zero face value", [](TCouponTerms& T) { T.FaceText = "0"; }, TCouponField::Face,
       "The face value must be greater than zero."},
      {"payments beyond the double range",
       [](TCouponTerms& T) {
         T.RateText = "1E300";
         T.FaceText = "1E300";
       },
       TCouponField::Face, "The payments would be too large to hold."},
      {"three coupons a year", [](TCouponTerms& T) { T.PerYear = 3; }, TCouponField::PerYear,
       "Coupons a year must be 1, 2, 4 or 12."},
      {"first coupon after the maturity", [](TCouponTerms& T) { T.FirstCoupon = T.Maturity + 1; },
       TCouponField::FirstCoupon, "The first coupon cannot be after the maturity."},
      {"201 rows", [](TCouponTerms& T) { T.Maturity = Day(2201, 3, 15); }, TCouponField::Rows,
       "The grid holds at most 200 rows."},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TCouponTerms Terms = ExampleTerms();
    Case.Change(Terms);
    const TCouponPlan Plan = PlanCoupons(Terms, kAmerican);
    // Exactly one problem: a wrong field must not bring a second complaint about another. The
    // check also guards front() below.
    ASSERT_EQ(Plan.Problems.size(), 1u);
    EXPECT_EQ(Plan.Problems.front().Field, Case.Field);
    EXPECT_EQ(Plan.ReasonFor(Case.Field), Case.Reason);
    // A plan with a problem gives no rows at all, not even those that could be worked out.
    EXPECT_TRUE(Plan.Rows.empty());
  }
}

TEST(PlanCoupons, CountsTheRowsAlsoBeyondTheGrid) {
  TCouponTerms Terms = ExampleTerms();
  Terms.PerYear = 12;
  Terms.Maturity = Day(2017, 6, 15);  // 200 months after the first, 15 November 2000
  TCouponPlan Plan = PlanCoupons(Terms, kAmerican);
  EXPECT_TRUE(Plan.Valid());
  // November and December 2000 give 2 rows, the years 2001 to 2016 give 192 and January to June
  // 2017 give 6: exactly the 200 allowed.
  EXPECT_EQ(Plan.RowCount, 200);
  EXPECT_EQ(Plan.Rows.size(), 200u);

  Terms.Maturity = Day(2017, 7, 15);
  Plan = PlanCoupons(Terms, kAmerican);
  // One month more passes the limit. The count is not cut off at 200, though the plan is refused.
  EXPECT_EQ(Plan.RowCount, 201);
  EXPECT_EQ(Plan.ReasonFor(TCouponField::Rows), "The grid holds at most 200 rows.");

  // A wrong rate still lets the dates be counted; a wrong maturity does not.
  Terms.RateText = "x";
  EXPECT_EQ(PlanCoupons(Terms, kAmerican).RowCount, 201);
  Terms.Maturity = Terms.StandDate;
  EXPECT_EQ(PlanCoupons(Terms, kAmerican).RowCount, 0);
}

TEST(PlanCoupons, ListsEveryWrongFieldAtOnce) {
  TCouponTerms Terms = ExampleTerms();
  Terms.Maturity = Day(2000, 1, 1);
  Terms.RateText = "-1";
  Terms.FaceText = "abc";
  const TCouponPlan Plan = PlanCoupons(Terms, kGerman);
  // The settings shape the reasons as well as the reading: the date is written 21.10.2000 here,
  // and the face value's reason names the comma as the mark.
  EXPECT_EQ(Plan.ReasonFor(TCouponField::Maturity), "The maturity must be after the stand date, 21.10.2000.");
  EXPECT_EQ(Plan.ReasonFor(TCouponField::Rate), "The rate cannot be below zero.");
  EXPECT_EQ(Plan.ReasonFor(TCouponField::Face), "Not a number: type digits and \",\" only, such as 5,25.");
  // A field without a problem gives an empty reason.
  EXPECT_EQ(Plan.ReasonFor(TCouponField::Rows), "");
  EXPECT_EQ(Plan.Problems.size(), 3u);
}
