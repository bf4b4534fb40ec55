/*
 * Holds the values, annotations and stored record of a single mapping point. Values are kept by
 * position and found by name through a table the caller passes in, so the order of that table has
 * to stay the same between calls. find_roving_catheter_LAT_in_data_point sets LAT_Annotation from
 * the roving signal, and calculate_values_in_data_point then turns it, with the reference, into a
 * LAT and a voltage; in the other order the values come from the old annotation. Writer and reader
 * walk the members in one fixed order that both must share.
 */
#include "model/data_point.h"

#include "model/computational_module.h"
#include "model/record_stream.h"
#include "model/value_description.h"
#include "numerics/conversions.h"
#include "numerics/user_interaction.h"

#include <bit>
#include <optional>
#include <cmath>
#include <cstring>

// NaN and the infinities become 1.0 along with 0, so a division by the result never meets a zero;
// a negative step passes through unchanged.
double usable_time_step(double ts) { return (ts == 0.0 || !std::isfinite(ts)) ? 1.0 : ts; }

Data_Point::Data_Point() = default;

std::array<Electrogram, ECG_LEADS_NUMBER> Named_ECG_Leads::make() {
    std::array<Electrogram, ECG_LEADS_NUMBER> leads;
    for (std::size_t i = 0; i < leads.size(); ++i) leads[i].Name = Data_Point::LEAD_NAMES[i];
    return leads;
}

//---------------------------------------------------------------------------------
// Values by name

int Data_Point::value_index(const std::string& name, const std::vector<Value_Description_Class>& table) const {
    // Runs from the back so that the last of several kinds with one name wins. The cast comes
    // before the subtraction, so an empty table starts at -1 and falls through.
    for (int i = static_cast<int>(table.size()) - 1; i >= 0; --i)
        if (table[static_cast<std::size_t>(i)].Name == name) return i;
    return -1;
}

double Data_Point::get_value(const std::string& name, const std::vector<Value_Description_Class>& table) {
    // Kinds added to the table after this point was valued have no value here.
    if (Values.size() < table.size()) Values.resize(table.size(), NO_VALUE);
    const int index = value_index(name, table);
    if (index < 0) return NO_VALUE;
    return Values[static_cast<std::size_t>(index)];
}

bool Data_Point::set_value(const std::string& name, double value, std::vector<Value_Description_Class>& table,
                           User_Interaction* ui) {
    int index = value_index(name, table);
    if (index < 0) {
        if (ui) ui->message("adding value to master values list, set_value " + Class_Label);
        Value_Description_Class kind;
        kind.Name = name;
        table.push_back(kind);
        index = static_cast<int>(table.size()) - 1;
    }
    // Pads any gap up to the index: with 2 values and index 4 the vector grows to 5, entries 2 and
    // 3 become NO_VALUE and entry 4 takes the value below. Other points catch up with a longer
    // table in get_value.
    if (Values.size() <= static_cast<std::size_t>(index)) Values.resize(static_cast<std::size_t>(index) + 1, NO_VALUE);
    Values[static_cast<std::size_t>(index)] = value;
    return true;
}

bool Data_Point::is_data_point_value_valid(const std::string& name,
                                           const std::vector<Value_Description_Class>& table) {
    if (get_value(name, table) == NO_VALUE) return false;
    return Point_Type == DATA_POINT_NORMAL || Point_Type == DATA_POINT_SCAR;
}

bool Data_Point::valid_for_mapping(int) const { return Point_Type == DATA_POINT_NORMAL; }

std::string Data_Point::data_point_type(int) const {
    switch (Point_Type) {
        case DATA_POINT_NORMAL: return "Normal";
        case DATA_POINT_LOCATION_ONLY: return "LO";
        case DATA_POINT_SCAR: return "Scar";
        case DATA_POINT_FLOATING: return "Floating";
        case DATA_POINT_TRANSIENT_EVENT: return "TE";
        default: return "Unfefined";
    }
}

//---------------------------------------------------------------------------------
// LAT and voltage

void Data_Point::find_roving_catheter_LAT_in_data_point(const Computational_Module_Class& parameters) {
    const double ts = usable_time_step(Roving_Signal.Time_Step);
    // The window is given in ms around the reference and turned into samples: with a step of 0.5
    // ms, reference 1000 and a begin of -50 ms, begin is 1000 - 100 = 900.
    const double begin = Reference_Annotation + parameters.Window_Begin_ms / ts;
    const double end = Reference_Annotation + parameters.Window_End_ms / ts;
    if (parameters.Annotation_Algorithm == ANNOTATION_LOCAL_PEAK) {
        for (int p : Roving_Signal.Local_Peaks)
            if (begin < p && p < end) LAT_Annotation = p;
        return;
    }
    parameters.detect_single_activation(Roving_Signal.Samples, trunc_to_int32(begin), trunc_to_int32(end),
                                        &LAT_Annotation, ts);
}

void Data_Point::voltage_window(const Computational_Module_Class& parameters, int reference, int lat, double ts,
                                int* start, int* stop) {
    // Two limits come from the mapping window and two lie 40 ms either side of the LAT. With ts 1,
    // reference 1000, a window of -100 to 100 and lat 950 the candidates are 900, 910, 1100 and
    // 990, giving start 910 and stop 990. With lat 1090 the mapping window cuts in on the right:
    // start 1050, stop 1100.
    const double candidates[4] = {reference + parameters.Window_Begin_ms / ts, lat - 40.0 / ts,
                                  reference + parameters.Window_End_ms / ts, lat + 40.0 / ts};
    // The nearest candidate on each side; the distance kept is truncated to whole samples.
    std::int32_t below_distance = INT32_MAX, above_distance = INT32_MAX;
    double below = lat, above = lat;
    for (double c : candidates) {
        if (c < lat && lat - c < below_distance) {
            below = c;
            below_distance = trunc_to_int32(lat - c);
        }
        if (c > lat && c - lat < above_distance) {
            above = c;
            above_distance = trunc_to_int32(c - lat);
        }
    }
    *start = trunc_to_int32(below);
    *stop = trunc_to_int32(above);
}

Values_Update Data_Point::calculate_values_in_data_point(std::vector<Value_Description_Class>& table,
                                                         const Computational_Module_Class& parameters,
                                                         User_Interaction* ui) {
    int lat_kind = -1, voltage_kind = -1;
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i].LAT_Flag) lat_kind = static_cast<int>(i);
        if (table[i].Voltage_Amplitude_Flag) voltage_kind = static_cast<int>(i);
    }
    Values_Update update;
    if (lat_kind < 0 || voltage_kind < 0) return update;
    // From here on the kinds are addressed by name, so when two kinds share a name the later one
    // receives the value, whatever its flags.
    const std::string lat_name = table[static_cast<std::size_t>(lat_kind)].Name;
    const std::string voltage_name = table[static_cast<std::size_t>(voltage_kind)].Name;

    // Writes the usable step back into the signal, so the point carries 1.0 from now on in place
    // of a 0 or non-finite step.
    Roving_Signal.Time_Step = usable_time_step(Roving_Signal.Time_Step);
    const double ts = Roving_Signal.Time_Step;
    // A LAT is a time from the reference: it needs both annotations.
    const bool annotated =
        LAT_Annotation != static_cast<int>(NO_VALUE) && Reference_Annotation != static_cast<int>(NO_VALUE);

    // A recomputed value replaces the stored one. A voltage that cannot be recomputed
    // leaves the stored one as it was (an imported voltage is not erased because the LAT
    // detector's voltage gate found nothing to annotate), and a kind never stored gets
    // NO_VALUE.
    const auto store = [&](const std::string& name, std::optional<double> value) {
        const int index = value_index(name, table);
        const double* old = index >= 0 && static_cast<std::size_t>(index) < Values.size()
                                ? &Values[static_cast<std::size_t>(index)]
                                : nullptr;
        if (!value) {
            ++update.Kept;
            if (!old) set_value(name, NO_VALUE, table, ui);
            return;
        }
        // A negated equality, so that NaN counts as a change, even NaN over NaN.
        if (!old || !(*old == *value)) ++update.Changed;
        set_value(name, *value, table, ui);
    };

    // A LAT is a time from this reference: without an annotation here the point has none,
    // whatever it had from an earlier reference or gate.
    if (annotated) {
        // With LAT_Annotation 960, reference 1000 and a step of 0.5 ms the result is -20 ms,
        // earlier than the reference. The casts keep the difference of two ints from overflowing.
        store(lat_name, (static_cast<double>(LAT_Annotation) - static_cast<double>(Reference_Annotation)) * ts);
    } else {
        ++update.Without_LAT;
        // Bypasses store, so an erased LAT is counted in Without_LAT but in neither Changed nor
        // Kept.
        set_value(lat_name, NO_VALUE, table, ui);
    }

    std::optional<double> voltage;
    if (annotated) {
        int start = 0, stop = 0;
        voltage_window(parameters, Reference_Annotation, LAT_Annotation, ts, &start, &stop);
        const std::vector<double>& x = Roving_Signal.Samples;
        // The window can reach before the first sample or past the last. The clipped bounds tell
        // whether a sample is left in it; with none, voltage stays unset and store keeps the
        // earlier amplitude.
        const std::int64_t first = std::max<std::int64_t>(start, 0);
        const std::int64_t last = std::min<std::int64_t>(stop, static_cast<std::int64_t>(x.size()));
        if (first < last) {
            double min = 0, max = 0, mean = 0, sd = 0;
            Numerical_Library.calculate_max_min_mean_vec_ranged<double>(x, start, stop, &min, &max, &mean, &sd);
            voltage = max - min;
        }
    }
    store(voltage_name, voltage);
    return update;
}

//---------------------------------------------------------------------------------
// Record

namespace {

// Fixes the stored order of the 16 electrograms for writer and reader alike, so moving a line here
// changes the record format. Taking the point as auto& lets a const point hand out its leads
// without giving them storage.
template <typename Each>
void for_each_fixed_signal(Each&& each, auto& point) {
    each(point.Reference_Signal);
    each(point.Roving_Signal);
    each(point.ECG_Signal);
    each(point.Reference_Signal_2);
    for (auto& lead : point.ECG_Leads) each(lead);
}

}  // namespace

int Data_Point::save_object_to_stream(std::ostream* out) const {
    Record_Output rec(*out);
    return save_object_to_stream(rec);
}

int Data_Point::save_object_to_stream(Record_Output& out) const {
    // The counts are checked before the first write, so a list that is too long marks the failure
    // without leaving half a point in the stream.
    for (std::size_t n : {Values.size(), Channel_Signals.size(), Spare_Reals.size(), Closest_Nodes.size()}) {
        if (!Record_Output::count_fits(n)) {
            out.mark_failure();
            return -1;
        }
    }
    out.write<std::int32_t>(Record_Version);
    out.write<std::int32_t>(Identifier);
    out.write<std::int32_t>(Point_Type);
    out.write_array(Position.data(), 3);
    out.write_array(Original_Position.data(), 3);
    out.write_vector(Values);
    bool ok = true;
    for_each_fixed_signal([&](const Electrogram& e) { ok = e.save_object_to_stream(out) == 1 && ok; }, *this);
    out.write_count(Channel_Signals.size());
    for (const Electrogram& e : Channel_Signals) ok = e.save_object_to_stream(out) == 1 && ok;
    for (int v : {Reference_Annotation, LAT_Annotation, Spare_Int_2, Spare_Int_3, Spare_Int_4, Spare_Int_5})
        out.write<std::int32_t>(v);
    // The reader puts both of these words into the low half of Original_Position[2]; writing that
    // same half twice gives the coordinate back unchanged.
    const std::uint32_t word = low_word(Original_Position[2]);
    out.write(word);
    out.write(word);
    out.write<std::int32_t>(Spare_Int_1);
    out.write<std::int32_t>(Spare_Int_6);
    out.write_vector(Spare_Reals);
    out.write<std::int32_t>(Closest_Node);
    out.write<std::int32_t>(Utilized);
    out.write<std::int32_t>(Displayed);
    out.write_vector(Closest_Nodes);
    return ok && !out.failed() ? 1 : -1;
}

int Data_Point::load_object_from_stream(std::istream* in) {
    Record_Input rec(*in);
    return load_object_from_stream(rec);
}

int Data_Point::load_object_from_stream(Record_Input& in) {
    std::int32_t version = 0;
    if (!in.read_version(version)) return -1;
    if (version < 1 || version > Record_Version) {
        in.reject_version();
        return -1;
    }
    in.read(Identifier);
    // Version 1 has one more byte after the identifier; consuming it keeps the members that follow
    // aligned.
    if (version == 1) {
        std::uint8_t ignored = 0;
        in.read(ignored);
    }
    in.read(Point_Type);
    in.read_array(Position.data(), 3);
    in.read_array(Original_Position.data(), 3);
    in.read_vector(Values);
    for_each_fixed_signal(
        [&](Electrogram& e) {
            if (!in.damaged()) e.load_object_from_stream(in);
        },
        *this);
    // The walk above reached the leads through a non-const point, which gave them storage; leads
    // still in their initial state give it back.
    ECG_Leads.release_if_initial();
    // Damage still returns 1, so a caller has to ask in.damaged() as well as look at the result.
    if (in.damaged()) return 1;
    std::int32_t channels = 0;
    const bool counted = in.read_count(channels, Electrogram::Min_Record_Size);
    // Cleared before the count is judged, so a refused count leaves no channels from the point's
    // earlier contents.
    Channel_Signals.clear();
    if (!counted) return 1;
    Channel_Signals.resize(static_cast<std::size_t>(channels));
    for (Electrogram& e : Channel_Signals) {
        e.load_object_from_stream(in);
        if (in.damaged()) return 1;
    }
    in.read(Reference_Annotation);
    in.read(LAT_Annotation);
    in.read(Spare_Int_2);
    in.read(Spare_Int_3);
    in.read(Spare_Int_4);
    in.read(Spare_Int_5);
    for (int k = 0; k < 2; ++k) {
        std::uint32_t word = 0;
        if (in.read(word)) Original_Position[2] = with_low_word(Original_Position[2], word);
    }
    in.read(Spare_Int_1);
    in.read(Spare_Int_6);
    in.read_vector(Spare_Reals);
    in.read(Closest_Node);
    in.read(Utilized);
    in.read(Displayed);
    if (version >= 5) in.read_vector(Closest_Nodes);
    return 1;
}
