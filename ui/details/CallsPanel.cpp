/*
 * Fills a table with one line per redemption and a form with the figures to the worst of them,
 * both from one TCallFigures. The constructor only builds the two group boxes, hidden, under a
 * Parent that the caller lays out; Show then writes the cells and fields anew and shows both boxes
 * or neither. A figure that cannot be given leaves its cell empty and the Note column can say why,
 * so the tests that blank a cell and those that choose its note have to stay in step.
 */
#include "ui/details/CallsPanel.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableWidget>
#include <algorithm>

#include "core/Conversions.h"
#include "platform/Locale.h"
#include "ui/ToolWindow.h"

namespace quillet::ui {

namespace {

// The order is that of the header labels and of Texts in Show. ColumnCount, being last, is the
// number of columns, so a new one goes before it and into both lists.
enum TColumn { ColDate, ColKind, ColPrice, ColStreet, ColAnnual, ColDuration, ColSquareM, ColNote, ColumnCount };

QString KindText(TRedemptionKind Kind) {
  switch (Kind) {
    case TRedemptionKind::Call:
      return QStringLiteral("Call");
    case TRedemptionKind::Put:
      return QStringLiteral("Put");
    // Leaves the switch for the return below it, which thus also serves a value outside the
    // enumeration.
    case TRedemptionKind::Maturity:
      break;
  }
  return QStringLiteral("Maturity");
}

// Annual measures count as solved when they hold cash flows; without any, their figures stay blank
// and their Explanation can serve as the note.
bool AnnualShown(const TMeasures& Annual) { return !Annual.CashFlows.empty(); }

}  // namespace

TCallsPanel::TCallsPanel(QWidget* Parent) : QObject(Parent) {
  FTableBox = new QGroupBox(QStringLiteral("Calls and puts"), Parent);
  FTableBox->setObjectName(QStringLiteral("CallsPanel"));
  FTable = new QTableWidget(0, ColumnCount, FTableBox);
  FTable->setObjectName(QStringLiteral("CallsTable"));
  FTable->setAccessibleName(QStringLiteral("Calls and puts"));
  FTable->setHorizontalHeaderLabels({QStringLiteral("Date"), QStringLiteral("Kind"), QStringLiteral("Price"),
                                     QStringLiteral("Yield (street)"), QStringLiteral("Yield (annual)"),
                                     QStringLiteral("Duration"), QStringLiteral("Square-M"), QStringLiteral("Note")});
  FTable->horizontalHeaderItem(ColStreet)
      ->setToolTip(QStringLiteral("Compounded at the coupon frequency, as the market quotes a yield to call"));
  FTable->horizontalHeaderItem(ColAnnual)->setToolTip(QStringLiteral("The main window's yield of these cash flows"));
  FTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FTable->setSelectionBehavior(QAbstractItemView::SelectRows);
  FTable->verticalHeader()->hide();
  FTable->setTabKeyNavigation(false);
  FTable->horizontalHeader()->setStretchLastSection(true);

  auto* TableLayout = new QVBoxLayout(FTableBox);
  TableLayout->addWidget(FTable);

  FWorstBox = new QGroupBox(QStringLiteral("To the worst date"), Parent);
  FWorstBox->setObjectName(QStringLiteral("WorstPanel"));
  auto* Worst = new QFormLayout(FWorstBox);
  FWorstYield = AddFigureRow(Worst, QStringLiteral("Yield to &worst"), "YieldToWorstField", FWorstBox);
  FWorstYield->setToolTip(QStringLiteral("The least street-convention yield of the calls and the maturity"));
  FWorstDate = AddFigureRow(Worst, QStringLiteral("Worst date"), "WorstDateField", FWorstBox);
  FWorstAnnual = AddFigureRow(Worst, QStringLiteral("Annual yield to worst"), "AnnualYieldToWorstField", FWorstBox);
  FWorstDuration = AddFigureRow(Worst, QStringLiteral("Duration to worst"), "DurationToWorstField", FWorstBox);
  FWorstModified =
      AddFigureRow(Worst, QStringLiteral("Modified duration to worst"), "ModifiedToWorstField", FWorstBox);
  FWorstConvexity = AddFigureRow(Worst, QStringLiteral("Convexity to worst"), "ConvexityToWorstField", FWorstBox);
  FTableBox->setVisible(false);
  FWorstBox->setVisible(false);
}

void TCallsPanel::ChainWorstFields(QWidget* Before, QWidget* After) {
  QWidget* Chain[] = {Before,         FWorstYield,    FWorstDate,      FWorstAnnual,
                      FWorstDuration, FWorstModified, FWorstConvexity, After};
  // Links neighbours in pairs: eight widgets give seven links, from Before to the yield through to
  // the convexity and After. The order is that of the form's rows, so a new row needs its place in
  // Chain too.
  for (std::size_t I = 1; I < std::size(Chain); ++I) QWidget::setTabOrder(Chain[I - 1], Chain[I]);
}

void TCallsPanel::Show(const TCallFigures& Figures) {
  const TFormatSettings& Settings = platform::FormatSettings();
  FTable->setRowCount(static_cast<int>(Figures.Rows.size()));
  for (int K = 0; K < static_cast<int>(Figures.Rows.size()); ++K) {
    const TRedemptionFigures& Row = Figures.Rows[static_cast<std::size_t>(K)];
    // Worst is an optional index into Rows, so it is tested for a value before it is read.
    const bool Worst = Figures.Worst && *Figures.Worst == static_cast<std::size_t>(K);
    const bool Annual = Row.Future && AnnualShown(Row.Annual);
    QString Note;
    // The first reason that applies wins: the mark of the worst row, then a date already reached,
    // then the failed street yield, and last the annual yield's explanation.
    if (Worst)
      Note = QStringLiteral("worst");
    else if (!Row.Future)
      Note = QStringLiteral("on or before the stand date: no yield");
    else if (!Row.Street.Ok)
      Note = QString::fromStdString(Row.Street.Message);
    else if (!Annual)
      Note = QString::fromStdString(Row.Annual.Explanation);
    // The two yields are judged apart: a future row whose street yield failed can still show its
    // annual yield and duration. Square-M must also have been asked for.
    const QString Texts[ColumnCount] = {
        QString::fromStdString(DateToStr(Row.Date, Settings)),
        KindText(Row.Kind),
        FigureText(Row.Price),
        Row.Future && Row.Street.Ok ? FigureText(Row.Street.Yield) : QString(),
        Annual ? FigureText(Row.Annual.Yield) : QString(),
        Annual ? FigureText(Row.Annual.Duration) : QString(),
        Annual && Row.Annual.SquareMWanted ? FigureText(Row.Annual.SquareM) : QString(),
        Note};
    for (int Col = 0; Col < ColumnCount; ++Col) {
      auto* Item = new QTableWidgetItem(Texts[Col]);
      const bool Left = Col == ColDate || Col == ColKind || Col == ColNote;
      Item->setTextAlignment((Left ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
      if (Worst) {
        QFont Bold = Item->font();
        Bold.setBold(true);
        Item->setFont(Bold);
      }
      if (Col == ColNote) Item->setToolTip(Note);
      FTable->setItem(K, Col, Item);
    }
  }
  FTable->resizeColumnsToContents();
  // As high as its rows, up to eight of them; more scroll.
  const int Shown = std::min(FTable->rowCount(), 8);
  // Starts with the header and the frame's two edges. The height of a horizontal scroll bar is
  // added at the end whether or not one appears, so that it never covers the last row.
  int Height = FTable->horizontalHeader()->sizeHint().height() + 2 * FTable->frameWidth();
  for (int Row = 0; Row < Shown; ++Row) Height += FTable->rowHeight(Row);
  FTable->setFixedHeight(Height + FTable->horizontalScrollBar()->sizeHint().height());

  // Null where there is no worst row; the six fields are then emptied, so that none keeps a figure
  // of the bond shown before.
  const TRedemptionFigures* Worst = Figures.WorstRow();
  const bool Annual = Worst && AnnualShown(Worst->Annual);
  SetFigure(FWorstYield, Worst ? FigureText(Worst->Street.Yield) : QString());
  SetFigure(FWorstDate, Worst ? QString::fromStdString(DateToStr(Worst->Date, Settings)) : QString());
  SetFigure(FWorstAnnual, Annual ? FigureText(Worst->Annual.Yield) : QString());
  SetFigure(FWorstDuration, Annual ? FigureText(Worst->Annual.Duration) : QString());
  SetFigure(FWorstModified, Annual ? FigureText(Worst->Annual.ModifiedDuration) : QString());
  SetFigure(FWorstConvexity, Annual ? FigureText(Worst->Annual.Convexity) : QString());
  // The rows decide, not the worst one: rows without a worst date show the form with its fields
  // empty.
  FTableBox->setVisible(!Figures.Rows.empty());
  FWorstBox->setVisible(!Figures.Rows.empty());
}

}  // namespace quillet::ui
