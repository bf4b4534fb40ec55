// The signal analysis window's controls and NL_Settings: one row per field (a Field_Row),
// each with the groups that read it, how it is shown and read back, and, for a number edit
// of a step, whether the step is ticked (an edit whose step is off is not read, so its text
// may be anything).
//
// A command reads the groups it needs just before it uses them: every edit of them is
// read first, and only then is anything stored, so a text that is not a number changes
// nothing (its message comes from the command wrapper). Settings a command changes
// itself (a preset, a converged period) are shown field by field, so that no other text
// of the person is replaced.

#include <QCheckBox>
#include <QLineEdit>

#include <algorithm>
#include <type_traits>
#include <utility>

#include "numerics/conversions.h"
#include "ui/forms/field_table.h"
#include "ui/forms/nl_analysis_form.h"

namespace {

using Form = TNL_Analysis_Form;
using Fields = NL_Fields;

// How an edit's text becomes its setting.
enum class Number { Real, Integer, Truncated };

using NL_Field_Row = Field_Row<Form, NL_Settings>;
using Store = NL_Field_Row::Store;

// Folds the groups of a row into one mask, which read_settings tests with a bitwise and. This
// needs each group to have a bit of its own: with groups valued 4 and 8 the mask is 12, and the
// row is found through either.
unsigned bits(std::initializer_list<Fields> groups) {
    unsigned b = 0;
    for (Fields g : groups) b |= static_cast<unsigned>(g);
    return b;
}

// A setting one level down NL_Settings: s.*part.*member, or s.*member itself.
template <class Part, class T>
auto at(Part NL_Settings::*part, T Part::*member) {
    // The accessor returns a reference to the field itself, not a copy. Rows depend on that twice:
    // the stores assign through it, and show_settings recognises a field by its address. The
    // generic parameter lets the same lambda serve const settings when showing and mutable ones
    // when storing.
    return [=](auto& s) -> auto& { return (s.*part).*member; };
}
template <class T>
auto at(T NL_Settings::*member) {
    // This overload has one argument and serves the fields that sit directly in NL_Settings, such
    // as Min_DF.
    return [=](auto& s) -> auto& { return s.*member; };
}

// The accessor yields a reference, so the reference and const are stripped here; otherwise the
// comparisons with int and bool in the row builders would fail to match.
template <class Get>
using Value_Of = std::remove_cvref_t<decltype(std::declval<Get>()(std::declval<NL_Settings&>()))>;

// The step that stores a value read into the setting.
template <class Get, class T>
Store store_as(Get get, T value) {
    // The value is captured by copy and written only when the returned step is run. This separates
    // reading from storing, so that one unreadable edit can stop a command before any field has
    // changed.
    return [get, value](NL_Settings& s) { get(s) = value; };
}

template <class Get>
NL_Field_Row check_row(std::initializer_list<Fields> groups, QCheckBox* Form::*box, Get get) {
    // The first lambda gives the address that identifies the field, the next ones show it and read
    // it back. Reading a box cannot fail, so it has no condition. setChecked does not emit
    // clicked, so showing a setting does not start a handler connected to that signal.
    return {bits(groups), [=](const NL_Settings& s) -> const void* { return &get(s); },
            {},
            [=](Form& f, const NL_Settings& s) { (f.*box)->setChecked(get(s)); },
            [=](const Form& f, const NL_Settings&) { return store_as(get, (f.*box)->isChecked()); }};
}

// A number edit; read_when, when given, says whether it is read at all.
template <class Get>
NL_Field_Row number_row(std::initializer_list<Fields> groups, QLineEdit* Form::*edit, Get get,
                        std::function<bool(const Form&)> read_when = {}, Number kind = Number::Real) {
    using T = Value_Of<Get>;
    // The type of the setting decides how the text is parsed, and kind matters only for an int:
    // Truncated goes through a real number, while the other kinds, the default Real included, use
    // checked_int. For any other type kind is ignored.
    return {bits(groups), [=](const NL_Settings& s) -> const void* { return &get(s); },
            {},
            [=](Form& f, const NL_Settings& s) {
                const std::string text = std::is_same_v<T, int> ? std::to_string(get(s)) : format_double(get(s), 15);
                (f.*edit)->setText(QString::fromStdString(text));
            },
            [=](const Form& f, const NL_Settings&) -> Store {
                // An empty Store means there is nothing to write, so the setting keeps its last
                // value. With the notch box unticked, for example, NothLow_Edit may hold "abc" and
                // Notch_Low stays as it was. The condition looks at the box on the form, not at
                // the flag in the model.
                if (read_when && !read_when(f)) return {};
                if constexpr (std::is_same_v<T, int>) {
                    // A truncated edit accepts a fraction and drops it, so "12.7" is stored as 12.
                    // In this table only the Poincare delay asks for this.
                    return store_as(get, kind == Number::Truncated ? trunc_to_int32(checked_double(*(f.*edit)))
                                                                   : checked_int(*(f.*edit)));
                } else {
                    return store_as(get, checked_double(*(f.*edit)));
                }
            }};
}

// An item of a radio group: an enum or int by its index, a bool as "the second item"
// (an index outside the items reads as the nearest item).
template <class Get>
NL_Field_Row item_row(std::initializer_list<Fields> groups, Radio_Group_Box* Form::*radio, Get get) {
    using T = Value_Of<Get>;
    // The stored value and the item index are converted directly into each other, so an enum's
    // values must follow the order of the radio items. Reordering the items of a group without its
    // enum would change the meaning of each choice.
    return {bits(groups), [=](const NL_Settings& s) -> const void* { return &get(s); },
            {},
            [=](Form& f, const NL_Settings& s) { (f.*radio)->set_item_index(static_cast<int>(get(s))); },
            [=](const Form& f, const NL_Settings&) -> Store {
                // With two items the limits are 0 and 1, so an index of -1 (no item chosen) reads
                // as 0 and an index of 5 reads as 1. The inner max keeps the upper limit at 0 for
                // a group without items, because std::clamp needs its lower limit not to exceed
                // the upper.
                const int index = std::clamp((f.*radio)->item_index(), 0, std::max(0, (f.*radio)->item_count() - 1));
                if constexpr (std::is_same_v<T, bool>) {
                    // For a source group listing "Raw electrogram" and then "Filtered ", index 0
                    // gives false and index 1 gives true.
                    return store_as(get, index == 1);
                } else {
                    return store_as(get, static_cast<T>(index));
                }
            }};
}

// Whether any of the boxes is ticked.
std::function<bool(const Form&)> ticked(std::initializer_list<QCheckBox* Form::*> boxes) {
    // The list is copied into a vector because the array behind an initializer_list ends with the
    // calling expression, while the returned function lives on in the row table. The boxes are
    // looked at each time the function is called, so it follows the current ticks. V_Wave_Step
    // uses it with three boxes: one tick among them is enough for the edit to be read.
    std::vector<QCheckBox* Form::*> list(boxes);
    return [list](const Form& f) {
        return std::any_of(list.begin(), list.end(), [&](QCheckBox* Form::*box) { return (f.*box)->isChecked(); });
    };
}

// Every field of the window, tab by tab in the order the commands read them.
const std::vector<NL_Field_Row>& nl_field_rows() {
    using C = Filter_Chain_Settings;
    using S = NL_Settings;
    // A shorthand for the many rows of the chain group. It is a local initializer_list, which is
    // enough because bits turns it into a plain mask while the table is being built.
    const auto chain = {Fields::Chain};
    // The table is built once, on the first call, and stays unchanged, so read_settings can keep
    // pointers to its rows. Rows hold pointers to members of the form, not widgets, so they can be
    // built without a window and are applied to the one passed in. A new control needs a row here
    // to be read or shown. A row listed under two groups, such as ShSD_CheckBox, is read by
    // commands asking for either.
    static const std::vector<NL_Field_Row> rows = {
        // "Combined"
        check_row(chain, &Form::First_Derivative_CheckBox, at(&S::Chain, &C::First_Derivative)),
        check_row(chain, &Form::Second_Derivative_CheckBox, at(&S::Chain, &C::Second_Derivative)),
        number_row(chain, &Form::Derivative_Range_Edit, at(&S::Chain, &C::Derivative_Range),
                   ticked({&Form::First_Derivative_CheckBox, &Form::Second_Derivative_CheckBox})),
        check_row(chain, &Form::Notch_Filter_CheckBox, at(&S::Chain, &C::Notch)),
        number_row(chain, &Form::NothLow_Edit, at(&S::Chain, &C::Notch_Low), ticked({&Form::Notch_Filter_CheckBox})),
        number_row(chain, &Form::NothHigh_Edit, at(&S::Chain, &C::Notch_High), ticked({&Form::Notch_Filter_CheckBox})),
        check_row(chain, &Form::Butt_band_40_250_3th_order_checkbox, at(&S::Chain, &C::Band_40_250)),
        check_row(chain, &Form::Rectification_checkbox, at(&S::Chain, &C::Rectification)),
        check_row(chain, &Form::Butt_low_20_3th_order_checkbox, at(&S::Chain, &C::Low_20)),
        check_row(chain, &Form::Custom_Butt_Filter_CheckBox, at(&S::Chain, &C::Custom_Butterworth)),
        number_row(chain, &Form::BW_Filter_Order_Edit, at(&S::Chain, &C::Custom_Order),
                   ticked({&Form::Custom_Butt_Filter_CheckBox})),
        number_row(chain, &Form::BW_Filter_Low_Edit, at(&S::Chain, &C::Custom_Low),
                   ticked({&Form::Custom_Butt_Filter_CheckBox})),
        number_row(chain, &Form::BW_Filter_Up_Edit, at(&S::Chain, &C::Custom_Up),
                   ticked({&Form::Custom_Butt_Filter_CheckBox})),
        check_row(chain, &Form::MedianFilter_CheckBox, at(&S::Chain, &C::Median)),
        number_row(chain, &Form::Median_WL_Edit, at(&S::Chain, &C::Median_Window), ticked({&Form::MedianFilter_CheckBox})),
        check_row(chain, &Form::SLWMM_CheckBox, at(&S::Chain, &C::Sliding_Max_Min)),
        number_row(chain, &Form::SlidingmaxminEdit, at(&S::Chain, &C::Max_Min_Window), ticked({&Form::SLWMM_CheckBox})),
        check_row(chain, &Form::Sliding_Window_SD_CheckBox, at(&S::Chain, &C::Sliding_SD)),
        number_row(chain, &Form::SD_Window_Edit, at(&S::Chain, &C::SD_Window),
                   ticked({&Form::Sliding_Window_SD_CheckBox})),
        check_row(chain, &Form::Sum_Abs_Window_CheckBox, at(&S::Chain, &C::Sum_Abs)),
        number_row(chain, &Form::Sum_Abs_Window_Edit, at(&S::Chain, &C::Sum_Abs_Window),
                   ticked({&Form::Sum_Abs_Window_CheckBox})),
        check_row(chain, &Form::Normalize__CheckBox, at(&S::Chain, &C::Normalize)),
        number_row(chain, &Form::Normalization_Window_Edit, at(&S::Chain, &C::Normalization_Window),
                   ticked({&Form::Normalize__CheckBox})),
        check_row(chain, &Form::Set_av_SD_CheckBox, at(&S::Chain, &C::Set_Av_SD)),
        check_row(chain, &Form::Sinusoidal_Recomposition_CheckBox, at(&S::Chain, &C::Sinusoidal_Recomposition)),
        number_row(chain, &Form::Sinsoidal_Wavelet_Period_Edit, at(&S::Chain, &C::Sinusoidal_Period),
                   ticked({&Form::Sinusoidal_Recomposition_CheckBox})),
        item_row(chain, &Form::Electrogram_Type_RadioGroup, at(&S::Chain, &C::Electrogram_Type)),
        check_row(chain, &Form::Hilb_Phase_CheckBox, at(&S::Chain, &C::Hilbert_Phase)),
        check_row(chain, &Form::Corr_V_Wave_Signal_CheckBox, at(&S::Chain, &C::Correlation_V_Wave)),
        check_row(chain, &Form::XCorr_Filter_CheckBox, at(&S::Chain, &C::XCorrelation_V_Wave)),
        check_row(chain, &Form::PSimilarity_CheckBox, at(&S::Chain, &C::PSimilarity_V_Wave)),
        number_row(chain, &Form::VWaveCorrStepEdit, at(&S::Chain, &C::V_Wave_Step),
                   ticked({&Form::Corr_V_Wave_Signal_CheckBox, &Form::XCorr_Filter_CheckBox,
                           &Form::PSimilarity_CheckBox})),
        check_row(chain, &Form::FilterAllSigs_byDefault_CheckBox, at(&S::Filter_All_By_Default)),
        // "Peak Det."
        item_row({Fields::Peaks}, &Form::PDT_SignalMode_RadioGroup, at(&S::Peaks, &Peak_Settings::Algorithm)),
        number_row({Fields::Peaks}, &Form::PDT_Edit, at(&S::Peaks, &Peak_Settings::Threshold)),
        number_row({Fields::Peaks}, &Form::PDTW_Edit, at(&S::Peaks, &Peak_Settings::Window)),
        number_row({Fields::Peaks}, &Form::PD_Blanking_Edit, at(&S::Peaks, &Peak_Settings::Blanking)),
        // "All display"
        number_row({Fields::All_Signals}, &Form::PercOcc_Block_Edit, at(&S::All_Signals, &All_Signals_Settings::Block)),
        check_row({Fields::All_Signals}, &Form::MCP_CheckBox, at(&S::All_Signals, &All_Signals_Settings::Mark_Activity)),
        number_row({Fields::All_Signals}, &Form::BottomOffset_Edit,
                   at(&S::All_Signals, &All_Signals_Settings::Bottom_Offset)),
        number_row({Fields::All_Signals}, &Form::SLWD_Edit, at(&S::All_Signals, &All_Signals_Settings::Silence_Window)),
        number_row({Fields::All_Signals}, &Form::EST_Edit, at(&S::All_Signals, &All_Signals_Settings::Silence_Threshold)),
        // "Histogram"; its SD rule is also the time-shift histogram's
        number_row({Fields::Histogram}, &Form::Bin_Size_Edit, at(&S::Histogram, &Histogram_Settings::Bin_Size)),
        check_row({Fields::Histogram, Fields::Time_Shifts}, &Form::ShSD_CheckBox,
                  at(&S::Histogram, &Histogram_Settings::SD_Rule)),
        check_row({Fields::Histogram}, &Form::Hist_Outliers_Remove_CheckBox,
                  at(&S::Histogram, &Histogram_Settings::Remove_Outliers)),
        // "FFT"
        number_row({Fields::FFT_Band}, &Form::Min_DF_Edit, at(&S::Min_DF)),
        number_row({Fields::FFT_Band}, &Form::Max_DF_Edit, at(&S::Max_DF)),
        // "Wavelets"; the source is also read alone by the tab's repaint
        number_row({Fields::Wavelets}, &Form::Wavelet_Scaling_Min_Edit, at(&S::Wavelets, &Wavelet_Settings::Scale_Min)),
        number_row({Fields::Wavelets}, &Form::Wavelet_Scaling_Max_Edit, at(&S::Wavelets, &Wavelet_Settings::Scale_Max)),
        check_row({Fields::Wavelets}, &Form::Range_Wavelet_Scaling_CheckBox, at(&S::Wavelets, &Wavelet_Settings::Use_Range)),
        number_row({Fields::Wavelets}, &Form::Wavelet_Step_Edit, at(&S::Wavelets, &Wavelet_Settings::Scale_Step),
                   ticked({&Form::Range_Wavelet_Scaling_CheckBox})),
        item_row({Fields::Wavelets}, &Form::Wavelet_integrated_spect_RadioGroup,
                 at(&S::Wavelets, &Wavelet_Settings::Max_Combination)),
        item_row({Fields::Wavelets, Fields::Wavelet_Source}, &Form::WS_RadioGroup,
                 at(&S::Wavelets, &Wavelet_Settings::Filtered_Source)),
        item_row({Fields::Cycle_Lengths}, &Form::IndexORTime_RadioGroup, at(&S::Cycle_Lengths_In_Time)),
        // "Time shifts"
        number_row({Fields::Time_Shifts}, &Form::OutThEdit, at(&S::Time_Shift_Cutoff)),
        // "Poincare "
        number_row({Fields::Poincare}, &Form::PM_Delay_Edit, at(&S::Poincare_Delay), {}, Number::Truncated),
        // "Mscal rcmp"
        number_row({Fields::Start}, &Form::SPC_Edit, at(&S::Convergence, &Convergence_Settings::Starting_Period)),
        number_row({Fields::Steps}, &Form::CnvST_Edit, at(&S::Convergence, &Convergence_Settings::Steps)),
        number_row({Fields::Range}, &Form::F1_Edit, at(&S::Convergence, &Convergence_Settings::Range_From)),
        number_row({Fields::Range}, &Form::F2_Edit, at(&S::Convergence, &Convergence_Settings::Range_To)),
        number_row({Fields::Range}, &Form::F3_Edit, at(&S::Convergence, &Convergence_Settings::Range_Step)),
        // "Causality"
        number_row({Fields::Causality}, &Form::CMin_Edit, at(&S::Causality, &Causality_Settings::Min_Lag)),
        number_row({Fields::Causality}, &Form::CMax_Edit, at(&S::Causality, &Causality_Settings::Max_Lag)),
        number_row({Fields::Causality}, &Form::CStep_Edit, at(&S::Causality, &Causality_Settings::Lag_Step)),
        number_row({Fields::Causality}, &Form::AFCL_Caus_Edit, at(&S::Causality, &Causality_Settings::AFCL)),
        item_row({Fields::Causality}, &Form::CSource_RadioGroup, at(&S::Causality, &Causality_Settings::Filtered)),
        item_row({Fields::Causality}, &Form::ECTC_RadioGroup, at(&S::Causality, &Causality_Settings::Electrogram_Type)),
        // "LAVA"
        number_row({Fields::CAFE}, &Form::CAFE_Ref_Edit, at(&S::CAFE, &CAFE_Settings::Refractory)),
        number_row({Fields::CAFE}, &Form::CAFE_PP_Edit, at(&S::CAFE, &CAFE_Settings::PP_Sensitivity)),
        number_row({Fields::CAFE}, &Form::CAFE_Dur_Edit, at(&S::CAFE, &CAFE_Settings::Duration)),
        number_row({Fields::CAFE}, &Form::CAFE_DTh_Edit, at(&S::CAFE, &CAFE_Settings::Downstroke)),
        number_row({Fields::MPD}, &Form::MPD_WL_Edit, at(&S::MPD, &MPD_Settings::Window)),
        number_row({Fields::MPD}, &Form::MPD_P2P_Edit, at(&S::MPD, &MPD_Settings::Amplitude)),
        number_row({Fields::MPD}, &Form::Amp_Change_Edit, at(&S::MPD, &MPD_Settings::Change)),
        number_row({Fields::MPD}, &Form::MPD_Range_Edit, at(&S::MPD, &MPD_Settings::Range)),
        check_row({Fields::MPD}, &Form::Offset_Peaks_To_Ref_CheckBox, at(&S::MPD, &MPD_Settings::Offset)),
        // "MPC in time"
        item_row({Fields::MPC}, &Form::MT1_RadioGroup, at(&S::MPC)),
    };
    return rows;
}

}  // namespace

// Rows are collected group by group in the order asked for, and within a group in table order. A
// row belonging to two of the requested groups is collected twice, which only repeats the same
// read. The controls must exist already, as the rows dereference them.
const NL_Settings& TNL_Analysis_Form::read_settings(std::initializer_list<NL_Fields> groups) {
    std::vector<const NL_Field_Row*> rows;
    for (NL_Fields group : groups)
        for (const NL_Field_Row& row : nl_field_rows())
            if (row.groups & static_cast<unsigned>(group)) rows.push_back(&row);
    // All selected rows go to read_fields in one call, so the rule of reading everything before
    // storing anything covers all the requested groups together. Two separate calls of
    // read_settings do not have that protection: the first may store before the second fails.
    read_fields(rows, *this, Model.Settings);
    // The result refers to the model's live settings, not to a snapshot: a later read or a direct
    // change shows through it. Groups that were not requested still hold what was last stored in
    // them.
    return Model.Settings;
}

// Fields are matched by address, so the pointers must point into this form's Model.Settings. The
// address of a field in a copy matches no row, and nothing is shown for it. Callers store the new
// value first and then pass its address, as the text is made from the model.
void TNL_Analysis_Form::show_settings(std::initializer_list<const void*> settings) {
    for (const NL_Field_Row& row : nl_field_rows())
        if (std::find(settings.begin(), settings.end(), row.setting(Model.Settings)) != settings.end())
            row.show(*this, Model.Settings);
}

// This goes through the whole table, so edits typed but not yet read are replaced too. Use
// show_settings when only some fields have changed.
void TNL_Analysis_Form::show_all_settings() { show_fields(nl_field_rows(), *this, Model.Settings); }

// Only shows the preset; the flags must already be set in the model. The eight fields are all
// check boxes, so the numbers belonging to these steps, such as the normalization window, keep the
// text on screen.
void TNL_Analysis_Form::show_phase_preset() {
    // This has to be a reference: show_settings compares addresses, and a local copy of the chain
    // would match no row.
    const Filter_Chain_Settings& c = Model.Settings.Chain;
    show_settings({&c.Band_40_250, &c.Rectification, &c.Low_20, &c.Normalize, &c.Sliding_SD, &c.Set_Av_SD,
                   &c.Sinusoidal_Recomposition, &c.Hilbert_Phase});
}
