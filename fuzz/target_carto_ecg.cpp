// A CARTO electrogram export file, read into point 1 of map 1-LA. Selector bit 0: the
// 12 surface leads too; bit 1: "CS1-CS2" as the reference.
//
// Aborts when a channel read under a name does not hold that name's column: each signal
// with samples must be, row by row, the gain times the number of one column that the
// heading names so, and each of those rows must hold one number per heading name (else
// the columns cannot be matched to the names). The file is parsed here on its own terms
// (lines split at CR LF, LF and CR alone by text_lines, rows at blanks, each word read by
// the one number reader), not by the reader's code.

#include "fuzz/fuzz_support.h"
#include "io/carto_import.h"
#include "io/import_support.h"  // Folder_Listing
#include "numerics/conversions.h"
#include "numerics/utils_tools.h"
#include "surface/surface.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The leads, in the point's order, as the heading names them.
constexpr std::array<const char*, 12> HEADING_LEADS = {"I",  "II", "III", "aVL", "aVR", "aVF",
                                                       "V1", "V2", "V3",  "V4",  "V5",  "V6"};
constexpr std::size_t DATA_ROWS = 2500;

// The file as written: gain, channel line, heading words and the first data rows, each
// row's words read as numbers (nothing for a row with a word that is not one).
struct Ecg_Text {
    std::optional<double> gain;
    bool parenthesis_in_channel_names = false;
    std::vector<std::string> heading;
    std::vector<std::optional<std::vector<double>>> rows;
};

Ecg_Text read_text(std::string_view text, std::size_t rows) {
    Ecg_Text t;
    const std::vector<std::string_view> lines = text_lines(text);
    if (lines.size() < 2) return t;
    const std::vector<std::string_view> gain_words = Utils_Tools::blank_separated_words(lines[1]);
    for (std::size_t i = 0; i + 1 < gain_words.size() && !t.gain; ++i)
        if (gain_words[i] == "=") t.gain = parse_double(gain_words[i + 1]);
    if (lines.size() < 3) return t;
    t.parenthesis_in_channel_names = lines[2].find('(') != std::string_view::npos;
    if (lines.size() < 4) return t;
    for (std::string_view w : Utils_Tools::blank_separated_words(lines[3])) t.heading.emplace_back(w);
    for (std::size_t l = 4; t.rows.size() < rows && l < lines.size(); ++l) {
        const std::string_view line = lines[l];
        std::vector<double> numbers;
        bool all = true;
        std::size_t at = 0;
        while (all) {
            at = line.find_first_not_of(" \t\r", at);
            if (at == std::string_view::npos) break;
            const std::size_t end = std::min(line.find_first_of(" \t\r", at), line.size());
            const std::optional<double> x = parse_double(line.substr(at, end - at));
            if (x) numbers.push_back(*x);
            all = x.has_value();
            at = end;
        }
        t.rows.push_back(all ? std::optional(std::move(numbers)) : std::nullopt);
    }
    return t;
}

// The heading word names the channel: its text before "(" is the name. A name of the
// channel line that held "(" is kept without it ("A(B" reads "AB"), so then the word
// without its "(" need only contain it.
bool names(const std::string& word, const std::string& name, bool parenthesis_in_names) {
    if (word.substr(0, word.find('(')) == name) return true;
    if (!parenthesis_in_names) return false;
    std::string bare;
    for (char c : word)
        if (c != '(') bare += c;
    return bare.find(name) != std::string::npos;
}

// The samples are the gain times one column named `name`, in rows of one number per name.
bool holds_named_column(const std::vector<double>& samples, const std::string& name, const Ecg_Text& t) {
    if (samples.empty()) return true;
    if (!t.gain || samples.size() > t.rows.size()) return false;
    for (std::size_t r = 0; r < samples.size(); ++r)
        if (!t.rows[r] || t.rows[r]->size() != t.heading.size()) return false;
    for (std::size_t c = 0; c < t.heading.size(); ++c) {
        if (!names(t.heading[c], name, t.parenthesis_in_channel_names)) continue;
        bool same = true;
        for (std::size_t r = 0; r < samples.size() && same; ++r) same = samples[r] == (*t.rows[r])[c] * *t.gain;
        if (same) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Selected_Input input = select_input(data, size);
    const std::string name = "1-LA_P1_ECG_Export.txt";
    write_fuzz_file(name, input.data, input.size);
    Fuzz_User_Interaction ui;
    Surface_Class map;
    map.Data_Point_Set.resize(1);
    map.Data_Point_Set[0].Data_Points.resize(1);
    map.Data_Point_Set[0].Data_Points[0].Identifier = 1;
    const Folder_Listing folder(fuzz_folder());
    carto::read_ecg_files(folder, {name}, "1-LA_", map, ui, input.selector & 1, input.selector & 2);

    const Data_Point& point = map.Data_Point_Set[0].Data_Points[0];
    std::size_t longest = 0;
    std::vector<std::pair<const Electrogram*, std::string>> read;  // signal, its name in the heading
    for (const Electrogram* e : {&point.Roving_Signal, &point.Reference_Signal, &point.Reference_Signal_2,
                                 &point.ECG_Signal})
        read.emplace_back(e, e->Name);
    for (const Electrogram& e : point.Channel_Signals) read.emplace_back(&e, e.Name);
    for (std::size_t k = 0; k < HEADING_LEADS.size(); ++k) read.emplace_back(&point.ECG_Leads[k], HEADING_LEADS[k]);
    for (const auto& [signal, heading_name] : read) longest = std::max(longest, signal->Samples.size());
    if (longest == 0) return 0;
    if (longest > DATA_ROWS) std::abort();
    const Ecg_Text text = read_text(std::string_view(reinterpret_cast<const char*>(input.data), input.size), longest);
    for (const auto& [signal, heading_name] : read)
        if (!holds_named_column(signal->Samples, heading_name, text)) std::abort();
    return 0;
}
