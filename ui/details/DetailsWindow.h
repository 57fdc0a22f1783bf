#pragma once
// The Details window: every figure of the main window's last calculation
// with every digit, the measures beyond it (modified duration, convexity,
// DV01), the yield with other compounding, and for a bond with coupon
// terms the market's figures (accrued interest, clean price, current
// yield, the street-convention yield); the cash flows as a table and as a
// picture, the price-yield curve, the price at a yield that the user types
// (also clean and dirty at it as a street-convention yield), the negative
// yield of a price above the total of the payments, why a calculation
// shows "Error", and with a horizon the bond's value there under shifts
// and twists of the curve. It follows the main window: whatever empties the main
// window's results empties it too.

#include <QWidget>
#include <optional>

#include "core/callable/Calls.h"
#include "core/market/StreetYield.h"
#include "core/measures/Measures.h"

class QFormLayout;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTableWidget;
class TForm8;

namespace quillet::ui {

class TPriceYieldChart;
class TCashFlowChart;
class TCallsPanel;
class TScenarioPanel;

class TDetailsWindow : public QWidget {
  Q_OBJECT
 public:
  // A window of its own, owned by the main window; it shows the figures of
  // the main window's results as they are now.
  explicit TDetailsWindow(TForm8& Form);

  // Shows the window (beside the main window the first time, on the side
  // with room) or raises it, and makes it active.
  void ShowBeside();

  // The figures as the main window's results stand now: recomputed from
  // its inputs while it shows results or "Error", empty while it does not.
  void Refresh();

  // The figures shown, when there are any.
  const std::optional<TMeasures>& Measures() const { return FMeasures; }
  // The market's figures shown, for a bond with terms.
  const std::optional<TMarketFigures>& MarketFigures() const { return FMarket; }
  // The yields to the calls and puts shown, for a bond with them.
  const TCallFigures& CallFigures() const { return FCallFigures; }

  // Room for every figure and every column of the cash-flow table.
  QSize sizeHint() const override { return FHint; }
  // The least size that the window opens at: as wide as its figures and
  // the table's columns need.
  QSize OpeningMinimum() const { return FOpeningMinimum; }

 private:
  void CreateControls();
  void Show(std::optional<TMeasures> Figures, const QString& Note);
  void ShowPriceAtYield();
  void ShowMarket(bool Solved);
  // The bond's value at its horizon under shifts and twists of the curve,
  // where it has a horizon; else why there are none.
  void ShowScenarios(bool Solved);
  // The table's columns as wide as their texts (or wider, OnlyWiden, as
  // they are), and the window's sizes for them.
  void SizeColumns(bool OnlyWiden);

  TForm8& FForm;
  std::optional<TMeasures> FMeasures;
  std::optional<TMarketFigures> FMarket;
  std::optional<TStreetSchedule> FStreet;
  TCallFigures FCallFigures;
  QSize FHint{1140, 680};
  QSize FOpeningMinimum;
  int FLeftWidth = 0;  // the figures' column, with its scroll bar
  bool FPlaced = false;

  QLabel* FNote = nullptr;
  QLineEdit* FYield = nullptr;
  QLineEdit* FDuration = nullptr;
  QLineEdit* FSquareM = nullptr;
  QLineEdit* FModified = nullptr;
  QLineEdit* FConvexity = nullptr;
  QLineEdit* FDV01 = nullptr;
  QLabel* FMarketNote = nullptr;
  QLineEdit* FAccrued = nullptr;
  QLineEdit* FClean = nullptr;
  QLineEdit* FCurrentYield = nullptr;
  QLineEdit* FStreetYield = nullptr;
  QLineEdit* FYieldBasis = nullptr;
  QLineEdit* FSemiannual = nullptr;
  QLineEdit* FQuarterly = nullptr;
  QLineEdit* FMonthly = nullptr;
  QLineEdit* FContinuous = nullptr;
  QLineEdit* FDirtyAtYield = nullptr;
  QLineEdit* FCleanAtYield = nullptr;
  QLineEdit* FAtYield = nullptr;
  QLineEdit* FPriceAtYield = nullptr;
  QLabel* FAtYieldMessage = nullptr;
  QTableWidget* FTable = nullptr;
  TPriceYieldChart* FCurve = nullptr;
  TCashFlowChart* FFlows = nullptr;
  TCallsPanel* FCalls = nullptr;
  TScenarioPanel* FScenarios = nullptr;
  QTabWidget* FPictures = nullptr;
};

// Adds View > Details… (Ctrl+D) to the main window's menu bar; the window
// is made when it is first asked for.
void AttachDetails(TForm8& Form);

// The Details window of Form, once it has been opened.
TDetailsWindow* DetailsWindowOf(const TForm8& Form);

}  // namespace quillet::ui
