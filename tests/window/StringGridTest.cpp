// The string grid and the period count, driven by keys and clicks: the
// events that the window relies on (select-cell before every move of the
// current cell, set-edit-text for the user's edits and once on closing,
// never for the program's texts), Tab leaving the grid, and a count that
// cannot be typed into.

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyleOptionSpinBox>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

#include "platform/SpinEdit.h"
#include "platform/StringGrid.h"

using quillet::platform::TSpinEdit;
using quillet::platform::TStringGrid;

namespace {

// A window with a field before and after the grid, the grid set up as the
// main window sets up its cash-flow grid.
struct TGridWindow {
  // What the grid raised, in order, with the current cell at the time;
  // declared first so that it outlives the window.
  QStringList Events;
  // While true, the select handler below turns down the moves it is asked about, which lets a test
  // see what a refusal does.
  bool Refuse = false;
  // Members are built in the order they stand here, so Window has to come before the three widgets
  // that take it as parent. It also deletes them.
  QWidget Window;
  QLineEdit* Before = new QLineEdit(&Window);
  TStringGrid* Grid = new TStringGrid(&Window);
  QLineEdit* After = new QLineEdit(&Window);

  // Rows counts the rows below the fixed one. All 200 rows are numbered first and the grid is
  // shrunk afterwards, so hidden rows already have their numbers when it grows again.
  explicit TGridWindow(int Rows) {
    auto* Layout = new QVBoxLayout(&Window);
    Layout->addWidget(Before);
    Layout->addWidget(Grid);
    Layout->addWidget(After);
    Grid->SetColCount(3);
    Grid->SetRowCount(201);
    Grid->SetDefaultColWidth(64);
    Grid->SetDefaultRowHeight(18);
    for (int r = 1; r <= 200; ++r) Grid->SetCells(0, r, QString::number(r));
    Grid->SetCells(1, 0, "Date");
    Grid->SetCells(2, 0, "Payment");
    Grid->SetColWidths(0, 32);
    // The grid's count includes the fixed row: Rows = 3 gives RowCount 4.
    Grid->SetRowCount(Rows + 1);
    QObject::connect(Grid, &TStringGrid::OnSelectCell, &Window,
                     [this](QObject*, int ACol, int ARow, bool& CanSelect) {
                       // Col and Row still name the old cell here, which is how the log shows that
                       // the event comes before the move.
                       Events << QStringLiteral("select %1,%2 from %3,%4")
                                     .arg(ACol)
                                     .arg(ARow)
                                     .arg(Grid->Col())
                                     .arg(Grid->Row());
                       if (Refuse) CanSelect = false;
                     });
    QObject::connect(Grid, &TStringGrid::OnSetEditText, &Window,
                     [this](QObject*, int ACol, int ARow, const QString& Value) {
                       // The cell is logged next to the event's text to show that it already holds
                       // the new text when the event comes. The last arg puts both texts in at
                       // once, so a "%4" inside the first would not be taken for a placeholder.
                       Events << QStringLiteral("edit %1,%2 '%3' cell '%4'")
                                     .arg(ACol)
                                     .arg(ARow)
                                     .arg(Value, Grid->Cells(ACol, ARow));
                     });
    Window.resize(400, 420);
    Window.show();
  }

  // Keys go where a person's keys go: to the widget with the focus.
  static void Key(Qt::Key K, Qt::KeyboardModifiers M = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), K, M);
  }
  static void Type(const QString& Text) {
    // The focus widget is looked up again for each character: the first one opens the cell editor,
    // and the rest must go to the editor and not to the grid.
    for (QChar C : Text) QTest::keyClicks(QApplication::focusWidget(), QString(C));
  }
  QPoint CellCentre(int ACol, int ARow) const {
    // Grid cells count the fixed row and column and name the column first; the Qt model counts
    // without them and names the row first. Cell (2, 3) is index(2, 1).
    return Grid->visualRect(Grid->model()->index(ARow - 1, ACol - 1)).center();
  }
  void Click(int ACol, int ARow) const {
    QTest::mouseClick(Grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(ACol, ARow));
  }
  // Null when the focus is not in a line edit. Before and After are line edits too, so EditorOpen
  // has to tell whether a cell is being edited.
  QLineEdit* Editor() const { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); }
  // Gives the events since the last call and forgets them, so a comparison covers one step. An
  // empty text means that nothing was raised.
  QString Take() {
    QString All = Events.join(" | ");
    Events.clear();
    return All;
  }
};

}  // namespace

// Tests open a grid with the rows they need, act on it by keys, clicks or program calls and
// compare the log read with Take. The log is one ordered text, so the order and number of events
// are checked along with their contents.
class TStringGridTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<TGridWindow> W;

  // Leaves the window active, the grid focused and the log empty, which the key tests depend on. A
  // failed check returns only from this function; the test goes on, though already marked as
  // failed.
  void Open(int Rows) {
    W = std::make_unique<TGridWindow>(Rows);
    QVERIFY(QTest::qWaitForWindowActive(&W->Window));
    W->Grid->setFocus();
    QTRY_VERIFY(W->Grid->hasFocus());
    W->Events.clear();
  }

 private slots:
  void cleanup() { W.reset(); }

  void LayoutOfFixedRowAndColumn() {
    Open(3);
    TStringGrid* G = W->Grid;
    QCOMPARE(G->RowCount(), 4);
    QCOMPARE(G->ColCount(), 3);
    QCOMPARE(G->Cells(0, 0), QString());
    QCOMPARE(G->Cells(1, 0), QString("Date"));
    QCOMPARE(G->Cells(2, 0), QString("Payment"));
    QCOMPARE(G->Cells(0, 3), QString("3"));
    // The headers are the fixed row and column the user sees.
    QCOMPARE(G->horizontalHeaderItem(1)->text(), QString("Payment"));
    // Header items count from 0 without the fixed cells: item 2 of the row numbers is grid row 3.
    QCOMPARE(G->verticalHeaderItem(2)->text(), QString("3"));
    QCOMPARE(G->verticalHeader()->width(), 32);
    QCOMPARE(G->ColWidths(0), 32);
    QCOMPARE(G->ColWidths(1), 64);
    QCOMPARE(G->ColWidths(2), 64);
    QCOMPARE(G->horizontalHeader()->height(), 18);
    QCOMPARE(G->rowHeight(0), 18);
    QCOMPARE(G->rowHeight(2), 18);
    QCOMPARE(G->Col(), 1);
    QCOMPARE(G->Row(), 1);
    QCOMPARE(G->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    QCOMPARE(G->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
  }

  void NewRowsShowNumbersNotTableDefaults() {
    // A grid whose rows were never numbered shows empty fixed cells.
    TStringGrid Grid;
    // A Qt table without header items of its own numbers its rows 1, 2, 3; the grid must have an
    // item here, with an empty text.
    Grid.SetRowCount(4);
    QCOMPARE(Grid.verticalHeaderItem(2)->text(), QString());
    QCOMPARE(Grid.Cells(0, 3), QString());
    QCOMPARE(Grid.Cells(2, 0), QString());
  }

  void DraggingAColumnBorderResizesIt() {
    Open(3);
    QHeaderView* Header = W->Grid->horizontalHeader();
    // The last pixel of column 1, near enough to the border for the header to take the press as a
    // resize.
    const int Border = Header->sectionViewportPosition(0) + Header->sectionSize(0) - 1;
    const int Y = Header->height() / 2;
    QTest::mousePress(Header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(Border, Y));
    QTest::mouseMove(Header->viewport(), QPoint(Border + 30, Y));
    QTest::mouseRelease(Header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(Border + 30, Y));
    QCOMPARE(W->Grid->ColWidths(1), 64 + 30);
    QCOMPARE(W->Grid->ColWidths(2), 64);
  }

  // In a plain Qt table a click on a header selects the whole row or column. Here it must leave
  // the one selected cell as it is and raise no event.
  void ClickingAFixedCellMovesNothing() {
    Open(3);
    QHeaderView* Header = W->Grid->horizontalHeader();
    QTest::mouseClick(Header->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(Header->sectionViewportPosition(1) + 20, Header->height() / 2));
    QHeaderView* Numbers = W->Grid->verticalHeader();
    QTest::mouseClick(Numbers->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(10, Numbers->sectionViewportPosition(2) + 9));
    QCOMPARE(W->Take(), QString());
    QCOMPARE(W->Grid->Col(), 1);
    QCOMPARE(W->Grid->Row(), 1);
    const QModelIndexList Selected = W->Grid->selectionModel()->selectedIndexes();
    QCOMPARE(Selected.size(), 1);
    QCOMPARE(Selected.first(), W->Grid->model()->index(0, 0));
  }

  // Nine keys and clicks give five events. The other four would end on the cell they start from,
  // and those raise nothing.
  void SelectCellComesBeforeEveryMove() {
    Open(3);
    W->Key(Qt::Key_Down);
    W->Key(Qt::Key_Right);
    W->Key(Qt::Key_Right);  // already in the last column: no move
    W->Key(Qt::Key_Up);
    W->Key(Qt::Key_Up);  // already in the first row: no move
    W->Key(Qt::Key_Left);
    W->Key(Qt::Key_Left);  // the fixed column is not a cell to move to
    W->Click(2, 3);
    W->Click(2, 3);  // the current cell: no move
    QCOMPARE(W->Take(), QString("select 1,2 from 1,1 | select 2,2 from 1,2 | select 2,1 from 2,2 | "
                                "select 1,1 from 2,1 | select 2,3 from 1,1"));
    QCOMPARE(W->Grid->Col(), 2);
    QCOMPARE(W->Grid->Row(), 3);
  }

  // Program moves through FocusCell ask as well and can be refused like a key. Both events say
  // "from 1,1", so the first refusal held.
  void ARefusedMoveKeepsTheCurrentCell() {
    Open(3);
    W->Refuse = true;
    W->Key(Qt::Key_Down);
    W->Grid->FocusCell(2, 2);
    QCOMPARE(W->Take(), QString("select 1,2 from 1,1 | select 2,2 from 1,1"));
    QCOMPARE(W->Grid->Col(), 1);
    QCOMPARE(W->Grid->Row(), 1);
  }

  void RangeSelectionKeepsOneCurrentCell() {
    Open(5);
    W->Key(Qt::Key_Down, Qt::ShiftModifier);
    W->Key(Qt::Key_Right, Qt::ShiftModifier);
    // Two rows by two columns. The corner that moves is the current cell and raises an event for
    // each step.
    QCOMPARE(W->Grid->selectionModel()->selectedIndexes().size(), 4);
    QCOMPARE(W->Take(), QString("select 1,2 from 1,1 | select 2,2 from 1,2"));
    QCOMPARE(W->Grid->Col(), 2);
    QCOMPARE(W->Grid->Row(), 2);
  }

  void TypingOpensTheEditorWithTheCharacter() {
    Open(3);
    // The old text shows that the typed character replaces the cell's text and is not added to it.
    W->Grid->SetCells(1, 1, "old");
    W->Type("4");
    QVERIFY(W->Grid->EditorOpen());
    QVERIFY(W->Editor());
    QCOMPARE(W->Editor()->text(), QString("4"));
    W->Type(".5");
    QCOMPARE(W->Grid->Cells(1, 1), QString("4.5"));
    QCOMPARE(W->Take(), QString("edit 1,1 '4' cell '4' | edit 1,1 '4.' cell '4.' | "
                                "edit 1,1 '4.5' cell '4.5'"));
    W->Key(Qt::Key_Return);  // closes the editor, with the text it holds
    QVERIFY(!W->Grid->EditorOpen());
    QCOMPARE(W->Take(), QString("edit 1,1 '4.5' cell '4.5'"));
    QVERIFY(W->Grid->hasFocus());
  }

  void EveryChangeInTheEditorIsReported() {
    Open(3);
    QApplication::clipboard()->setText("12");
    W->Key(Qt::Key_F2);
    QVERIFY(W->Grid->EditorOpen());
    QCOMPARE(W->Take(), QString());  // opening changes nothing
    // Eight keys follow and give six events, since Home and Ctrl+A change no text. The undo goes
    // from '2' back to '12' and counts as a change.
    W->Key(Qt::Key_V, Qt::ControlModifier);
    W->Type("3");
    W->Key(Qt::Key_Backspace);
    W->Key(Qt::Key_Home);
    W->Key(Qt::Key_Delete);
    W->Key(Qt::Key_Z, Qt::ControlModifier);  // undo the deletion
    W->Key(Qt::Key_A, Qt::ControlModifier);
    W->Key(Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QString("12"));
    QCOMPARE(W->Take(), QString("edit 1,1 '12' cell '12' | edit 1,1 '123' cell '123' | "
                                "edit 1,1 '12' cell '12' | edit 1,1 '2' cell '2' | "
                                "edit 1,1 '12' cell '12' | edit 1,1 '' cell ''"));
    // Escape closes the editor but keeps its text, and the closing is reported as with Return.
    W->Key(Qt::Key_Escape);
    QCOMPARE(W->Take(), QString("edit 1,1 '' cell ''"));
    QCOMPARE(W->Grid->Cells(1, 1), QString());
  }

  void DoubleClickAndEnterOpenTheEditor() {
    Open(3);
    W->Grid->SetCells(2, 2, "100");
    // A person's double click: a click, then Qt's double-click press.
    W->Click(2, 2);
    QTest::mouseDClick(W->Grid->viewport(), Qt::LeftButton, Qt::NoModifier, W->CellCentre(2, 2));
    QVERIFY(W->Grid->EditorOpen());
    QCOMPARE(W->Grid->EditorText(), QString("100"));
    W->Key(Qt::Key_Return);
    QVERIFY(!W->Grid->EditorOpen());
    W->Key(Qt::Key_Return);
    QVERIFY(W->Grid->EditorOpen());
    QCOMPARE(W->Editor()->selectedText(), QString("100"));
    // One edit event for two openings: the second editor is still open here.
    QCOMPARE(W->Take(), QString("select 2,2 from 1,1 | edit 2,2 '100' cell '100'"));
  }

  void MovingAwayClosesTheEditorOnce() {
    Open(3);
    W->Type("7");
    W->Key(Qt::Key_Down);  // Up and Down leave the editor for the next row
    QVERIFY(!W->Grid->EditorOpen());
    // The editor closes before the move, so its text is reported while (1, 1) is still the current
    // cell; the select event comes after that.
    QCOMPARE(W->Take(), QString("edit 1,1 '7' cell '7' | edit 1,1 '7' cell '7' | select 1,2 from 1,1"));
    W->Key(Qt::Key_F2);
    W->Click(2, 3);
    QCOMPARE(W->Take(), QString("edit 1,2 '' cell '' | select 2,3 from 1,2"));
  }

  void ProgramTextsRaiseNothing() {
    Open(3);
    W->Grid->SetCells(2, 3, "5");
    W->Grid->SetCells(1, 1, "x");
    // Row 150 is not among the three shown rows; its text is stored without an event all the same.
    W->Grid->SetCells(1, 150, "hidden");
    QCOMPARE(W->Take(), QString());
    W->Type("a");
    W->Take();
    // Writing the cell under an open editor shows the text in the editor,
    // all of it selected, without an event; closing reports it.
    W->Grid->SetCells(1, 1, "1/2/2030");
    QVERIFY(W->Grid->EditorOpen());
    QCOMPARE(W->Editor()->text(), QString("1/2/2030"));
    QCOMPARE(W->Editor()->selectedText(), QString("1/2/2030"));
    QCOMPARE(W->Take(), QString());
    W->Key(Qt::Key_Escape);
    QCOMPARE(W->Take(), QString("edit 1,1 '1/2/2030' cell '1/2/2030'"));
    QCOMPARE(W->Grid->Cells(1, 1), QString("1/2/2030"));
  }

  void TextsOfHiddenRowsAreKept() {
    Open(5);
    W->Grid->SetCells(1, 5, "d5");
    W->Grid->SetCells(2, 4, "p4");
    // The fixed row is included, so two rows remain, which is what Qt's rowCount says. Rows 3 to 5
    // are hidden and keep their texts.
    W->Grid->SetRowCount(3);
    QCOMPARE(W->Grid->rowCount(), 2);
    QCOMPARE(W->Grid->Cells(1, 5), QString("d5"));
    QCOMPARE(W->Grid->Cells(0, 5), QString("5"));
    W->Grid->SetCells(2, 5, "p5");
    W->Grid->SetRowCount(6);
    QCOMPARE(W->Grid->Cells(2, 4), QString("p4"));
    QCOMPARE(W->Grid->item(4, 1)->text(), QString("p5"));
    QCOMPARE(W->Grid->verticalHeaderItem(4)->text(), QString("5"));
    QCOMPARE(W->Grid->Cells(0, 200), QString("200"));
    QCOMPARE(W->Take(), QString());  // the current cell did not have to move
  }

  void ShrinkingMovesTheCurrentCellToTheNewLastRow() {
    Open(5);
    W->Grid->FocusCell(2, 5);
    W->Type("9");
    W->Take();
    // The owner empties the leaving rows first: the open editor shows the
    // emptied text and does not write its old one back.
    W->Grid->SetCells(2, 5, "");
    QCOMPARE(W->Grid->EditorText(), QString());
    // Four with the fixed row, so row 5 goes and the current cell moves to row 3 in the same
    // column. The order differs from a move by key: first the select event, then the closing
    // report of cell (2, 5).
    W->Grid->SetRowCount(4);
    QVERIFY(!W->Grid->EditorOpen());
    QCOMPARE(W->Take(), QString("select 2,3 from 2,5 | edit 2,5 '' cell ''"));
    QCOMPARE(W->Grid->Col(), 2);
    QCOMPARE(W->Grid->Row(), 3);
    QVERIFY(W->Grid->selectionModel()->isSelected(W->Grid->model()->index(2, 1)));
    W->Grid->SetRowCount(6);
    // Had the closing editor written its old "9" back, it would show up here.
    QCOMPARE(W->Grid->Cells(2, 5), QString());
  }

  void TheShrinkMoveCannotBeRefused() {
    Open(5);
    W->Grid->FocusCell(1, 5);
    W->Take();
    // The select event is still raised, but the answer cannot count, because row 5 no longer
    // exists.
    W->Refuse = true;
    W->Grid->SetRowCount(2);
    QCOMPARE(W->Take(), QString("select 1,1 from 1,5"));
    QCOMPARE(W->Grid->Row(), 1);
    QCOMPARE(W->Grid->RowCount(), 2);
  }

  void TabLeavesTheGrid() {
    Open(3);
    // A Qt table by itself would use Tab to move between its cells.
    W->Key(Qt::Key_Tab);
    QVERIFY(W->After->hasFocus());
    W->Key(Qt::Key_Tab, Qt::ShiftModifier);
    QVERIFY(W->Grid->hasFocus());
    // Qt turns Shift+Tab on a keyboard into Key_Backtab, while the step before sent Key_Tab with
    // Shift; both must go backwards.
    W->Key(Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(W->Before->hasFocus());
    QCOMPARE(W->Take(), QString());
    QCOMPARE(W->Grid->Col(), 1);
  }

  void TabFromTheEditorLeavesTheGridWithTheText() {
    Open(3);
    W->Type("5");
    W->Key(Qt::Key_Tab);
    QVERIFY(W->After->hasFocus());
    QVERIFY(!W->Grid->EditorOpen());
    QCOMPARE(W->Take(), QString("edit 1,1 '5' cell '5' | edit 1,1 '5' cell '5'"));
    QCOMPARE(W->Grid->Col(), 1);
    QCOMPARE(W->Grid->Cells(1, 1), QString("5"));
  }

  void TheEditorOpensAgainWhenTheFocusComesBack() {
    Open(3);
    W->Type("5");
    QTest::mouseClick(W->After, Qt::LeftButton);
    QVERIFY(W->After->hasFocus());
    QVERIFY(!W->Grid->EditorOpen());
    QCOMPARE(W->Take(), QString("edit 1,1 '5' cell '5' | edit 1,1 '5' cell '5'"));
    // The editor is closed by now, so the new text goes to the cell, and the editor that opens
    // again must show it.
    W->Grid->SetCells(1, 1, "6");
    W->Grid->setFocus();
    QVERIFY(W->Grid->EditorOpen());
    QCOMPARE(W->Editor()->selectedText(), QString("6"));
    QCOMPARE(W->Take(), QString());
    // Not after the user closed it, nor after the current cell has moved.
    W->Key(Qt::Key_Escape);
    W->After->setFocus();
    W->Grid->setFocus();
    QVERIFY(!W->Grid->EditorOpen());
    W->Key(Qt::Key_F2);
    W->After->setFocus();
    // Ending on the same cell is not enough: the moves in between cancel the reopening.
    W->Grid->FocusCell(2, 1);
    W->Grid->FocusCell(1, 1);
    W->Grid->setFocus();
    QVERIFY(!W->Grid->EditorOpen());
  }

  void SetFocusLeavesAnOpenEditorOpen() {
    Open(3);
    W->Type("5");
    W->Grid->SetCells(1, 1, "7");
    // SetFocus must not close the editor, or a second edit event with '7' would be in the log
    // below.
    W->Grid->SetFocus();
    QVERIFY(W->Grid->EditorOpen());
    QCOMPARE(W->Editor()->selectedText(), QString("7"));
    QCOMPARE(W->Take(), QString("edit 1,1 '5' cell '5'"));
    W->After->setFocus();
    W->Grid->SetFocus();
    QVERIFY(W->Grid->EditorOpen());
    QCOMPARE(W->Take(), QString("edit 1,1 '7' cell '7'"));
  }

  void AWindowGoingAwayWithAnOpenEditorReportsNothing() {
    Open(3);
    QStringList Late;
    // Witness and Late outlive the window. W's own log goes with W, so an event raised during its
    // destruction could not be read there.
    QObject Witness;
    connect(W->Grid, &TStringGrid::OnSetEditText, &Witness,
            [&Late](QObject*, int, int, const QString& Value) { Late << Value; });
    W->Type("5");
    QCOMPARE(Late, QStringList{"5"});
    // Deletes the grid while its editor is open. The report that comes when an editor is closed in
    // other ways must not come here.
    W.reset();
    QCOMPARE(Late, QStringList{"5"});
  }

  void FixedCellsAreNotEdited() {
    Open(3);
    W->Type("x");
    W->Key(Qt::Key_Return);
    QCOMPARE(W->Grid->Cells(0, 1), QString("1"));
    QCOMPARE(W->Grid->Cells(1, 0), QString("Date"));
    QCOMPARE(W->Grid->Cells(1, 1), QString("x"));
  }

  void ScrollsToTheCurrentCell() {
    Open(200);
    // 200 rows of 18 pixels need 3600, and the window is 420 high, so the last row can show only
    // after scrolling.
    W->Key(Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(W->Grid->Row(), 200);
    QVERIFY(W->Grid->verticalScrollBar()->value() > 0);
    QVERIFY(W->Grid->viewport()->rect().contains(W->CellCentre(W->Grid->Col(), 200)));
  }
};

// The period count.
namespace {

struct TSpinProbe : TSpinEdit {
  using TSpinEdit::initStyleOption;
  // Asks the style where the part lies at the present size and gives its middle in the control's
  // coordinates, so the clicks do not depend on fixed pixels.
  QPoint Button(QStyle::SubControl Part) {
    QStyleOptionSpinBox Option;
    initStyleOption(&Option);
    return style()->subControlRect(QStyle::CC_SpinBox, &Option, Part, this).center();
  }
};

}  // namespace

// Changes counts the OnChange events since the last TakeChanges. Checked next to Value, it shows
// steps that cancel each other out and events without a new value.
class TSpinEditTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QWidget> Window;
  // Owned by Window once it is in the layout, so it is valid from init to cleanup.
  TSpinProbe* Spin = nullptr;
  int Changes = 0;

  int TakeChanges() { return std::exchange(Changes, 0); }

 private slots:
  void init() {
    Window = std::make_unique<QWidget>();
    auto* Layout = new QVBoxLayout(Window.get());
    Spin = new TSpinProbe;
    Layout->addWidget(Spin);
    Spin->SetMinValue(1);
    Spin->SetMaxValue(200);
    Spin->SetValue(1);
    // A failed QCOMPARE returns from the lambda, so an event with a wrong sender is not counted.
    connect(Spin, &TSpinEdit::OnChange, Window.get(), [this](QObject* Sender) {
      QCOMPARE(Sender, Spin);
      ++Changes;
    });
    Window->show();
    QVERIFY(QTest::qWaitForWindowActive(Window.get()));
    Spin->setFocus();
    QTRY_VERIFY(Spin->hasFocus());
    // Drops what the set-up may have raised, so that a test starts with the value 1 and no
    // changes.
    Changes = 0;
  }
  void cleanup() { Window.reset(); }

  void RefusesTypingPastingAndCutting() {
    Spin->SetValue(12);
    TakeChanges();
    // Differs from the value 12, so a paste would show in the control and a cut in the clipboard.
    QApplication::clipboard()->setText("7");
    QTest::keyClicks(Spin, "5a");
    QTest::keyClick(Spin, Qt::Key_Backspace);
    QTest::keyClick(Spin, Qt::Key_Delete);
    QTest::keyClick(Spin, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(Spin, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Spin, Qt::Key_X, Qt::ControlModifier);
    QTest::keyClick(Spin, Qt::Key_Return);
    QCOMPARE(Spin->Value(), 12);
    QCOMPARE(Spin->text(), QString("12"));
    QCOMPARE(QApplication::clipboard()->text(), QString("7"));
    QCOMPARE(TakeChanges(), 0);
  }

  void RefusesPageKeysAndTheWheel() {
    // Far enough from both limits for a step of ten either way. Page Up and Page Down would cancel
    // out in the value; the count of changes is what would give them away.
    Spin->SetValue(50);
    TakeChanges();
    QTest::keyClick(Spin, Qt::Key_PageUp);
    QTest::keyClick(Spin, Qt::Key_PageDown);
    QWheelEvent Wheel(QPointF(5, 5), Spin->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Spin, &Wheel);
    QCOMPARE(Spin->Value(), 50);
    QCOMPARE(TakeChanges(), 0);
  }

  void ArrowKeysStepByOneWithinTheLimits() {
    QTest::keyClick(Spin, Qt::Key_Down);  // already at 1
    QCOMPARE(Spin->Value(), 1);
    QCOMPARE(TakeChanges(), 0);
    QTest::keyClick(Spin, Qt::Key_Up);
    QTest::keyClick(Spin, Qt::Key_Up, Qt::ControlModifier);  // no step of ten
    QCOMPARE(Spin->Value(), 3);
    QCOMPARE(TakeChanges(), 2);
    // From 199 the first Up reaches 200 and the second has nowhere to go: one change for two keys.
    Spin->SetValue(199);
    TakeChanges();
    QTest::keyClick(Spin, Qt::Key_Up);
    QTest::keyClick(Spin, Qt::Key_Up);
    QCOMPARE(Spin->Value(), 200);
    QCOMPARE(Spin->text(), QString("200"));
    QCOMPARE(TakeChanges(), 1);
    QTest::keyClick(Spin, Qt::Key_Down);
    QCOMPARE(Spin->Value(), 199);
  }

  void SpinButtonsStepByOne() {
    const QPoint Up = Spin->Button(QStyle::SC_SpinBoxUp);
    const QPoint Down = Spin->Button(QStyle::SC_SpinBoxDown);
    QTest::mouseClick(Spin, Qt::LeftButton, Qt::NoModifier, Up);
    QTest::mouseClick(Spin, Qt::LeftButton, Qt::NoModifier, Up);
    QCOMPARE(Spin->Value(), 3);
    QTest::mouseClick(Spin, Qt::LeftButton, Qt::NoModifier, Down);
    QCOMPARE(Spin->Value(), 2);
    QCOMPARE(TakeChanges(), 3);
    Spin->SetValue(200);
    TakeChanges();
    QTest::mouseClick(Spin, Qt::LeftButton, Qt::NoModifier, Up);
    QCOMPARE(Spin->Value(), 200);
    QCOMPARE(TakeChanges(), 0);
  }

  void ProgramChangesRaiseOnChangeOnlyForANewValue() {
    Spin->SetValue(4);
    QCOMPARE(TakeChanges(), 1);
    Spin->SetValue(4);
    QCOMPARE(TakeChanges(), 0);
    // A value outside 1 to 200 is moved to the nearer limit: 500 gives 200, and 0 below gives 1.
    // Each raises one event, because the value that results is new.
    Spin->SetValue(500);
    QCOMPARE(Spin->Value(), 200);
    QCOMPARE(TakeChanges(), 1);
    Spin->SetValue(0);
    QCOMPARE(Spin->Value(), 1);
    QCOMPARE(TakeChanges(), 1);
  }
};

int main(int argc, char** argv) {
  // Has to be set before QApplication is built, which picks the platform then. Offscreen needs no
  // display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication App(argc, argv);
  int Failures = 0;
  {
    // The block destroys the first test object before the second one starts; both use the same
    // QApplication.
    TStringGridTest Grid;
    Failures += QTest::qExec(&Grid, argc, argv);
  }
  {
    TSpinEditTest Spin;
    Failures += QTest::qExec(&Spin, argc, argv);
  }
  // qExec returns the number of failed tests, so the program ends with 0 when both classes passed.
  return Failures;
}

#include "StringGridTest.moc"
