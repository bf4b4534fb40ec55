// CARTO electrogram export files ("_ECG_Export.txt", version 4.0), one per point: the
// mapping, reference and fixed channels and, on request, the 12 surface leads, taken
// from 2,500 rows of raw values times the file's gain. Files are read line by line; a
// row that is short or holds a non-number ends the file's data, so that every signal
// the file fills gets the same number of samples.

#include "io/carto_import.h"
#include "io/data_io.h"
#include "io/import_support.h"

#include "numerics/user_interaction.h"
#include "surface/surface.h"

#include <charconv>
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

// Splits a data row into exactly `columns` numbers; false when it holds fewer or a
// non-number among them.
bool parse_row(const std::string& line, std::size_t columns, std::vector<double>& row) {
    const char* p = line.data();
    const char* end = p + line.size();
    for (std::size_t c = 0; c < columns; ++c) {
        while (p < end && (*p == ' ' || *p == '\t' || *p == '\r')) ++p;
        if (p < end && *p == '+') ++p;
        const auto [next, ec] = std::from_chars(p, end, row[c]);
        if (ec != std::errc() || (next < end && *next != ' ' && *next != '\t' && *next != '\r')) return false;
        p = next;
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

    bool replace_last_line = true;  // the counter overwrites its own line, never a report
    std::size_t files_read = 0;
    std::string line;
    std::vector<double> row;
    for (const std::string& name : files) {
        // The point the file names.
        std::size_t point_index = 0;
        bool found = false;
        for (long long id : identifiers_in_name(name, prefix.empty() ? 0 : prefix.size() - 1)) {
            const auto it = by_identifier.find(id);
            if (it != by_identifier.end() && (!found || it->second > point_index)) {
                point_index = it->second;
                found = true;
            }
        }
        if (!found) {
            Data_IO_Class::progress_line(ui, "Electrogram file " + name + " names no point of the map: skipped");
            replace_last_line = false;
            continue;
        }

        Text_Input in;
        std::string version;
        if (!in.open(folder.path_of(name)) || !in.read_line(version) || !contains(version, "ECG_Export_4.0"))
            return "Unsupported ECG file version: '" + version + "' Contact Support.";

        const std::string counter = "Importing electrogram file " + std::to_string(files_read + 2) + "/" +
                                    std::to_string(point_count + 1);
        if (replace_last_line)
            Data_IO_Class::progress_counter(ui, counter);
        else
            Data_IO_Class::progress_line(ui, counter);
        replace_last_line = true;
        ++files_read;

        std::optional<double> gain;
        if (in.read_line(line)) gain = gain_of(line);
        if (!gain) {
            Data_IO_Class::progress_line(ui, "Electrogram file " + name + " has no readable gain: skipped");
            replace_last_line = false;
            continue;
        }

        Data_Point& point = (*points)[point_index];
        if (point.Channel_Signals.size() < 3) point.Channel_Signals.resize(3);
        for (Electrogram* e : {&point.Roving_Signal, &point.Reference_Signal, &point.Reference_Signal_2,
                               &point.ECG_Signal, &point.Channel_Signals[0], &point.Channel_Signals[1],
                               &point.Channel_Signals[2]})
            e->Time_Step = 1.0;
        for (Electrogram& lead : point.ECG_Leads) lead.Time_Step = 1.0;

        // Channel line: unipolar, bipolar and reference channel names and the patterns.
        std::string channels;
        in.read_line(channels);
        const std::string u =
            trim_right(between(channels, "Unipolar Mapping Channel=", "Bipolar Mapping Channel="));
        const std::string b = trim(between(channels, "Bipolar Mapping Channel=", "Reference Channel="));
        const auto last_eq = channels.rfind('=');
        const std::string r = last_eq == std::string::npos ? channels : channels.substr(last_eq + 1);
        const std::string p_b = b + "(";
        const std::string p_u = cs_reference ? std::string(CS_REFERENCE) : u + "(";
        std::string p_e2 = p_u.size() >= 2 ? p_u.substr(0, p_u.size() - 2) : std::string();
        if (!b.empty()) p_e2 += b.back();
        p_e2 += "(";
        const std::string p_r = r + "(";

        point.Roving_Signal.Name = without_parentheses(b);
        point.Reference_Signal.Name = without_parentheses(cs_reference ? std::string(CS_REFERENCE) : u);
        point.Reference_Signal_2.Name = without_parentheses(p_e2);
        point.ECG_Signal.Name = without_parentheses(r);
        point.Channel_Signals[0].Name = without_parentheses(p_e2);
        point.Channel_Signals[1].Name = "20B_1-2";
        point.Channel_Signals[2].Name = "20B_3-4";

        // Heading line: the column of each signal, the last qualifying word winning.
        std::string heading;
        in.read_line(heading);
        const std::vector<std::string_view> words = split_words(heading);
        const std::size_t columns = words.size();
        struct Assignment {
            Electrogram* signal;
            long column;
        };
        std::vector<Assignment> assignments;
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
        assignments.push_back({&point.Roving_Signal, firmly(p_b)});
        assignments.push_back({&point.Reference_Signal, firmly(p_u)});
        assignments.push_back({&point.Reference_Signal_2, firmly(p_e2)});
        assignments.push_back({&point.ECG_Signal, containing(p_r)});
        assignments.push_back({&point.Channel_Signals[0], firmly(p_e2)});
        assignments.push_back({&point.Channel_Signals[1], firmly("20B_1-2(")});
        assignments.push_back({&point.Channel_Signals[2], firmly("20B_3-4(")});
        if (ecg_leads) {
            auto& leads = point.ECG_Leads;
            assignments.push_back({&leads[0], last_column([](std::string_view w) {
                                       return contains(w, "I(") && !contains(w, "II(");
                                   })});
            assignments.push_back({&leads[1], last_column([](std::string_view w) {
                                       return contains(w, "II(") && !contains(w, "III(");
                                   })});
            assignments.push_back({&leads[2], containing("III(")});
            const char* names[] = {"aVL", "aVR", "aVF", "V1", "V2", "V3", "V4", "V5", "V6"};
            for (std::size_t k = 0; k < 9; ++k) assignments.push_back({&leads[3 + k], containing(names[k])});
        }
        std::vector<std::pair<std::vector<double>*, std::size_t>> targets;  // samples, column
        for (const Assignment& a : assignments)
            if (a.column >= 0) {
                a.signal->Samples.reserve(a.signal->Samples.size() + ECG_ROWS);
                targets.emplace_back(&a.signal->Samples, static_cast<std::size_t>(a.column));
            }

        // Data rows, whole rows only.
        row.assign(columns, 0.0);
        const double g = *gain;
        for (int r_index = 0; r_index < ECG_ROWS && in.read_line(line); ++r_index) {
            if (!parse_row(line, columns, row)) break;
            for (const auto& [samples, column] : targets) samples->push_back(row[column] * g);
        }
    }
    return {};
}

}  // namespace carto
