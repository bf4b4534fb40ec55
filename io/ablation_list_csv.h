#pragma once
// The ablation point lists exported by ablation systems, in two column layouts, read
// from the cells of a comma-separated table (Utils_Tools::load_rectangular_csv_file_to_grid).

#include <string>
#include <vector>

#include "model/ablation_point.h"

// First layout: B session, D sequence, M N O position (15 cells). Second layout: B
// session ("RFSessionNumber"), D sequence ("SequenceNumber"), G duration, H extra value
// 0, I average force, J K L extra values 1-3, M FTI, N O P position (16 cells).
enum class Ablation_List_Layout { First, Second };

struct Ablation_List_Result {
    std::vector<Ablation_Point_Class> Points;
    std::string Error;  // "" when every row converted
};

// Converts every row after the header into one point. Cells are trimmed and converted
// with '.' decimals whatever the locale. The cells H to L of the second layout are
// conditional: an empty one leaves the field as the previous row set it (the first row
// starts from a default point). Position goes to Position and Site_Triple (the original
// position), unchanged by any centring of the map. All or nothing: the first row that is
// too short or holds a cell that does not convert gives no points and the message
// "Ablation list row <n> has too few columns." or "Ablation list row <n>, column <letter>:
// '<text>' is not a number." (rows counted from 1, the header being row 1).
Ablation_List_Result read_ablation_list(const std::vector<std::vector<std::string>>& rows,
                                        Ablation_List_Layout layout);
