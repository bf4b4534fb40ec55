// CARTO electrogram export files ("_ECG_Export.txt", version 4.0), one per point: the
// mapping, reference and fixed channels and, on request, the 12 surface leads, taken
// from 2,500 rows of raw values times the file's gain. Files are read line by line. A
// column is found by its name in the heading, so a file whose rows hold another number of
// numbers than the heading has names is refused: a name lost from the heading (or a
// number lost from the rows) anywhere but at the end would put every later channel under
// the next one's name, and nothing in the file says where it was lost. A file that is no
// blank-separated table (its first row holds no number, as with ';' or ',' between the
// numbers, or it has no row at all) is skipped with one line saying so: read on, it would
// blame its channels, its first row and the point's annotations in turn. A later row that
// is not one number per name (or holds a non-number) ends the file's data, so that every
// signal the file fills gets the same number of samples; blank lines after the last row
// are no rows. Channels missing from the heading, damaged rows, a file ending before its
// 2,500 rows, points without a file and annotations past the samples kept are each told in
// a progress line.

#include "io/carto_import.h"
#include "io/data_io.h"
#include "io/import_support.h"

#include "numerics/conversions.h"
#include "numerics/index_checks.h"
#include "numerics/no_value.h"
#include "numerics/user_interaction.h"
#include "numerics/utils_tools.h"
#include "surface/parallel_tasks.h"
#include "surface/surface.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace {

constexpr int ECG_ROWS = 2500;
constexpr const char* CS_REFERENCE = "CS1-CS2";

// w holds p firmly: it contains p and p is more than half as long as w.
bool holds_firmly(std::string_view w, std::string_view p) { return contains_text(w, p) && 2 * p.size() > w.size(); }

std::string without_parentheses(std::string text) {
    std::string out;
    for (char c : text)
        if (c != '(') out += c;
    return out;
}

std::string trim_right(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
    return text;
}
std::string trim(std::string text) {
    text = trim_right(std::move(text));
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    return text.substr(i);
}

// The text between the first `first` and the first `second` after it; "" when either is missing.
std::string between(const std::string& line, const std::string& first, const std::string& second) {
    const auto a = line.find(first);
    if (a == std::string::npos) return {};
    const auto from = a + first.size();
    const auto b = line.find(second, from);
    if (b == std::string::npos) return {};
    return line.substr(from, b - from);
}

bool is_number_end_blank(char c) { return c == ' ' || c == '\t'; }

// One number at p (before end): the digits of an integer are taken directly (raw
// values are integers), any other word is read by word_to_double. The number must end
// at a blank or at the end. Null when it is not a (finite) number.
const char* parse_number(const char* p, const char* end, double& value) {
    const char* start = p;
    const bool plus = p < end && *p == '+';
    if (plus) ++p;
    const bool negative = !plus && p < end && *p == '-';
    if (negative) ++p;
    const char* digits = p;
    std::int64_t n = 0;
    while (p < end && p - digits < 18 && static_cast<unsigned char>(*p - '0') < 10) n = n * 10 + (*p++ - '0');
    if (p > digits && (p == end || is_number_end_blank(*p))) {
        value = static_cast<double>(negative ? -n : n);
        return p;
    }
    while (p < end && !is_number_end_blank(*p)) ++p;
    const std::optional<double> x = word_to_double(std::string_view(start, static_cast<std::size_t>(p - start)));
    if (!x) return nullptr;
    value = *x;
    return p;
}

// The second electrode of a bipolar pair "<first>-<second>": the second part when it is a
// channel name of its own ("CS1-CS2" gives CS2), else the first part with its electrode
// number replaced by the second ("20A_1-2" gives 20A_2, "20A_9-10" gives 20A_10). "" for
// a name that is not a pair.
std::string second_electrode(const std::string& pair) {
    const auto dash = pair.rfind('-');
    if (dash == std::string::npos || dash == 0 || dash + 1 == pair.size()) return {};
    const std::string second = pair.substr(dash + 1);
    const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
    if (!std::all_of(second.begin(), second.end(), is_digit)) return second;
    std::size_t stem = dash;
    while (stem > 0 && is_digit(pair[stem - 1])) --stem;
    return pair.substr(0, stem) + second;
}

// What a data row held: its leading numbers, and whether the line held nothing else.
struct Data_Row_Count {
    std::size_t numbers = 0;
    bool whole = false;
};

// Reads the numbers of a data row, the first row.size() into row; those past them are
// counted only. The count stops at the end of the line or at the first word that is not
// a number.
Data_Row_Count parse_data_row(const std::string& line, std::vector<double>& row) {
    const char* p = line.data();
    const char* end = p + line.size();
    double past = 0.0;
    for (std::size_t c = 0;; ++c) {
        while (p < end && is_number_end_blank(*p)) ++p;
        if (p == end) return {c, true};
        p = parse_number(p, end, c < row.size() ? row[c] : past);
        if (!p) return {c, false};
    }
}

// Reads the rest of the input: true when it holds only blank lines (blanks and tabs),
// false at the first line with anything else.
bool only_blank_lines_follow(Text_Input& in) {
    std::string line;
    while (in.read_line(line))
        if (line.find_first_not_of(" \t") != std::string::npos) return false;
    return true;
}

// The channel name of a heading word: the text before its first "(". Names are compared
// whole, since one can be the start or the end of another (I, II, III; aVL, aVR; V1, V10).
std::string_view channel_name(std::string_view word) { return word.substr(0, word.find('(')); }

// The gain: the word after the first word "=" of the gain line.
std::optional<double> gain_of(std::string_view line) {
    const std::vector<std::string_view> words = Utils_Tools::blank_separated_words(line);
    for (std::size_t i = 0; i + 1 < words.size(); ++i)
        if (words[i] == "=") return word_to_double(words[i + 1]);
    return std::nullopt;
}

// Signals a file fills, in this order: roving, first and second reference, ECG signal,
// the three channel signals, the twelve leads.
constexpr std::size_t SIGNALS = 19;
constexpr std::size_t ROVING = 0, REFERENCE = 1, REFERENCE_2 = 2, ECG = 3, CHANNEL = 4, LEADS = 7;
// The leads as the heading names them.
constexpr std::array<const char*, 12> LEAD_HEADINGS = {"I",  "II", "III", "aVL", "aVR", "aVF",
                                                       "V1", "V2", "V3",  "V4",  "V5",  "V6"};

// What one file holds, read without touching the map (so files can be read side by side).
struct Parsed_File {
    bool opened = false;           // the file could be opened
    bool empty = false;            // it has no line 1
    bool version_ok = false;
    std::string version;           // line 1
    std::optional<double> gain;    // none: no "=" or not a number
    std::array<std::string, 7> names;  // of the roving, references, ECG and channel signals
    std::array<bool, SIGNALS> filled{};
    std::array<std::vector<double>, SIGNALS> samples;  // raw values times the gain
    std::vector<std::string> missing;  // named or requested channels without a column
    std::vector<std::string> damage;   // what kept rows from being read, or a file cut short
    // Why nothing of the file is taken, after "<file>: " (the columns cannot be matched
    // to their names, or it is no blank-separated table); "" when it is read.
    std::string refused;
};

Parsed_File parse_file(const std::filesystem::path& path, bool ecg_leads, bool cs_reference) {
    Parsed_File f;
    Text_Input in;
    if (!in.open(path)) return f;
    f.opened = true;
    f.empty = !in.read_line(f.version);
    if (f.empty) return f;
    f.version_ok = contains_text(f.version, "ECG_Export_4.0");
    if (!f.version_ok) return f;
    std::string line;
    if (in.read_line(line)) f.gain = gain_of(line);
    if (!f.gain) return f;

    // Channel line: unipolar, bipolar and reference channel names and the patterns.
    std::string channels;
    in.read_line(channels);
    const std::string u = trim_right(between(channels, "Unipolar Mapping Channel=", "Bipolar Mapping Channel="));
    const std::string b = trim(between(channels, "Bipolar Mapping Channel=", "Reference Channel="));
    const auto last_eq = channels.rfind('=');
    const std::string r = trim(last_eq == std::string::npos ? channels : channels.substr(last_eq + 1));
    const std::string p_b = b + "(";
    const std::string p_u = cs_reference ? std::string(CS_REFERENCE) : u + "(";
    const std::string e2 = second_electrode(b);
    const std::string p_e2 = e2 + "(";
    f.names = {without_parentheses(b), without_parentheses(cs_reference ? std::string(CS_REFERENCE) : u),
               without_parentheses(e2), without_parentheses(r), without_parentheses(e2), "20B_1-2", "20B_3-4"};

    // Heading line: the column of each signal, the last qualifying word winning.
    std::string heading;
    in.read_line(heading);
    const std::vector<std::string_view> words = Utils_Tools::blank_separated_words(heading);
    const std::size_t columns = words.size();
    auto last_column = [&](auto&& qualifies) {
        long column = -1;
        for (std::size_t c = 0; c < columns; ++c)
            if (qualifies(words[c])) column = static_cast<long>(c);
        return column;
    };
    // The mapping channels: the name must be the word's whole channel name and hold the
    // pattern firmly; the reference and the leads: the whole channel name.
    auto firmly = [&](const std::string& p) {
        const std::string_view name = std::string_view(p).substr(0, p.find('('));
        return last_column([&](std::string_view w) { return channel_name(w) == name && holds_firmly(w, p); });
    };
    auto named = [&](std::string_view name) {
        return last_column([&](std::string_view w) { return channel_name(w) == name; });
    };
    std::array<long, SIGNALS> column;
    column.fill(-1);
    column[ROVING] = firmly(p_b);
    column[REFERENCE] = firmly(p_u);
    column[REFERENCE_2] = e2.empty() ? -1 : firmly(p_e2);
    column[ECG] = named(r);
    column[CHANNEL] = column[REFERENCE_2];
    column[CHANNEL + 1] = firmly("20B_1-2(");
    column[CHANNEL + 2] = firmly("20B_3-4(");
    if (ecg_leads)
        for (std::size_t k = 0; k < LEAD_HEADINGS.size(); ++k) column[LEADS + k] = named(LEAD_HEADINGS[k]);

    // The channels the file names (mapping and reference) and the requested leads that
    // have no column.
    // A column is named once, also when it is both the reference and a lead.
    auto report_missing = [&](std::size_t signal, const std::string& name, const char* role) {
        if (column[signal] >= 0) return;
        const std::string told = name.empty() ? std::string("(no ") + role + " channel named)" : name;
        if (std::find(f.missing.begin(), f.missing.end(), told) == f.missing.end()) f.missing.push_back(told);
    };
    report_missing(ROVING, b, "bipolar");
    report_missing(REFERENCE, cs_reference ? std::string(CS_REFERENCE) : u, "unipolar");
    report_missing(REFERENCE_2, e2, "second bipolar electrode");
    report_missing(ECG, r, "reference");
    if (ecg_leads)
        for (std::size_t k = 0; k < LEAD_HEADINGS.size(); ++k) report_missing(LEADS + k, LEAD_HEADINGS[k], "lead");

    // Data rows, one number per heading name. No first row, or one without a number,
    // and a first row of numbers only, of another count, refuse the file; a later row
    // that is not one number per name is damage and ends the data.
    std::vector<double> row(columns, 0.0);
    const double g = *f.gain;
    std::vector<std::pair<std::vector<double>*, std::size_t>> targets;  // samples, column
    if (!in.read_line(line)) {
        f.refused = "ends before its first data row: skipped";
        return f;
    }
    int rows = 0;  // rows read into the signals
    for (int r_index = 0; r_index < ECG_ROWS; ++r_index) {
        if (r_index > 0 && !in.read_line(line)) break;
        const Data_Row_Count read = parse_data_row(line, row);
        if (r_index == 0 && read.numbers == 0) {
            f.refused = "the heading holds " + std::to_string(columns) + (columns == 1 ? " name" : " names") +
                        " and row 1 no number: not an electrogram table: skipped";
            return f;
        }
        if (r_index == 0 && read.whole && read.numbers != columns) {
            f.refused = "rows hold " + std::to_string(read.numbers) + " numbers for " + std::to_string(columns) +
                        " channel names: the columns cannot be matched to their names";
            return f;
        }
        // Exports may end in blank lines: after the last row they are no rows, and the
        // file is whole. A blank line with a row after it is a row lost: damage, below.
        if (r_index > 0 && read.whole && read.numbers == 0 && only_blank_lines_follow(in)) break;
        if (!read.whole || read.numbers != columns) {
            const std::string has = read.numbers < columns ? "has " + std::to_string(read.numbers) + " of " +
                                                                 std::to_string(columns) + " numbers"
                                                           : "has more than " + std::to_string(columns) + " fields";
            f.damage.push_back("row " + std::to_string(r_index + 1) + " " + has + "; signals kept up to row " +
                               std::to_string(r_index));
            break;
        }
        if (r_index == 0)
            for (std::size_t s = 0; s < SIGNALS; ++s)
                if (column[s] >= 0) {
                    f.filled[s] = true;
                    f.samples[s].reserve(ECG_ROWS);
                    targets.emplace_back(&f.samples[s], static_cast<std::size_t>(column[s]));
                }
        // A raw value times the gain beyond the range of a number is damage too.
        const auto beyond = std::find_if(targets.begin(), targets.end(),
                                         [&](const auto& target) { return !std::isfinite(row[target.second] * g); });
        if (beyond != targets.end()) {
            f.damage.push_back("row " + std::to_string(r_index + 1) + ", column " + std::to_string(beyond->second + 1) +
                               ": " + format_double(row[beyond->second]) + " times the gain " + format_double(g) +
                               " is no number; signals kept up to row " + std::to_string(r_index));
            break;
        }
        for (const auto& [samples, c] : targets) samples->push_back(row[c] * g);
        ++rows;
    }
    // A file that ends at a row end (blank lines after it aside) before the rows the
    // export writes holds no damage, but less than a recording: said, as the damage is.
    if (f.damage.empty() && rows < ECG_ROWS)
        f.damage.push_back("ended early: " + std::to_string(rows) + " of " + std::to_string(ECG_ROWS) +
                           " rows read");
    // Rows past those the export writes are not read, and said.
    if (f.damage.empty() && rows == ECG_ROWS && !only_blank_lines_follow(in))
        f.damage.push_back("only the first " + std::to_string(ECG_ROWS) + " rows are read; row " +
                           std::to_string(ECG_ROWS + 1) + " and the rows after it are not");
    return f;
}

// Parses files[first..last) on worker threads, each file into its own slot.
void parse_files(const Folder_Listing& folder, const std::vector<std::string>& files, std::size_t first,
                 std::size_t last, const std::vector<char>& wanted, bool ecg_leads, bool cs_reference,
                 std::vector<Parsed_File>& out) {
    out.assign(last - first, Parsed_File{});
    std::atomic<std::size_t> next{first};
    std::exception_ptr failure;
    std::mutex failure_lock;
    auto work = [&] {
        try {
            for (std::size_t i = next++; i < last; i = next++)
                if (wanted[i]) out[i - first] = parse_file(folder.path_of(files[i]), ecg_leads, cs_reference);
        } catch (...) {
            const std::lock_guard<std::mutex> lock(failure_lock);
            failure = std::current_exception();
            next = last;
        }
    };
    const std::size_t workers =
        std::min<std::size_t>(last - first, std::min<std::size_t>(available_cores(), 8));
    std::vector<std::thread> threads;
    for (std::size_t t = 1; t < workers; ++t) threads.emplace_back(work);
    work();
    for (std::thread& t : threads) t.join();
    if (failure) std::rethrow_exception(failure);
}

// The annotations of the point index its samples (1,250 is the reference time of a whole
// file); one that falls outside the samples kept becomes NO_VALUE. What was dropped, for
// the progress line ("reference 2600 and LAT 2612 past 2500 samples"); "" for nothing.
std::string forget_annotations_past_the_samples(Data_Point& point) {
    std::size_t kept = 0;
    for (const Electrogram* e : {&point.Roving_Signal, &point.Reference_Signal, &point.Reference_Signal_2,
                                 &point.ECG_Signal})
        kept = std::max(kept, e->Samples.size());
    for (const Electrogram& e : point.Channel_Signals) kept = std::max(kept, e.Samples.size());
    for (const Electrogram& e : std::as_const(point.ECG_Leads)) kept = std::max(kept, e.Samples.size());
    constexpr int NONE = static_cast<int>(NO_VALUE);
    std::string dropped;
    for (auto [annotation, what] : {std::pair{&point.Reference_Annotation, "reference "},
                                    std::pair{&point.LAT_Annotation, "LAT "}}) {
        if (*annotation == NONE || valid_index(*annotation, kept)) continue;
        if (!dropped.empty()) dropped += " and ";
        dropped += what;
        dropped += std::to_string(*annotation);
        *annotation = NONE;
    }
    return dropped.empty() ? dropped : dropped + " past " + std::to_string(kept) + " samples";
}

// Appends a file's samples to a signal (a signal still empty takes them over).
void append_samples(std::vector<double>& target, std::vector<double>& samples) {
    if (target.empty())
        target.swap(samples);
    else
        target.insert(target.end(), samples.begin(), samples.end());
}

}  // namespace

namespace carto {

void read_ecg_files(const Folder_Listing& folder, const std::vector<std::string>& files,
                           const std::string& prefix, Surface_Class& map, User_Interaction& ui, bool ecg_leads,
                           bool cs_reference) {
    std::vector<Data_Point>* points = map.Data_Point_Set.empty() ? nullptr : &map.Data_Point_Set[0].Data_Points;
    // Identifier -> point; the last point of that identifier in set order wins.
    std::unordered_map<long long, std::size_t> by_identifier;
    if (points)
        for (std::size_t i = 0; i < points->size(); ++i) by_identifier[(*points)[i].Identifier] = i;
    const std::size_t point_count = points ? points->size() : 0;

    // The point each file names (wanted: it names one).
    std::vector<std::size_t> point_of(files.size(), 0);
    std::vector<char> wanted(files.size(), 0);
    for (std::size_t f = 0; f < files.size(); ++f)
        for (long long id : identifiers_in_name(files[f], prefix.empty() ? 0 : prefix.size() - 1)) {
            const auto it = by_identifier.find(id);
            if (it != by_identifier.end() && (!wanted[f] || it->second > point_of[f])) {
                point_of[f] = it->second;
                wanted[f] = 1;
            }
        }

    const auto files_to_read = static_cast<std::size_t>(std::count(wanted.begin(), wanted.end(), 1));
    std::vector<char> named(point_count, 0), filled(point_count, 0);
    for (std::size_t f = 0; f < files.size(); ++f)
        if (wanted[f]) named[point_of[f]] = 1;

    // Files are parsed in batches side by side, then applied in list order exactly as
    // a one-by-one reading would: same samples, names and progress lines.
    constexpr std::size_t BATCH = 64;
    bool replace_last_line = true;  // the counter overwrites its own line, never a report
    std::size_t files_read = 0;
    auto report = [&](const std::string& line) {
        progress_add(&ui, line);
        replace_last_line = false;
    };
    std::vector<Parsed_File> parsed;
    for (std::size_t first = 0; first < files.size(); first += BATCH) {
        const std::size_t last = std::min(files.size(), first + BATCH);
        parse_files(folder, files, first, last, wanted, ecg_leads, cs_reference, parsed);
        for (std::size_t i = first; i < last; ++i) {
            const std::string& name = files[i];
            Parsed_File& file = parsed[i - first];
            if (!wanted[i]) {
                report("Electrogram file " + name + " names no point of the map: skipped");
                continue;
            }
            // Counts the files that name a point, so that it ends at n/n.
            const std::string counter = progress_count("Importing electrogram file ", files_read + 1, files_to_read);
            if (replace_last_line)
                progress_replace(&ui, counter);
            else
                progress_add(&ui, counter);
            replace_last_line = true;
            ++files_read;
            // A file that cannot be read is skipped with its reason, in one line and
            // keeping nothing in the point; the others are read.
            if (!file.opened) {
                report("Electrogram file " + name + " cannot be opened: skipped");
                continue;
            }
            if (!file.refused.empty()) {
                report(name + ": " + file.refused);
                continue;
            }
            if (!file.version_ok) {
                report(file.empty
                           ? "Electrogram file " + name + " is empty: skipped"
                           : "Electrogram file " + name + ": unsupported version '" + file.version + "': skipped");
                continue;
            }
            if (!file.gain) {
                report("Electrogram file " + name + " has no readable gain: skipped");
                continue;
            }
            if (!file.missing.empty()) {
                std::string line = name + ": channels not found:";
                for (std::size_t k = 0; k < file.missing.size(); ++k) line += (k ? ", " : " ") + file.missing[k];
                report(line);
            }
            for (const std::string& damage : file.damage) report(name + ": " + damage);

            filled[point_of[i]] = 1;
            Data_Point& point = (*points)[point_of[i]];
            if (point.Channel_Signals.size() < 3) point.Channel_Signals.resize(3);
            std::array<Electrogram*, SIGNALS> signals{};
            signals[ROVING] = &point.Roving_Signal;
            signals[REFERENCE] = &point.Reference_Signal;
            signals[REFERENCE_2] = &point.Reference_Signal_2;
            signals[ECG] = &point.ECG_Signal;
            for (std::size_t k = 0; k < 3; ++k) signals[CHANNEL + k] = &point.Channel_Signals[k];
            for (std::size_t k = 0; k < 12; ++k) signals[LEADS + k] = &point.ECG_Leads[k];
            for (std::size_t s = 0; s < SIGNALS; ++s) {
                signals[s]->Time_Step = 1.0;
                if (s < LEADS) signals[s]->Name = file.names[s];
                if (file.filled[s]) append_samples(signals[s]->Samples, file.samples[s]);
            }
        }
    }

    // An annotation past the samples kept (a reference time beyond the recording, or a
    // file cut short) marks nothing: dropped, and the points named in one line.
    if (points) {
        std::vector<std::string> without, dropped;
        for (std::size_t i = 0; i < point_count; ++i) {
            Data_Point& point = (*points)[i];
            if (!named[i]) without.push_back(std::to_string(point.Identifier));
            if (!filled[i]) continue;
            const std::string what = forget_annotations_past_the_samples(point);
            if (!what.empty()) dropped.push_back(std::to_string(point.Identifier) + ": " + what);
        }
        if (!without.empty()) progress_add(&ui, "Points without an electrogram file: " + counted_list(without));
        if (!dropped.empty())
            progress_add(&ui, "Annotations past the samples kept, dropped: " + counted_list(dropped));
    }
}

}  // namespace carto
