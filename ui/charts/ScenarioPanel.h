#pragma once
// The scenarios of a holding or of one bond, shown as a table (the
// command line's lines: each parallel shift with no twist, then each twist
// with no shift) beside their picture. The table copies as tab-separated
// lines with Ctrl+C.

#include <QWidget>

#include "core/portfolio/Scenarios.h"

class QLabel;
class QTableWidget;

namespace quillet::ui {

class TScenarioChart;

class TScenarioPanel : public QWidget {
  Q_OBJECT
 public:
  explicit TScenarioPanel(QWidget* Parent = nullptr);

  // Shows the scenarios of Flows against Liability, with the first-order
  // line of SquareM; Explanation, above the table, says what is valued and
  // what the surplus is measured against.
  void Show(const THorizonFlows& Flows, double Liability, double SquareM, const QString& Explanation);
  // Shows no scenarios, and Reason in their place.
  void ShowNone(const QString& Reason);

  // The table as tab-separated lines, its header first: what Ctrl+C in it
  // copies.
  QString TableText() const;

  QTableWidget* Table() const { return FTable; }
  TScenarioChart* Chart() const { return FChart; }

 private:
  QLabel* FExplanation = nullptr;
  QTableWidget* FTable = nullptr;
  TScenarioChart* FChart = nullptr;
};

}  // namespace quillet::ui
