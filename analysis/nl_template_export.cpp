/*
 * Takes the samples inside the view as the model's template and turns peak positions into tables.
 * The template command makes its checks before its first write, so a refusal leaves the model and
 * the marker as they were. Both tables go through one row builder and differ only in the callback
 * that fills the cells after the name.
 */
#include "analysis/nl_template_export.h"

#include <algorithm>
#include <cstdint>

#include "numerics/conversions.h"
#include "numerics/user_interaction.h"

bool take_V_wave_template(NL_Analysis_Model& model, User_Interaction& ui, NL_XY_Series* marker) {
    const Electrogram* p = model.signal(model.Primary_Signal_Index);
    if (!p) return false;
    const double dt = p->Time_Step;
    if (!valid_time_step(dt)) {
        ui.message(TIME_STEP_NOT_SET);
        return false;
    }
    const Analysis_Window w = analysis_window(model.View_Min, model.View_Max, dt, p->Samples.size());
    if (!w.holds_samples()) {
        ui.message(TEMPLATE_WINDOW_EMPTY);
        return false;
    }
    *marker = {};
    // Last is inclusive, hence the + 1: First 10 and Last 12 copy three samples.
    model.V_Wave_Template.assign(p->Samples.begin() + w.First, p->Samples.begin() + w.Last + 1);
    for (int i = w.First; i <= w.Last; ++i) {
        marker->xs.push_back(static_cast<double>(i) * dt);
        marker->ys.push_back(0.0);
    }
    return true;
}

namespace {

// A row per signal: the name, then what `cells` adds from its peaks.
template <class Cells>
Csv_Table peaks_table(const NL_Analysis_Model& model, Cells cells) {
    Csv_Table table;
    for (const NL_Signal& s : model.Signals_List) {
        table.new_row().cell(s.Signal.Name);
        cells(table, s.Signal.Analysis.get().Peak_Positions);
    }
    return table;
}

}  // namespace

Csv_Table activation_times_table(const NL_Analysis_Model& model) {
    return peaks_table(model, [](Csv_Table& t, const std::vector<int>& peaks) {
        for (int p : peaks) t.cell(p);
    });
}

Csv_Table intervals_table(const NL_Analysis_Model& model) {
    return peaks_table(model, [](Csv_Table& t, const std::vector<int>& peaks) {
        // Starting at 1 leaves a row with fewer than two peaks holding only its name; peaks 100,
        // 250 and 420 give 150 and 170.
        for (std::size_t i = 1; i < peaks.size(); ++i)
            t.cell(static_cast<std::int64_t>(peaks[i]) - static_cast<std::int64_t>(peaks[i - 1]));
    });
}
