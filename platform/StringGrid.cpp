#include "platform/StringGrid.h"

namespace quillet::platform {

// Placeholder until the grid is written: plain table behaviour.
TStringGrid::TStringGrid(QWidget* Parent) : QTableWidget(Parent) {}
int TStringGrid::ColCount() const { return columnCount() + 1; }
void TStringGrid::SetColCount(int Value) { setColumnCount(Value - 1); }
int TStringGrid::RowCount() const { return rowCount() + 1; }
void TStringGrid::SetRowCount(int Value) { setRowCount(Value - 1); }
QString TStringGrid::Cells(int, int) const { return {}; }
void TStringGrid::SetCells(int, int, const QString&) {}
int TStringGrid::ColWidths(int) const { return 0; }
void TStringGrid::SetColWidths(int, int) {}
void TStringGrid::SetDefaultRowHeight(int) {}
void TStringGrid::SetDefaultColWidth(int) {}
int TStringGrid::Col() const { return 1; }
int TStringGrid::Row() const { return 1; }
bool TStringGrid::EditorOpen() const { return false; }

}  // namespace quillet::platform
