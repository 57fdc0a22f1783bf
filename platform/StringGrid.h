#pragma once
// A string grid: one fixed column (row numbers) and one fixed row (titles)
// around editable text cells, addressed as (column, row) with the fixed
// ones at index 0.
//
// The table's vertical header is the fixed column and its horizontal header
// the fixed row, so the table itself holds only the data cells: data cell
// (c, r) is the table's cell (r - 1, c - 1). Texts of rows and columns that
// are not shown are kept aside and come back when the grid grows again.
//
// The user sizes every column, the fixed one included, by dragging its
// right border in the fixed row. The events run through Dispatch
// (Application.h).

#include <QPersistentModelIndex>
#include <QPointer>
#include <QString>
#include <QTableWidget>

#include <map>
#include <utility>

class QLineEdit;

namespace quillet::platform {

class TStringGrid : public QTableWidget {
  Q_OBJECT
 public:
  explicit TStringGrid(QWidget* Parent = nullptr);

  // Every row, column and text counts the fixed row and column: cell (0, r)
  // is row r's number, cell (c, 0) column c's title. Both counts are at
  // least 2 (one data row, one data column); smaller values are raised to 2.
  int ColCount() const;
  void SetColCount(int Value);
  int RowCount() const;
  // When the current cell lies in a row that leaves, it moves to the new
  // last row, same column, like any other move (OnSelectCell, and an open
  // editor closes with OnSetEditText).
  void SetRowCount(int Value);

  // Any cell, shown or not; a cell that was never written is empty.
  QString Cells(int ACol, int ARow) const;
  // Writes a cell; a text written by the program never raises OnSetEditText.
  // Writing the current cell while its editor is open refreshes the editor
  // (the new text, all of it selected).
  void SetCells(int ACol, int ARow, const QString& Value);

  int ColWidths(int ACol) const;
  void SetColWidths(int ACol, int Value);
  int DefaultRowHeight() const;
  // Every row, the fixed one included, takes this height.
  void SetDefaultRowHeight(int Value);
  int DefaultColWidth() const;
  // Every column, the fixed one included, takes this width.
  void SetDefaultColWidth(int Value);

  // The current cell, always a data cell.
  int Col() const;
  int Row() const;
  // Moves the current cell as a click would: OnSelectCell first, and the
  // move happens only when it leaves CanSelect true.
  void FocusCell(int ACol, int ARow);
  // Takes the keyboard focus. An open cell editor keeps it; an editor that
  // closed because the focus left the grid opens again on its cell, with
  // the cell's text all selected.
  void SetFocus();
  // Whether the cell editor is open (on the current cell).
  bool EditorOpen() const;
  // The editor's text while it is open, the empty text otherwise.
  QString EditorText() const;

 signals:
  // Before every move of the current cell; CanSelect arrives true and a
  // handler may set it false to keep the current cell where it is (except
  // for the move forced by rows leaving the grid); a handler that ends with
  // a fault keeps it there as well.
  void OnSelectCell(QObject* Sender, int ACol, int ARow, bool& CanSelect);
  // For every change that the user makes in the cell editor, after the new
  // text is stored in the cell, and once more when an open editor closes
  // (when the user moves the current cell, the editor closes first and
  // OnSelectCell follows, and when the focus moves to another control of
  // the window). Never for texts written by the program, nor for an editor
  // that closes because its window goes away. Another window taking the
  // activation (a message box, another program) leaves an open editor as it
  // is: it has the focus again when the window is activated again.
  void OnSetEditText(QObject* Sender, int ACol, int ARow, const QString& Value);

 protected:
  void closeEditor(QWidget* Editor, QAbstractItemDelegate::EndEditHint Hint) override;
  void currentChanged(const QModelIndex& Current, const QModelIndex& Previous) override;
  void focusInEvent(QFocusEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  friend class TGridSelectionModel;
  friend class TGridCellDelegate;

  // Called by the selection model before the current cell moves to Index.
  bool MayMoveTo(const QModelIndex& Index);
  void MoveCurrent(int TableRow, int TableColumn, bool Forced);
  void EnsureCurrent();
  // Keeps the texts of the given table cells aside, or brings them back.
  void ParkCells(int FirstRow, int LastRow, int FirstColumn, int LastColumn);
  void UnparkRows(int FirstRow, int LastRow);
  void UnparkColumns(int FirstColumn, int LastColumn);
  QString ParkedText(int ACol, int ARow) const;

  // The cell editor's life, as the delegate reports it.
  void EditorCreated(QLineEdit* Editor, const QModelIndex& Index);
  void EditorTextEdited(const QPersistentModelIndex& Index, const QString& Text);
  void EditorLostFocus();
  void LeaveByTab(bool Forward);

  // Texts of cells outside the shown rows and columns, by (column, row).
  std::map<std::pair<int, int>, QString> FParked;
  QString FCorner;
  int FDefaultRowHeight = 24;
  int FDefaultColWidth = 64;
  int FFixedColWidth = 64;

  QPointer<QLineEdit> FEditor;
  QPersistentModelIndex FEditorIndex;
  // The editor closed because the focus left the grid: it opens again on
  // the same cell when the grid takes the focus back.
  bool FEditorModeKept = false;
  QPersistentModelIndex FKeptIndex;

  bool FSilentMove = false;
  bool FForcedMove = false;

  // Sizing the fixed column: its right border is grabbed in the fixed row,
  // at the left end of the column titles or the right end of the corner
  // button.
  bool OnFixedColumnBorder(QObject* Watched, const QPoint& Position) const;
  QPointer<QWidget> FCornerButton;
  bool FSizingFixedColumn = false;
  int FSizingStartX = 0;
  int FSizingStartWidth = 0;
};

}  // namespace quillet::platform
