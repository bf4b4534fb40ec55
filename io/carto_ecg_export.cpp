// CARTO electrogram export files ("_ECG_Export.txt", version 4.0), one per point: the
// mapping, reference and fixed channels and, on request, the 12 surface leads, taken
// from 2,500 rows of raw values times the file's gain. Files are read line by line; a
// row that is short or holds a non-number ends the file's data, so that every signal
// the file fills gets the same number of samples.

#include "io/carto_import.h"
#include "io/data_io.h"
#include "io/import_support.h"

#include "numerics/user_interaction.h"
#include "surface/parallel_tasks.h"
#include "surface/surface.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <cstdint>
#include <string_view>
#include <unordered_map>

namespace {

constexpr int ECG_ROWS = 2500;
constexpr const char* CS_REFERENCE = "CS1-CS2";

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// w holds p firmly: it contains p and p is more than half as long as w.
bool holds_firmly(std::string_view w, std::string_view p) { return contains(w, p) && 2 * p.size() > w.size(); }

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

std::vector<std::string_view> split_words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r' || line[i] == '\v' ||
                                   line[i] == '\f'))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && !(line[i] == ' ' || line[i] == '\t' || line[i] == '\r' || line[i] == '\v' ||
                                    line[i] == '\f'))
            ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// The point identifiers written as "_P<id>_" in the file name, searched from the "_"
// that ends the map prefix.
std::vector<long long> identifiers_in_name(const std::string& name, std::size_t from) {
    std::vector<long long> ids;
    for (std::size_t at = name.find("_P", from); at != std::string::npos; at = name.find("_P", at + 1)) {
        const char* begin = name.data() + at + 2;
        const char* end = name.data() + name.size();
        long long id = 0;
        const auto [ptr, ec] = std::from_chars(begin, end, id);
        if (ec == std::errc() && ptr < end && *ptr == '_') ids.push_back(id);
    }
    return ids;
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// One number at p (before end): the digits of an integer are taken directly (raw
// values are integers), anything else goes through from_chars. The number must end at
// a blank or at the end. Null when it is not a number.
const char* parse_number(const char* p, const char* end, double& value) {
    const char* start = p;
    if (p < end && *p == '+') start = ++p;
    const bool negative = p < end && *p == '-';
    if (negative) ++p;
    const char* digits = p;
    std::int64_t n = 0;
    while (p < end && p - digits < 18 && static_cast<unsigned char>(*p - '0') < 10) n = n * 10 + (*p++ - '0');
    if (p > digits && (p == end || is_blank(*p))) {
        value = static_cast<double>(negative ? -n : n);
        return p;
    }
    const auto [next, ec] = std::from_chars(start, end, value);
    if (ec != std::errc() || (next < end && !is_blank(*next))) return nullptr;
    return next;
}

// Splits a data row into exactly `columns` numbers; false when it holds fewer or a
// non-number among them.
bool parse_row(const std::string& line, std::size_t columns, std::vector<double>& row) {
    const char* p = line.data();
    const char* end = p + line.size();
    for (std::size_t c = 0; c < columns; ++c) {
        while (p < end && is_blank(*p)) ++p;
        if (p == end) return false;
        p = parse_number(p, end, row[c]);
        if (!p) return false;
    }
    return true;
}

// The gain: the word after the first word "=" of the gain line.
std::optional<double> gain_of(std::string_view line) {
    const std::vector<std::string_view> words = split_words(line);
    for (std::size_t i = 0; i + 1 < words.size(); ++i)
        if (words[i] == "=") return word_to_double(words[i + 1]);
    return std::nullopt;
}

// Signals a file fills, in this order: roving, first and second reference, ECG signal,
// the three channel signals, the twelve leads.
constexpr std::size_t SIGNALS = 19;
constexpr std::size_t ROVING = 0, REFERENCE = 1, REFERENCE_2 = 2, ECG = 3, CHANNEL = 4, LEADS = 7;

// What one file holds, read without touching the map (so files can be read side by side).
struct Parsed_File {
    bool version_ok = false;
    std::string version;           // line 1
    std::optional<double> gain;    // none: no "=" or not a number
    std::array<std::string, 7> names;  // of the roving, references, ECG and channel signals
    std::array<bool, SIGNALS> filled{};
    std::array<std::vector<double>, SIGNALS> samples;  // raw values times the gain
};

Parsed_File parse_file(const std::filesystem::path& path, bool ecg_leads, bool cs_reference) {
    Parsed_File f;
    Text_Input in;
    if (!in.open(path) || !in.read_line(f.version)) return f;
    f.version_ok = contains(f.version, "ECG_Export_4.0");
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
    const std::string r = last_eq == std::string::npos ? channels : channels.substr(last_eq + 1);
    const std::string p_b = b + "(";
    const std::string p_u = cs_reference ? std::string(CS_REFERENCE) : u + "(";
    std::string p_e2 = p_u.size() >= 2 ? p_u.substr(0, p_u.size() - 2) : std::string();
    if (!b.empty()) p_e2 += b.back();
    p_e2 += "(";
    const std::string p_r = r + "(";
    f.names = {without_parentheses(b), without_parentheses(cs_reference ? std::string(CS_REFERENCE) : u),
               without_parentheses(p_e2), without_parentheses(r), without_parentheses(p_e2), "20B_1-2", "20B_3-4"};

    // Heading line: the column of each signal, the last qualifying word winning.
    std::string heading;
    in.read_line(heading);
    const std::vector<std::string_view> words = split_words(heading);
    const std::size_t columns = words.size();
    auto last_column = [&](auto&& qualifies) {
        long column = -1;
        for (std::size_t c = 0; c < columns; ++c)
            if (qualifies(words[c])) column = static_cast<long>(c);
        return column;
    };
    auto firmly = [&](const std::string& p) {
        return last_column([&](std::string_view w) { return holds_firmly(w, p); });
    };
    auto containing = [&](const std::string& p) {
        return last_column([&](std::string_view w) { return contains(w, p); });
    };
    std::array<long, SIGNALS> column;
    column.fill(-1);
    column[ROVING] = firmly(p_b);
    column[REFERENCE] = firmly(p_u);
    column[REFERENCE_2] = firmly(p_e2);
    column[ECG] = containing(p_r);
    column[CHANNEL] = firmly(p_e2);
    column[CHANNEL + 1] = firmly("20B_1-2(");
    column[CHANNEL + 2] = firmly("20B_3-4(");
    if (ecg_leads) {
        column[LEADS] = last_column([](std::string_view w) { return contains(w, "I(") && !contains(w, "II("); });
        column[LEADS + 1] =
            last_column([](std::string_view w) { return contains(w, "II(") && !contains(w, "III("); });
        column[LEADS + 2] = containing("III(");
        const char* names[] = {"aVL", "aVR", "aVF", "V1", "V2", "V3", "V4", "V5", "V6"};
        for (std::size_t k = 0; k < 9; ++k) column[LEADS + 3 + k] = containing(names[k]);
    }
    std::vector<std::pair<std::vector<double>*, std::size_t>> targets;  // samples, column
    for (std::size_t s = 0; s < SIGNALS; ++s)
        if (column[s] >= 0) {
            f.filled[s] = true;
            f.samples[s].reserve(ECG_ROWS);
            targets.emplace_back(&f.samples[s], static_cast<std::size_t>(column[s]));
        }

    // Data rows, whole rows only.
    std::vector<double> row(columns, 0.0);
    const double g = *f.gain;
    for (int r_index = 0; r_index < ECG_ROWS && in.read_line(line); ++r_index) {
        if (!parse_row(line, columns, row)) break;
        for (const auto& [samples, c] : targets) samples->push_back(row[c] * g);
    }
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

// Appends a file's samples to a signal (a signal still empty takes them over).
void append_samples(std::vector<double>& target, std::vector<double>& samples) {
    if (target.empty())
        target.swap(samples);
    else
        target.insert(target.end(), samples.begin(), samples.end());
}

}  // namespace

namespace carto {

std::string read_ecg_files(const Folder_Listing& folder, const std::vector<std::string>& files,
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

    // Files are parsed in batches side by side, then applied in list order exactly as
    // a one-by-one reading would: same samples, names and progress lines.
    constexpr std::size_t BATCH = 64;
    bool replace_last_line = true;  // the counter overwrites its own line, never a report
    std::size_t files_read = 0;
    std::vector<Parsed_File> parsed;
    for (std::size_t first = 0; first < files.size(); first += BATCH) {
        const std::size_t last = std::min(files.size(), first + BATCH);
        parse_files(folder, files, first, last, wanted, ecg_leads, cs_reference, parsed);
        for (std::size_t i = first; i < last; ++i) {
            const std::string& name = files[i];
            Parsed_File& file = parsed[i - first];
            if (!wanted[i]) {
                progress_add(&ui, "Electrogram file " + name + " names no point of the map: skipped");
                replace_last_line = false;
                continue;
            }
            if (!file.version_ok) return "Unsupported ECG file version: '" + file.version + "' Contact Support.";

            const std::string counter = progress_count("Importing electrogram file ", files_read + 2, point_count + 1);
            if (replace_last_line)
                progress_replace(&ui, counter);
            else
                progress_add(&ui, counter);
            replace_last_line = true;
            ++files_read;
            if (!file.gain) {
                progress_add(&ui, "Electrogram file " + name + " has no readable gain: skipped");
                replace_last_line = false;
                continue;
            }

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
    return {};
}

}  // namespace carto
