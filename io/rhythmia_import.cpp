// Rhythmia intermediate files of the Matlab/Octave export script: the version-8 file
// (geometry and data points, a new map) and the version-7 electrodes file (data points
// into the current map).

#include "io/data_io.h"
#include "io/import_support.h"
#include "io/vtk_polydata.h"

#include "model/data_point_set.h"
#include "model/value_description.h"
#include "numerics/conversions.h"
#include "numerics/no_value.h"
#include "numerics/user_interaction.h"
#include "surface/study.h"
#include "surface/surface.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <limits>
#include <new>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace fs = std::filesystem;

namespace {

constexpr const char* NOT_VTK_OR_NO_FILE = "Not proper vtk file format or intermediary file not found. E136";
constexpr const char* WRONG_SECTION_VERSION = "Invalid data point export section version. E135";
constexpr const char* WRONG_ELECTRODES_VERSION = "Unsupported version or not proper file format. E234";
constexpr std::string_view SECTION_WORD_V8 = "Rhythmia_Electrograms_Matlab_Export_file_v_8";
constexpr std::string_view SECTION_WORD_V7 = "Rhythmia_Electrograms_Matlab_Export_file_v_7";

// The step of the Rhythmia recordings (953.674 Hz), whatever rate a file gives.
constexpr double RHYTHMIA_TIME_STEP_MS = 1.0485763478924663;
// Version-7 samples are raw converter counts of this full scale.
constexpr double V7_SAMPLE_SCALE = 32000.0;

// Longest part of an offending word quoted in a status.
constexpr std::size_t QUOTED_WORD_LIMIT = 80;

enum class Read { Ok, Ended, Invalid };

std::string ended_early(std::int64_t read, std::int64_t announced) {
    return "Data point section ended early: " + std::to_string(read) + " of " + std::to_string(announced) +
           " points read";
}

// The refusal of a word that is not the number it must be, with the file and line.
std::string invalid_number(const std::string& word, const std::string& path, std::int64_t line) {
    const std::string quoted = word.size() <= QUOTED_WORD_LIMIT ? word : word.substr(0, QUOTED_WORD_LIMIT) + "...";
    return "Invalid number in data point section: '" + quoted + "' (" + path + ", line " + std::to_string(line) + ")";
}

// The export script's words for a value it does not have: Matlab and Octave print a
// missing or infinite value as these, and none of them is a measurement.
bool is_missing_value_word(std::string_view word) { return word == "NaN" || word == "Inf" || word == "-Inf"; }

// The words of a data point section, each read as what it must be. A read that fails
// tells whether the input ended or the word was not that kind of number (kept for the
// status).
class Section_Input {
public:
    Section_Input(Text_Input& in, std::string path) : in_(in), path_(std::move(path)) {}

    // The status of the last word refused.
    std::string refusal() const { return invalid_number(bad_word_, path_, bad_line_); }
    std::int64_t bytes_left() const { return in_.bytes_left(); }

    Read word(std::string_view& word) { return in_.read_word(word) ? Read::Ok : Read::Ended; }

    // A real in the "C" conventions.
    Read real(double& value) {
        std::string_view w;
        if (!in_.read_word(w)) return Read::Ended;
        const auto v = word_to_double(w);
        if (!v) return invalid(w);
        value = *v;
        return Read::Ok;
    }

    // A whole number within [low, high].
    Read integer(std::int64_t low, std::int64_t high, std::int64_t& value) {
        std::string_view w;
        if (!in_.read_word(w)) return Read::Ended;
        const auto v = word_to_int(w);
        if (!v || *v < low || *v > high) return invalid(w);
        value = *v;
        return Read::Ok;
    }

    // A value word: "NaN", "Inf" or "-Inf" give NO_VALUE (the point has no such value);
    // any other word is a number as parse_float reads it: a 32-bit real, beyond whose
    // range the word is refused.
    Read value_word(double& value) {
        std::string_view w;
        if (!in_.read_word(w)) return Read::Ended;
        if (is_missing_value_word(w)) {
            value = NO_VALUE;
            return Read::Ok;
        }
        const std::optional<float> v = parse_float(w);
        if (!v) return invalid(w);
        value = *v;
        return Read::Ok;
    }

private:
    Read invalid(std::string_view w) {
        bad_word_.assign(w.substr(0, QUOTED_WORD_LIMIT + 1));
        bad_line_ = in_.line();
        return Read::Invalid;
    }

    Text_Input& in_;
    std::string path_;
    std::string bad_word_;
    std::int64_t bad_line_ = 0;
};

constexpr std::int64_t INT32_LOW = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t INT32_HIGH = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t INT64_LOW = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t INT64_HIGH = std::numeric_limits<std::int64_t>::max();

// Stops the enclosing reader at the first read that is not Ok.
#define READ_OR_RETURN(expr)                     \
    do {                                         \
        const Read result_ = (expr);             \
        if (result_ != Read::Ok) return result_; \
    } while (false)

// One signal block into signal: "label flag", and when the flag is 1 "name count
// samples", each sample divided by divisor. present tells whether the block had a
// signal. A sample count the rest of the file cannot hold counts as the input ending.
Read read_signal_block(Section_Input& s, Electrogram& signal, double divisor, bool& present) {
    std::string_view word;
    std::int64_t flag = 0;
    READ_OR_RETURN(s.word(word));  // label
    READ_OR_RETURN(s.integer(INT64_LOW, INT64_HIGH, flag));
    present = flag == 1;
    if (!present) return Read::Ok;

    READ_OR_RETURN(s.word(word));
    signal.Name.assign(word);
    std::int64_t count = 0;
    READ_OR_RETURN(s.integer(0, INT64_HIGH, count));
    // Every sample takes a character and all but the last a separator.
    if (count > (s.bytes_left() + 1) / 2) return Read::Ended;
    signal.Samples.clear();
    signal.Samples.reserve(static_cast<std::size_t>(count));
    for (std::int64_t i = 0; i < count; ++i) {
        double sample = 0.0;
        READ_OR_RETURN(s.real(sample));
        signal.Samples.push_back(sample / divisor);
    }
    return Read::Ok;
}

// x, y, z and the identifier of a record.
Read read_position_and_identifier(Section_Input& s, Data_Point& point) {
    for (double& c : point.Position) READ_OR_RETURN(s.real(c));
    point.Original_Position = point.Position;
    std::int64_t id = 0;
    READ_OR_RETURN(s.integer(INT32_LOW, INT32_HIGH, id));
    point.Identifier = static_cast<int>(id);
    return Read::Ok;
}

std::array<Electrogram*, 3> signals_of(Data_Point& point) {
    return {&point.Roving_Signal, &point.Reference_Signal, &point.Reference_Signal_2};
}

// Name and time step of a signal, carried to the next point when its block is absent.
struct Signal_Header {
    std::string name;
    double time_step = 1.0;
};

// The fields of a version-8 file that every record needs.
struct V8_Section {
    double rate = 0.0;                    // Hz, positive
    std::array<Signal_Header, 3> carried;  // roving, reference, third
};

// One version-8 record into a fresh point.
Read read_v8_point(Section_Input& s, V8_Section& section, Data_Point& point,
                   std::vector<Value_Description_Class>& table) {
    READ_OR_RETURN(read_position_and_identifier(s, point));
    double uni = 0.0, bip = 0.0, lat_uni = 0.0, lat_bip = 0.0;
    READ_OR_RETURN(s.value_word(uni));
    READ_OR_RETURN(s.value_word(bip));
    READ_OR_RETURN(s.value_word(lat_uni));
    READ_OR_RETURN(s.value_word(lat_bip));

    const auto signals = signals_of(point);
    for (std::size_t k = 0; k < signals.size(); ++k) {
        Electrogram& signal = *signals[k];
        bool present = false;
        READ_OR_RETURN(read_signal_block(s, signal, 1.0, present));
        if (present) {
            signal.Time_Step = k < 2 ? RHYTHMIA_TIME_STEP_MS : 1000.0 / section.rate;
            section.carried[k] = {signal.Name, signal.Time_Step};
        } else {
            signal.Name = section.carried[k].name;
            signal.Time_Step = section.carried[k].time_step;
        }
    }
    double reference = 0.0;
    READ_OR_RETURN(s.real(reference));

    point.set_value("unipolar_voltage", uni, table);
    point.set_value("bipolar_voltage", bip, table);
    point.set_value("LAT_unipolar_voltage", lat_uni, table);
    point.set_value("LAT_bipolar_voltage", lat_bip, table);
    point.Reference_Annotation = trunc_to_int32(reference);
    point.LAT_Annotation =
        lat_bip == NO_VALUE ? static_cast<int>(NO_VALUE) : trunc_to_int32(reference + section.rate / 1000.0 * lat_bip);
    return Read::Ok;
}

// One version-7 record into a fresh point: absent blocks leave the default signal.
Read read_v7_point(Section_Input& s, Data_Point& point, std::vector<Value_Description_Class>& table) {
    READ_OR_RETURN(read_position_and_identifier(s, point));
    double uni = 0.0, bip = 0.0;
    READ_OR_RETURN(s.value_word(uni));
    READ_OR_RETURN(s.value_word(bip));
    for (Electrogram* signal : signals_of(point)) {
        bool present = false;
        READ_OR_RETURN(read_signal_block(s, *signal, V7_SAMPLE_SCALE, present));
        if (present) signal->Time_Step = RHYTHMIA_TIME_STEP_MS;
    }
    double reference = 0.0;
    READ_OR_RETURN(s.real(reference));

    point.set_value("unipolar_voltage", uni, table);
    point.set_value("bipolar_voltage", bip, table);
    point.Reference_Annotation = trunc_to_int32(reference);
    return Read::Ok;
}

#undef READ_OR_RETURN

// Reads n records with read_point (Read(Data_Point&)) and appends each complete one to
// points. "" when all n were read, otherwise the status of the section.
template <class Read_Point>
std::string read_points(Section_Input& s, std::int64_t n, std::vector<Data_Point>& points, Read_Point read_point) {
    // Room for the announced points, but never more point memory than the bytes left.
    const auto room = s.bytes_left() / static_cast<std::int64_t>(sizeof(Data_Point));
    points.reserve(points.size() + static_cast<std::size_t>(std::min(n, room)));
    for (std::int64_t k = 0; k < n; ++k) {
        Data_Point point;
        switch (read_point(point)) {
        case Read::Ok:
            points.push_back(std::move(point));
            break;
        case Read::Ended:
            return ended_early(k, n);
        case Read::Invalid:
            return s.refusal();
        }
    }
    return std::string();
}

// The status of a header read that failed: no count announced yet, or a bad word.
std::string header_refusal(Read result, const Section_Input& s) {
    return result == Read::Ended ? ended_early(0, 0) : s.refusal();
}

void add_rhythmia_value_kinds(const Data_IO_Class& io, Surface_Class& map) {
    io.add_importer_value_kind(map, "bipolar_voltage", "mV", false, true);
    io.add_importer_value_kind(map, "unipolar_voltage", "mV");
    io.add_importer_value_kind(map, "LAT_bipolar_voltage", "ms", true, false);
    io.add_importer_value_kind(map, "LAT_unipolar_voltage", "ms");
}

// Runs one import; what it throws becomes its status, so no exception leaves it.
template <class Import>
std::string without_exceptions(Import&& import) {
    try {
        return import();
    } catch (const std::bad_alloc&) {
        return "Not enough memory to import the Rhythmia file.";
    } catch (const std::exception& e) {
        return std::string("Rhythmia import failed: ") + e.what();
    }
}

}  // namespace

std::string Data_IO_Class::import_rhythmia_file(const std::string& folder, const std::string& file_name,
                                                STUDY_Class& study, User_Interaction& ui, bool append) const {
    return without_exceptions([&]() -> std::string {
        const std::string path = (fs::path(folder) / file_name).string();
        study.Import_Source_Path = folder;
        study.Study_File_Name = path + ".zentrel";

        Surface_Class& map = begin_new_map(study, append, Utils.get_file_name_from_full_path(file_name));
        if (!study.is_current_surface_in_range()) return GEO_PTR_NOT_IN_RANGE;
        map.Mapping_System_Source = MAPPING_SYSTEM_ORIGIN_RHYTHMIA;

        // Geometry section.
        Text_Input in;
        std::string_view word;
        const bool is_vtk = in.open(path) && in.read_word(word) && in.read_word(word) && word == "vtk";
        progress_add(&ui, "Reading geometry section...");
        if (!is_vtk) return NOT_VTK_OR_NO_FILE;
        const std::string refusal = read_vtk_polydata(in, map);
        if (!refusal.empty()) return refusal;
        if (!in.read_word(word) || word != SECTION_WORD_V8) return WRONG_SECTION_VERSION;

        // Data point section: "set-name rate unused n", then the records.
        progress_add(&ui, "Reading data points section...");
        Section_Input s(in, path);
        V8_Section section;
        std::int64_t n = 0;
        if (!in.read_word(word)) return ended_early(0, 0);
        const std::string set_name(word);
        // The rate divides the third signal's time step and scales the LAT annotation.
        if (!in.read_word(word)) return ended_early(0, 0);
        const auto rate = word_to_double(word);
        if (!rate || !(*rate > 0.0) || !std::isfinite(*rate) || !std::isfinite(1000.0 / *rate))
            return invalid_number(std::string(word), path, in.line());
        section.rate = *rate;
        if (!in.read_word(word)) return ended_early(0, 0);
        if (const Read r = s.integer(0, INT64_HIGH, n); r != Read::Ok) return header_refusal(r, s);

        add_rhythmia_value_kinds(*this, map);
        map.Data_Point_Set.emplace_back();
        Data_Point_Set_Class& set = map.Data_Point_Set.back();
        set.Name = set_name;
        for (auto& carried : section.carried) carried = {"empty", 1000.0 / section.rate};

        auto& table = map.Values_List.get_values_table_ref();
        const std::string status = read_points(
            s, n, set.Data_Points, [&](Data_Point& point) { return read_v8_point(s, section, point, table); });
        if (!status.empty()) return status;

        progress_add(&ui, "Import completed...");
        return IMPORT_COMPLETED;
    });
}

std::string Data_IO_Class::import_octave_electrode_file(const std::string& path, STUDY_Class& study,
                                                        User_Interaction& ui) const {
    return without_exceptions([&]() -> std::string {
        study.Import_Source_Path = path;
        study.Study_File_Name = path + ".zentrel";
        if (!study.is_current_surface_in_range()) return GEO_PTR_NOT_IN_RANGE;
        Surface_Class& map = study.Surfaces[static_cast<std::size_t>(study.Current_Surface)];
        map.Mapping_System_Source = MAPPING_SYSTEM_ORIGIN_RHYTHMIA;

        Text_Input in;
        const bool opened = in.open(path);
        progress_add(&ui, "Reading data points section...");
        std::string_view word;
        if (!opened || !in.read_word(word) || word != SECTION_WORD_V7) return WRONG_ELECTRODES_VERSION;

        // "unused n", then the records.
        Section_Input s(in, path);
        std::int64_t n = 0;
        if (!in.read_word(word)) return ended_early(0, 0);
        if (const Read r = s.integer(0, INT64_HIGH, n); r != Read::Ok) return header_refusal(r, s);

        add_rhythmia_value_kinds(*this, map);
        map.Data_Point_Set.emplace_back();
        map.Data_Point_Set.back().Name = "DPset";
        // The points go to the map's first set: "DPset" itself when it is the only one.
        std::vector<Data_Point>& points = map.Data_Point_Set.front().Data_Points;
        points.clear();

        auto& table = map.Values_List.get_values_table_ref();
        const std::string status =
            read_points(s, n, points, [&](Data_Point& point) { return read_v7_point(s, point, table); });
        if (!status.empty()) return status;

        progress_add(&ui, "Import completed...");
        return IMPORT_COMPLETED;
    });
}
