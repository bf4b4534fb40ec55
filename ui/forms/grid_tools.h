#pragma once
// The table and combo-box helpers of Utils_Tools that need widgets.

#include <string>

class QComboBox;
class QTableWidget;

// The cells of the rectangle (columns left..right, rows top..bottom, all inclusive) as
// text: cells of a row joined by a tab, rows joined by CR LF, nothing after the last
// cell. A missing cell counts as empty. The text is UTF-8.
std::string Cells_From_StringGrid_ToText(const QTableWidget& grid, int left, int top, int right,
                                         int bottom);

// The same text put on the clipboard.
void CopyCells_From_StringGrid_ToClipboard(const QTableWidget& grid, int left, int top, int right,
                                           int bottom);

// Selects the entry whose text equals text, both trimmed of blanks and control characters;
// when several match, the last one. No match leaves the selection unchanged. Emits no
// `activated` (handlers connect to it, so a selection made by code runs none of them).
void set_combobox_selection(QComboBox& combo, const std::string& text);
