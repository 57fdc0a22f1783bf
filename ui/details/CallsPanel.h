#pragma once
// The Details window's section "Calls and puts": for a bond with calls or
// puts, the yield to each date as a table (the worst row marked), beside
// the other tables, and the figures to the worst date, among the other
// figures.

#include <QObject>

#include "core/callable/Calls.h"

class QGroupBox;
class QLineEdit;
class QTableWidget;
class QWidget;

namespace quillet::ui {

class TCallsPanel : public QObject {
  Q_OBJECT
 public:
  // Both group boxes are children of Parent, for its layouts to place.
  explicit TCallsPanel(QWidget* Parent);

  // Shows Figures, both boxes hidden where they have no rows (a bond
  // without calls and puts, or nothing calculated).
  void Show(const TCallFigures& Figures);

  QGroupBox* TableBox() const { return FTableBox; }
  QGroupBox* WorstBox() const { return FWorstBox; }
  QTableWidget* Table() const { return FTable; }
  // Puts the figures to the worst date in the tab order between Before
  // and After.
  void ChainWorstFields(QWidget* Before, QWidget* After);

 private:
  QGroupBox* FTableBox = nullptr;
  QGroupBox* FWorstBox = nullptr;
  QTableWidget* FTable = nullptr;
  QLineEdit* FWorstYield = nullptr;
  QLineEdit* FWorstAnnual = nullptr;
  QLineEdit* FWorstDate = nullptr;
  QLineEdit* FWorstDuration = nullptr;
  QLineEdit* FWorstModified = nullptr;
  QLineEdit* FWorstConvexity = nullptr;
};

}  // namespace quillet::ui
