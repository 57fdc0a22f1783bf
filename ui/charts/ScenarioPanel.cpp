/*
 * Builds a wrapped note above a splitter with a table and a chart, and fills both from one set of
 * horizon flows. The constructor ends in the empty state; after it, Show and ShowNone each replace
 * the note, the rows and the picture together, so that the three agree. Show takes its rows from
 * StandardScenarios and its picture from ScenarioPicture, with the same Flows and Liability.
 * Copying reads the texts back from the table's cells, so it gives the figures as displayed.
 */
#include "ui/charts/ScenarioPanel.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

#include "core/schedules/ScheduleText.h"
#include "platform/Locale.h"
#include "ui/Shortcuts.h"
#include "ui/ToolWindow.h"
#include "ui/charts/ScenarioChart.h"

namespace quillet::ui {

namespace {

// The surplus before the value, which is the liability more: the figure
// that matters stays in view in a narrow table.
const QStringList Headers{QStringLiteral("Shift (bp)"), QStringLiteral("Twist (bp a year)"), QStringLiteral("Surplus"),
                          QStringLiteral("Value at horizon")};

// The headers on two lines where they have two words or more, so that the
// columns are as narrow as their figures.
QString Shown(const QString& Header) {
  QString Text = Header;
  const qsizetype Space = Text.indexOf(QLatin1Char(' '));
  // Only the first space becomes a line break: "Twist (bp a year)" turns into "Twist" above "(bp a
  // year)", and "Surplus" stays as it is. TableText joins the unbroken Headers, since a break
  // there would split the copied header line.
  if (Space > 0) Text[Space] = QLatin1Char('\n');
  return Text;
}

}  // namespace

TScenarioPanel::TScenarioPanel(QWidget* Parent) : QWidget(Parent) {
  setObjectName(QStringLiteral("ScenarioPanel"));
  FExplanation = new QLabel(this);
  FExplanation->setObjectName(QStringLiteral("ScenarioExplanation"));
  FExplanation->setWordWrap(true);
  FExplanation->setTextFormat(Qt::PlainText);
  FExplanation->setAccessibleName(QStringLiteral("Scenarios note"));

  FTable = new QTableWidget(0, static_cast<int>(Headers.size()), this);
  FTable->setObjectName(QStringLiteral("ScenarioTable"));
  FTable->setAccessibleName(QStringLiteral("Scenarios"));
  for (int Col = 0; Col < static_cast<int>(Headers.size()); ++Col)
    FTable->setHorizontalHeaderItem(Col, new QTableWidgetItem(Shown(Headers[Col])));
  FTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FTable->setSelectionBehavior(QAbstractItemView::SelectRows);
  FTable->verticalHeader()->hide();
  FTable->setTabKeyNavigation(false);
  FTable->setWordWrap(false);
  auto* CopyKey = new QAction(QStringLiteral("Copy"), FTable);
  SetStandardShortcut(CopyKey, QKeySequence::Copy, QKeySequence(Qt::CTRL | Qt::Key_C));
  // The shortcut answers only while the table itself has the focus.
  CopyKey->setShortcutContext(Qt::WidgetShortcut);
  FTable->addAction(CopyKey);
  connect(CopyKey, &QAction::triggered, this, [this] { QGuiApplication::clipboard()->setText(TableText()); });

  FChart = new TScenarioChart(this);

  auto* Parts = new QSplitter(Qt::Horizontal, this);
  Parts->addWidget(FTable);
  Parts->addWidget(FChart);
  Parts->setChildrenCollapsible(false);
  // Shares of the width, however wide it is: neither's own width counts.
  for (QWidget* Part : {static_cast<QWidget*>(FTable), static_cast<QWidget*>(FChart)})
    Part->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  Parts->setStretchFactor(0, 1);
  Parts->setStretchFactor(1, 1);
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->addWidget(FExplanation);
  Layout->addWidget(Parts, 1);
  setTabOrder(FTable, FChart);
  ShowNone(QString());
}

void TScenarioPanel::Show(const THorizonFlows& Flows, double Liability, double SquareM, const QString& Explanation) {
  FExplanation->setText(Explanation);
  const std::vector<TScenario> Scenarios = StandardScenarios(Flows, Liability);
  FTable->setRowCount(static_cast<int>(Scenarios.size()));
  // A value that overflowed to infinity or became NaN is put in words. The shift and the twist,
  // being the scenario's inputs, skip this test.
  auto Figure = [](double Value) {
    return std::isfinite(Value) ? FigureText(Value) : QStringLiteral("beyond the range of numbers");
  };
  for (int Row = 0; Row < FTable->rowCount(); ++Row) {
    const TScenario& S = Scenarios[static_cast<std::size_t>(Row)];
    // In the order of Headers, since a figure and its header are paired by column index alone.
    const QString Texts[] = {FigureText(S.ShiftBp), FigureText(S.TwistBp), Figure(S.Surplus), Figure(S.Value)};
    for (int Col = 0; Col < FTable->columnCount(); ++Col) {
      auto* Item = new QTableWidgetItem(Texts[Col]);
      Item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      FTable->setItem(Row, Col, Item);
    }
  }
  FTable->resizeColumnsToContents();
  FChart->SetPicture(ScenarioPicture(Flows, Liability, SquareM, platform::FormatSettings().DecimalSeparator));
}

void TScenarioPanel::ShowNone(const QString& Reason) {
  FExplanation->setText(Reason);
  FTable->setRowCount(0);
  TScenarioPicture Picture;
  // Without a reason the label above stays empty, and only the picture says that there is nothing
  // to show.
  Picture.Note = Reason.isEmpty() ? QStringLiteral("No scenarios.") : Reason;
  FChart->SetPicture(std::move(Picture));
}

QString TScenarioPanel::TableText() const {
  QString Text = Headers.join(QLatin1Char('\t')) + QLatin1Char('\n');
  for (int Row = 0; Row < FTable->rowCount(); ++Row) {
    QStringList Cells;
    // The items need no null test: Show fills each cell of the rows it sets, and ShowNone leaves
    // no rows, so that only the header line is copied.
    for (int Col = 0; Col < FTable->columnCount(); ++Col)
      Cells << QString::fromStdString(QuoteCell(platform::ToStd(FTable->item(Row, Col)->text()), '\t'));
    Text += Cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
  }
  return Text;
}

}  // namespace quillet::ui
