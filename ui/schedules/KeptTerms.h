#pragma once
// The coupon terms kept with the bond: those that Generate Coupons wrote
// the grid from, or that an opened schedule file holds. New drops them, as
// do a paste and a file without terms; a change of the grid by hand keeps
// them (an odd first coupon may be mended by hand), and GridChanged then
// says so.

#include <QObject>
#include <optional>
#include <vector>

#include "core/market/BondTerms.h"
#include "core/schedules/ScheduleText.h"

class TForm8;

namespace quillet::ui {

class TKeptTerms : public QObject {
  Q_OBJECT
 public:
  // The window owns this object; New drops the terms.
  explicit TKeptTerms(TForm8& Form);

  const std::optional<TBondTerms>& Terms() const { return FTerms; }
  // Keeps Terms (none drops them) as applied to the grid as it is now.
  void Keep(std::optional<TBondTerms> Terms);
  // Whether the grid's rows differ from those the terms were applied to.
  bool GridChanged() const;

 signals:
  // The terms were kept or dropped, or kept again for other rows.
  void Changed();

 private:
  TForm8& FForm;
  std::optional<TBondTerms> FTerms;
  std::vector<TScheduleCells> FRows;
};

// The terms object of a window to which Attach gave one, or null.
TKeptTerms* KeptTermsOf(const TForm8& Form);

// The terms kept with the window's bond, or none.
std::optional<TBondTerms> KeptTerms(const TForm8& Form);
// Keeps Terms with the window's bond (none drops them), where it keeps any.
void KeepTerms(const TForm8& Form, std::optional<TBondTerms> Terms);

}  // namespace quillet::ui
