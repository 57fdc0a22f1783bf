#pragma once
// The Details window's section "Calls and puts": for a bond with calls or
// puts, the yield to each date as a table (the worst row marked) and the
// figures to the worst date.

#include <QGroupBox>

#include "core/callable/Calls.h"

class QLineEdit;
class QTableWidget;

namespace quillet::ui {

class TCallsPanel : public QGroupBox {
  Q_OBJECT
 public:
  explicit TCallsPanel(QWidget* Parent);

  // Shows Figures, hidden where they have no rows (a bond without calls
  // and puts, or nothing calculated).
  void Show(const TCallFigures& Figures);

  QTableWidget* Table() const { return FTable; }
  // Puts the panel's controls in the tab order between Before and After.
  void ChainTabOrder(QWidget* Before, QWidget* After);

 private:
  QTableWidget* FTable = nullptr;
  QLineEdit* FWorstYield = nullptr;
  QLineEdit* FWorstAnnual = nullptr;
  QLineEdit* FWorstDate = nullptr;
  QLineEdit* FWorstDuration = nullptr;
  QLineEdit* FWorstModified = nullptr;
  QLineEdit* FWorstConvexity = nullptr;
};

}  // namespace quillet::ui
