#pragma once
// The Generate Coupons dialog's small table of calls and puts: each a row
// of its kind (Call, Put or Callable from, which makes every coupon date
// from its date on a call), its date in the locale's short form and its
// price per 100 of face, added, removed and edited in place, checked
// against the dialog's terms with the reason beside the table.

#include <QWidget>
#include <optional>
#include <string>

#include "core/market/BondTerms.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace quillet::ui {

class TCallsEditor : public QWidget {
  Q_OBJECT
 public:
  explicit TCallsEditor(QWidget* Parent);

  // The rows of Terms' calls, puts and Callable from.
  void SetTerms(const TBondTerms& Terms);
  // Reads the rows and checks them against Terms (the dialog's, none while
  // its fields do not read): the reason shows beside the table.
  void Recheck(const std::optional<TBondTerms>& Terms);
  // Whether every row reads and fits the terms of the last Recheck.
  bool Valid() const { return FProblem.empty(); }
  // Puts the rows that read into Terms, in date order.
  void ApplyTo(TBondTerms& Terms) const;

  QTableWidget* Table() const { return FTable; }
  QWidget* LastButton() const;

 signals:
  // A row was added, removed or edited.
  void Changed();

 private:
  void AddRow(const QString& Kind, TDateTime Date, double Price);
  void AddNew(const QString& Kind);
  void RemoveCurrent();

  QTableWidget* FTable = nullptr;
  QPushButton* FAddCall = nullptr;
  QPushButton* FAddPut = nullptr;
  QPushButton* FAddFrom = nullptr;
  QPushButton* FRemove = nullptr;
  QLabel* FReason = nullptr;
  std::string FProblem;
  TBondTerms FRead;              // the rows that read, by kind
  std::optional<TBondTerms> FTerms;  // the terms of the last Recheck
  TDateTime FDefaultDate = 0.0;  // a new row's date
};

}  // namespace quillet::ui
