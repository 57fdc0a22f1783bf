#include "platform/StringGrid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>

#include "platform/Application.h"

namespace quillet::platform {

// Asks the grid before every move of the current cell. Qt moves the current
// index through setCurrentIndex for clicks, drags, keys and program calls
// alike; only the removal of rows moves it behind this back, and the grid
// moves the current cell itself before it removes rows.
class TGridSelectionModel : public QItemSelectionModel {
 public:
  TGridSelectionModel(QAbstractItemModel* Model, TStringGrid* Grid)
      : QItemSelectionModel(Model, Grid), FGrid(Grid) {}

  void setCurrentIndex(const QModelIndex& Index, QItemSelectionModel::SelectionFlags Command) override {
    if (Index.isValid() && Index != currentIndex() && !FGrid->MayMoveTo(Index)) return;
    QItemSelectionModel::setCurrentIndex(Index, Command);
  }

 private:
  TStringGrid* FGrid;
};

// The cell editor: a line edit that reports every change the user makes.
class TGridCellDelegate : public QStyledItemDelegate {
 public:
  explicit TGridCellDelegate(TStringGrid* Grid) : QStyledItemDelegate(Grid), FGrid(Grid) {}

  QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem&,
                        const QModelIndex& Index) const override {
    auto* Editor = new QLineEdit(Parent);
    Editor->setFrame(false);
    FGrid->EditorCreated(Editor, Index);
    return Editor;
  }

  // Also runs when the cell's text changes while the editor is open: a text
  // the user typed is already the cell's, so only a text written by the
  // program reaches the editor, all of it selected.
  void setEditorData(QWidget* Editor, const QModelIndex& Index) const override {
    auto* Line = static_cast<QLineEdit*>(Editor);
    const QString Text = Index.data(Qt::EditRole).toString();
    if (Line->text() != Text) {
      Line->setText(Text);
      Line->selectAll();
    }
  }

  void setModelData(QWidget* Editor, QAbstractItemModel* Model,
                    const QModelIndex& Index) const override {
    const QString Text = static_cast<QLineEdit*>(Editor)->text();
    if (Index.data(Qt::EditRole).toString() != Text) Model->setData(Index, Text, Qt::EditRole);
  }

 protected:
  bool eventFilter(QObject* Object, QEvent* Event) override {
    auto* Editor = qobject_cast<QLineEdit*>(Object);
    if (Editor && Event->type() == QEvent::KeyPress) {
      const int Key = static_cast<QKeyEvent*>(Event)->key();
      const bool Shift = static_cast<QKeyEvent*>(Event)->modifiers() & Qt::ShiftModifier;
      // Tab leaves the grid for the next control instead of moving to the
      // next cell.
      if (Key == Qt::Key_Tab || Key == Qt::Key_Backtab) {
        const QPersistentModelIndex Cell = FGrid->FEditorIndex;
        emit commitData(Editor);
        emit closeEditor(Editor, QAbstractItemDelegate::NoHint);
        FGrid->FEditorModeKept = true;
        FGrid->FKeptIndex = Cell;
        FGrid->LeaveByTab(Key == Qt::Key_Tab && !Shift);
        return true;
      }
      // Enter closes the editor at once (Qt's own delegate waits for the
      // next turn of the event loop).
      if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
        emit commitData(Editor);
        emit closeEditor(Editor, QAbstractItemDelegate::SubmitModelCache);
        return true;
      }
    }
    if (Editor && Event->type() == QEvent::FocusOut) {
      // Another window taking the activation, or a popup opening, is no
      // move of the focus inside the window: the editor stays open as it
      // is, and the window gives it the focus back when it is active again.
      const Qt::FocusReason Reason = static_cast<QFocusEvent*>(Event)->reason();
      if (Reason == Qt::ActiveWindowFocusReason || Reason == Qt::PopupFocusReason) return false;
      FGrid->EditorLostFocus();
    }
    return QStyledItemDelegate::eventFilter(Object, Event);
  }

 private:
  TStringGrid* FGrid;
};

// The fixed row or column. The grid sets its thickness (the fixed row's
// height, the fixed column's width), so the table, which asks for the
// header's size hint at every change of the rows, the columns or their
// texts, is answered without measuring the texts of all the sections.
class TGridHeader : public QHeaderView {
 public:
  using QHeaderView::QHeaderView;

  QSize sizeHint() const override {
    if (orientation() == Qt::Vertical && minimumWidth() == maximumWidth())
      return {minimumWidth(), defaultSectionSize()};
    if (orientation() == Qt::Horizontal && minimumHeight() == maximumHeight())
      return {defaultSectionSize(), minimumHeight()};
    return QHeaderView::sizeHint();
  }
};

TStringGrid::TStringGrid(QWidget* Parent) : QTableWidget(Parent) {
  setHorizontalHeader(new TGridHeader(Qt::Horizontal, this));
  setVerticalHeader(new TGridHeader(Qt::Vertical, this));
  QItemSelectionModel* Old = selectionModel();
  setSelectionModel(new TGridSelectionModel(model(), this));
  delete Old;
  setItemDelegate(new TGridCellDelegate(this));

  setSelectionMode(QAbstractItemView::ContiguousSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed);
  setTabKeyNavigation(false);
  setCornerButtonEnabled(false);
  setWordWrap(false);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

  // The fixed row and column: titles and row numbers, neither clickable nor
  // editable. Only the data columns are sized by dragging.
  for (QHeaderView* Header : {horizontalHeader(), verticalHeader()}) {
    Header->setSectionsClickable(false);
    Header->setHighlightSections(false);
    Header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Header->setMinimumSectionSize(1);
  }
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  // The fixed column, the vertical header, is sized here (eventFilter).
  horizontalHeader()->viewport()->installEventFilter(this);
  horizontalHeader()->viewport()->setMouseTracking(true);
  FCornerButton = findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
  if (FCornerButton) {
    FCornerButton->installEventFilter(this);
    FCornerButton->setMouseTracking(true);
  }
  horizontalHeader()->setStretchLastSection(false);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);

  // The defaults of a new grid: five columns and five rows, their sizes
  // (and with them the fixed row's and column's) first.
  SetDefaultColWidth(64);
  SetDefaultRowHeight(24);
  SetColCount(5);
  SetRowCount(5);
}

int TStringGrid::ColCount() const { return columnCount() + 1; }

void TStringGrid::SetColCount(int Value) {
  const int Columns = std::max(Value, 2) - 1;
  const int Old = columnCount();
  if (Columns == Old) return;
  if (Columns < Old) {
    const QModelIndex Current = currentIndex();
    if (Current.isValid() && Current.column() >= Columns) MoveCurrent(Current.row(), Columns - 1, true);
    ParkCells(0, rowCount() - 1, Columns, Old - 1);
    setColumnCount(Columns);
  } else {
    setColumnCount(Columns);
    for (int c = Old; c < Columns; ++c) setColumnWidth(c, FDefaultColWidth);
    UnparkColumns(Old, Columns - 1);
  }
  EnsureCurrent();
}

int TStringGrid::RowCount() const { return rowCount() + 1; }

void TStringGrid::SetRowCount(int Value) {
  const int Rows = std::max(Value, 2) - 1;
  const int Old = rowCount();
  if (Rows == Old) return;
  if (Rows < Old) {
    const QModelIndex Current = currentIndex();
    if (Current.isValid() && Current.row() >= Rows) MoveCurrent(Rows - 1, Current.column(), true);
    ParkCells(Rows, Old - 1, 0, columnCount() - 1);
    setRowCount(Rows);
  } else {
    setRowCount(Rows);
    for (int r = Old; r < Rows; ++r) setRowHeight(r, FDefaultRowHeight);
    UnparkRows(Old, Rows - 1);
  }
  EnsureCurrent();
}

QString TStringGrid::Cells(int ACol, int ARow) const {
  if (ACol < 0 || ARow < 0) return {};
  if (ACol >= ColCount() || ARow >= RowCount()) return ParkedText(ACol, ARow);
  if (ACol == 0 && ARow == 0) return FCorner;
  const QTableWidgetItem* Item = ARow == 0   ? horizontalHeaderItem(ACol - 1)
                                 : ACol == 0 ? verticalHeaderItem(ARow - 1)
                                             : item(ARow - 1, ACol - 1);
  return Item ? Item->text() : QString();
}

void TStringGrid::SetCells(int ACol, int ARow, const QString& Value) {
  if (ACol < 0 || ARow < 0) return;
  if (ACol >= ColCount() || ARow >= RowCount()) {
    if (Value.isEmpty())
      FParked.erase({ACol, ARow});
    else
      FParked[{ACol, ARow}] = Value;
    return;
  }
  if (ACol == 0 && ARow == 0) {
    FCorner = Value;
  } else if (ARow == 0) {
    horizontalHeaderItem(ACol - 1)->setText(Value);
  } else if (ACol == 0) {
    verticalHeaderItem(ARow - 1)->setText(Value);
  } else if (QTableWidgetItem* Item = item(ARow - 1, ACol - 1)) {
    // An open editor on this cell follows through the model's dataChanged.
    Item->setText(Value);
  } else if (!Value.isEmpty()) {
    setItem(ARow - 1, ACol - 1, new QTableWidgetItem(Value));
  }
}

int TStringGrid::ColWidths(int ACol) const {
  if (ACol == 0) return FFixedColWidth;
  return ACol < ColCount() ? columnWidth(ACol - 1) : FDefaultColWidth;
}

void TStringGrid::SetColWidths(int ACol, int Value) {
  if (ACol == 0) {
    FFixedColWidth = Value;
    verticalHeader()->setFixedWidth(Value);
  } else if (ACol < ColCount()) {
    setColumnWidth(ACol - 1, Value);
  }
}

int TStringGrid::DefaultRowHeight() const { return FDefaultRowHeight; }

void TStringGrid::SetDefaultRowHeight(int Value) {
  FDefaultRowHeight = Value;
  verticalHeader()->setDefaultSectionSize(Value);
  for (int r = 0; r < rowCount(); ++r) setRowHeight(r, Value);
  horizontalHeader()->setFixedHeight(Value);
}

int TStringGrid::DefaultColWidth() const { return FDefaultColWidth; }

void TStringGrid::SetDefaultColWidth(int Value) {
  FDefaultColWidth = Value;
  horizontalHeader()->setDefaultSectionSize(Value);
  for (int c = 0; c < columnCount(); ++c) setColumnWidth(c, Value);
  SetColWidths(0, Value);
}

int TStringGrid::Col() const { return currentIndex().column() + 1; }
int TStringGrid::Row() const { return currentIndex().row() + 1; }

void TStringGrid::FocusCell(int ACol, int ARow) {
  if (ACol < 1 || ARow < 1 || ACol >= ColCount() || ARow >= RowCount()) return;
  MoveCurrent(ARow - 1, ACol - 1, false);
}

void TStringGrid::SetFocus() {
  if (FEditor)
    FEditor->setFocus();
  else
    setFocus();
}

bool TStringGrid::EditorOpen() const { return FEditor != nullptr; }

QString TStringGrid::EditorText() const { return FEditor ? FEditor->text() : QString(); }

bool TStringGrid::MayMoveTo(const QModelIndex& Index) {
  if (FSilentMove) return true;
  bool CanSelect = true;
  if (!Dispatch([&] { emit OnSelectCell(this, Index.column() + 1, Index.row() + 1, CanSelect); }))
    CanSelect = false;
  return CanSelect || FForcedMove;
}

void TStringGrid::MoveCurrent(int TableRow, int TableColumn, bool Forced) {
  const bool WasForced = std::exchange(FForcedMove, Forced);
  selectionModel()->setCurrentIndex(model()->index(TableRow, TableColumn),
                                    QItemSelectionModel::ClearAndSelect);
  FForcedMove = WasForced;
}

// A grid always has a current cell; a new grid starts on its first data
// cell without asking anyone.
void TStringGrid::EnsureCurrent() {
  if (currentIndex().isValid() || rowCount() == 0 || columnCount() == 0) return;
  const bool WasSilent = std::exchange(FSilentMove, true);
  selectionModel()->setCurrentIndex(model()->index(0, 0), QItemSelectionModel::ClearAndSelect);
  FSilentMove = WasSilent;
}

void TStringGrid::ParkCells(int FirstRow, int LastRow, int FirstColumn, int LastColumn) {
  // Grid coordinates: table row r is grid row r + 1, table column c grid
  // column c + 1; the headers of the leaving rows or columns go too.
  for (int r = FirstRow; r <= LastRow; ++r)
    for (int c = FirstColumn; c <= LastColumn; ++c)
      if (const QTableWidgetItem* Item = item(r, c); Item && !Item->text().isEmpty())
        FParked[{c + 1, r + 1}] = Item->text();
  const bool Rows = FirstColumn == 0 && LastColumn == columnCount() - 1;
  if (Rows) {
    for (int r = FirstRow; r <= LastRow; ++r)
      if (const QTableWidgetItem* Item = verticalHeaderItem(r); Item && !Item->text().isEmpty())
        FParked[{0, r + 1}] = Item->text();
  } else {
    for (int c = FirstColumn; c <= LastColumn; ++c)
      if (const QTableWidgetItem* Item = horizontalHeaderItem(c); Item && !Item->text().isEmpty())
        FParked[{c + 1, 0}] = Item->text();
  }
}

QString TStringGrid::ParkedText(int ACol, int ARow) const {
  const auto Found = FParked.find({ACol, ARow});
  return Found == FParked.end() ? QString() : Found->second;
}

void TStringGrid::UnparkRows(int FirstRow, int LastRow) {
  for (int r = FirstRow; r <= LastRow; ++r) {
    // An explicit header item, so that an unnumbered row shows no number.
    setVerticalHeaderItem(r, new QTableWidgetItem(ParkedText(0, r + 1)));
    FParked.erase({0, r + 1});
    for (int c = 0; c < columnCount(); ++c) {
      const QString Text = ParkedText(c + 1, r + 1);
      if (!Text.isEmpty()) setItem(r, c, new QTableWidgetItem(Text));
      FParked.erase({c + 1, r + 1});
    }
  }
}

void TStringGrid::UnparkColumns(int FirstColumn, int LastColumn) {
  for (int c = FirstColumn; c <= LastColumn; ++c) {
    setHorizontalHeaderItem(c, new QTableWidgetItem(ParkedText(c + 1, 0)));
    FParked.erase({c + 1, 0});
    for (int r = 0; r < rowCount(); ++r) {
      const QString Text = ParkedText(c + 1, r + 1);
      if (!Text.isEmpty()) setItem(r, c, new QTableWidgetItem(Text));
      FParked.erase({c + 1, r + 1});
    }
  }
}

void TStringGrid::EditorCreated(QLineEdit* Editor, const QModelIndex& Index) {
  FEditor = Editor;
  FEditorIndex = Index;
  FEditorModeKept = false;
  // textEdited: only the user's changes (typing, deleting, pasting, cutting,
  // undo), never a text that the program sets.
  connect(Editor, &QLineEdit::textEdited, this,
          [this, Cell = QPersistentModelIndex(Index)](const QString& Text) { EditorTextEdited(Cell, Text); });
}

void TStringGrid::EditorTextEdited(const QPersistentModelIndex& Index, const QString& Text) {
  if (!Index.isValid()) return;
  model()->setData(Index, Text, Qt::EditRole);
  Dispatch([&] { emit OnSetEditText(this, Index.column() + 1, Index.row() + 1, Text); });
}

void TStringGrid::EditorLostFocus() {
  // The focus left the grid (not just moved inside the editor): the editor
  // closes now and opens again when the grid has the focus back.
  for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
    if (w == FEditor || w == this) return;
  FEditorModeKept = true;
  FKeptIndex = FEditorIndex;
}

void TStringGrid::LeaveByTab(bool Forward) { focusNextPrevChild(Forward); }

void TStringGrid::closeEditor(QWidget* Editor, QAbstractItemDelegate::EndEditHint Hint) {
  if (Editor && Editor == FEditor) {
    const QString Text = FEditor->text();
    const QPersistentModelIndex Index = FEditorIndex;
    FEditor = nullptr;
    FEditorIndex = QPersistentModelIndex();
    QTableWidget::closeEditor(Editor, Hint);
    // An editor that closes because its window is going away (hidden for
    // good, or being destroyed) reports nothing: the owner may be gone.
    if (!window()->isHidden())
      Dispatch([&] { emit OnSetEditText(this, Index.column() + 1, Index.row() + 1, Text); });
    return;
  }
  QTableWidget::closeEditor(Editor, Hint);
}

void TStringGrid::currentChanged(const QModelIndex& Current, const QModelIndex& Previous) {
  FEditorModeKept = false;  // a move closes the editor for good
  QTableWidget::currentChanged(Current, Previous);
}

void TStringGrid::focusInEvent(QFocusEvent* Event) {
  QTableWidget::focusInEvent(Event);
  if (FEditorModeKept && !FEditor && FKeptIndex.isValid() && FKeptIndex == currentIndex()) {
    FEditorModeKept = false;
    edit(currentIndex());
  }
}

void TStringGrid::keyPressEvent(QKeyEvent* Event) {
  // Enter opens the editor (an open editor closes on Enter by itself).
  if ((Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) && !FEditor &&
      currentIndex().isValid()) {
    edit(currentIndex());
    Event->accept();
    return;
  }
  QTableWidget::keyPressEvent(Event);
}

bool TStringGrid::OnFixedColumnBorder(QObject* Watched, const QPoint& Position) const {
  const int Grip = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, horizontalHeader());
  if (Watched == horizontalHeader()->viewport()) return Position.x() >= 0 && Position.x() < Grip;
  return Watched == FCornerButton && Position.x() >= FCornerButton->width() - Grip &&
         Position.x() < FCornerButton->width();
}

bool TStringGrid::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched != horizontalHeader()->viewport() && Watched != FCornerButton)
    return QTableWidget::eventFilter(Watched, Event);
  auto* Widget = static_cast<QWidget*>(Watched);
  switch (Event->type()) {
    case QEvent::MouseButtonPress: {
      const auto* Mouse = static_cast<QMouseEvent*>(Event);
      if (Mouse->button() != Qt::LeftButton || !OnFixedColumnBorder(Watched, Mouse->position().toPoint()))
        break;
      FSizingFixedColumn = true;
      FSizingStartX = qRound(Mouse->globalPosition().x());
      FSizingStartWidth = ColWidths(0);
      return true;
    }
    case QEvent::MouseMove: {
      const auto* Mouse = static_cast<QMouseEvent*>(Event);
      if (FSizingFixedColumn) {
        const int Width = FSizingStartWidth + qRound(Mouse->globalPosition().x()) - FSizingStartX;
        SetColWidths(0, std::max(Width, horizontalHeader()->minimumSectionSize()));
        return true;
      }
      if (OnFixedColumnBorder(Watched, Mouse->position().toPoint())) {
        Widget->setCursor(Qt::SplitHCursor);
        return true;
      }
      // Elsewhere the header shows its own cursors.
      if (Widget->testAttribute(Qt::WA_SetCursor)) Widget->unsetCursor();
      break;
    }
    case QEvent::MouseButtonRelease:
      if (FSizingFixedColumn && static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton) {
        FSizingFixedColumn = false;
        return true;
      }
      break;
    case QEvent::Leave:
      if (!FSizingFixedColumn && Widget->testAttribute(Qt::WA_SetCursor)) Widget->unsetCursor();
      break;
    default:
      break;
  }
  return QTableWidget::eventFilter(Watched, Event);
}

}  // namespace quillet::platform
