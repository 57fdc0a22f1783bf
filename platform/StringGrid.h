#pragma once
// A string grid: one fixed column (row numbers) and one fixed row (titles)
// around editable text cells, addressed as (column, row) with the fixed
// ones at index 0.

#include <QString>
#include <QTableWidget>

namespace quillet::platform {

class TStringGrid : public QTableWidget {
  Q_OBJECT
 public:
  explicit TStringGrid(QWidget* Parent = nullptr);

  // Every row, column and text counts the fixed row and column: cell (0, r)
  // is row r's number, cell (c, 0) column c's title.
  int ColCount() const;
  void SetColCount(int Value);
  int RowCount() const;
  void SetRowCount(int Value);
  QString Cells(int ACol, int ARow) const;
  // Writes a cell; a text written by the program never raises OnSetEditText.
  // Writing the current cell while its editor is open refreshes the editor.
  void SetCells(int ACol, int ARow, const QString& Value);
  int ColWidths(int ACol) const;
  void SetColWidths(int ACol, int Value);
  void SetDefaultRowHeight(int Value);
  void SetDefaultColWidth(int Value);

  // The current cell, always a data cell.
  int Col() const;
  int Row() const;
  // Opens the cell editor on the current cell with its whole text selected,
  // when the user had it open.
  bool EditorOpen() const;

 signals:
  // Before every move of the current cell; CanSelect arrives true.
  void OnSelectCell(QObject* Sender, int ACol, int ARow, bool& CanSelect);
  // For every change that the user makes in the cell editor, and once more
  // when an open editor closes. Never for texts written by the program.
  void OnSetEditText(QObject* Sender, int ACol, int ARow, const QString& Value);
};

}  // namespace quillet::platform
