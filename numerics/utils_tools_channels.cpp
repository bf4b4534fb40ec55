// Channel, catheter and map-name helpers of Utils_Tools: recognise the names that the
// mapping systems and the research protocols give to channels, electrodes and maps.
// Case changes are ASCII-only; every other comparison is exact.

#include "numerics/utils_tools.h"

#include <array>
#include <string_view>

namespace {

// The argument is taken by value, so the caller's string stays as it was. Bytes outside 'A'..'Z',
// accented letters included, pass through unchanged whatever the locale.
std::string lower_ascii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string upper_ascii(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// Entries must stay in lower case: the lookup lowers the name before comparing, so an upper-case
// entry would never match.
constexpr std::array<std::string_view, 12> ecg_leads = {"i",  "ii", "iii", "avf", "avr", "avl",
                                                        "v1", "v2", "v3",  "v4",  "v5",  "v6"};

// Decoding by position relies on this layout: spline letter at index 2, first character of the
// pair at index 4. An entry of another shape would be decoded wrongly.
constexpr std::array<std::string_view, 15> pentaray_family_1 = {
    "SPA-D-2", "SPA-2-3", "SPA-3-4", "SPB-D-2", "SPB-2-3", "SPB-3-4", "SPC-D-2", "SPC-2-3",
    "SPC-3-4", "SPD-D-2", "SPD-2-3", "SPD-3-4", "SPE-D-2", "SPE-2-3", "SPE-3-4"};

// Here the spline letter stands at index 0, while the pair still starts at index 4.
constexpr std::array<std::string_view, 15> pentaray_family_2 = {
    "A---D-2", "A---2-3", "A---3-4", "B---D-2", "B---2-3", "B---3-4", "C---D-2", "C---2-3",
    "C---3-4", "D---D-2", "D---2-3", "D---3-4", "E---D-2", "E---2-3", "E---3-4"};

// Kept in upper case to suit the upper-cased name; each keyword is looked for anywhere in it, not
// compared with the whole.
constexpr std::array<std::string_view, 6> lasso_keywords = {"LAS", "SPIR", "D", "CIRC", "SPI", "LS"};

constexpr std::array<std::string_view, 3> interpolation_exclusion_keywords = {"composite", "superimposed",
                                                                              "overlap"};

template <std::size_t N>
bool is_one_of(const std::string& text, const std::array<std::string_view, N>& list) {
    for (std::string_view entry : list)
        if (text == entry) return true;
    return false;
}

// PentaRay spline letter A..E -> 0..4, pair character "1"/"D" 3, "2" 2, "3" 1; -1 otherwise.
int pentaray_spline_index(char c) { return c >= 'A' && c <= 'E' ? c - 'A' : -1; }

int pentaray_pair_index(char c) {
    switch (c) {
    case '1':
    case 'D': return 3;
    case '2': return 2;
    case '3': return 1;
    default: return -1;
    }
}

// Basket electrode character: "D" or "1" -> 0, "2".."8" -> 1..7; -1 otherwise.
int basket_electrode_index(char c) {
    if (c == 'D' || c == '1') return 0;
    if (c >= '2' && c <= '8') return c - '1';
    return -1;
}

// Character at a 1-based position of text, '\0' (matching nothing) beyond its end.
char char_at(const std::string& text, std::size_t position) {
    return position >= 1 && position <= text.size() ? text[position - 1] : '\0';
}

// Basket name test shared by the three site variants: spline letter, "-" and electrode
// character at the given 1-based positions of the trimmed name.
bool basket_name(const std::string& name, std::size_t spline_at, std::size_t dash_at, std::size_t electrode_at,
                 std::string& spline_text, std::string& electrode_text, int& spline, int& electrode) {
    // The 1-based positions count from the first character left after trimming, so leading blanks
    // do not shift them.
    const std::string trimmed = Utils_Tools::trim_text(name);
    // A position beyond the end of a short name yields '\0', which fails the letter, dash and
    // electrode tests below, so no separate length check is needed.
    const char s = char_at(trimmed, spline_at);
    const char d = char_at(trimmed, dash_at);
    const char e = char_at(trimmed, electrode_at);
    if (!(s >= 'A' && s <= 'H')) return false;
    if (d != '-') return false;
    const int e_index = basket_electrode_index(e);
    if (e_index < 0) return false;
    // Outputs are written only once every test has passed, so a rejected name leaves the caller's
    // values untouched. "B-D" read at positions 1, 2 and 3 gives the texts "B" and "D", spline 1
    // and electrode 0.
    spline_text = std::string(1, s);
    electrode_text = std::string(1, e);
    spline = s - 'A';
    electrode = e_index;
    return true;
}

}  // namespace

bool Utils_Tools::is_string_an_ECG_channel_name(const std::string& name) const {
    return is_one_of(trim_text(lower_ascii(name)), ecg_leads);
}

// The whole trimmed name must equal a table entry, case included: " SPA-2-3 " gives 1, "A---2-3"
// gives 2 and "spa-2-3" gives -1.
int Utils_Tools::is_pentaray_type_name_v2(const std::string& name) const {
    const std::string trimmed = trim_text(name);
    if (is_one_of(trimmed, pentaray_family_1)) return 1;
    if (is_one_of(trimmed, pentaray_family_2)) return 2;
    return -1;
}

// "SPB-D-2" gives spline 1 and pair 3; "C---3-4" gives spline 2 and pair 1. A name in neither
// family leaves both outputs at -1.
void Utils_Tools::get_spline_and_electrode_from_pentray_name(const std::string& name, int& spline,
                                                             int& electrode_pair) const {
    const std::string trimmed = trim_text(name);
    spline = -1;
    electrode_pair = -1;
    const int family = is_pentaray_type_name_v2(trimmed);
    // A family of 1 or 2 means that trimmed equals a seven-character table entry, so the fixed
    // indexes are in range. They must be applied to trimmed, because leading blanks in name would
    // shift the letters.
    if (family == 1) {
        spline = pentaray_spline_index(trimmed[2]);
        electrode_pair = pentaray_pair_index(trimmed[4]);
    } else if (family == 2) {
        spline = pentaray_spline_index(trimmed[0]);
        electrode_pair = pentaray_pair_index(trimmed[4]);
    }
}

// Upper-casing first makes the test ignore ASCII case: "Spiral 1" becomes "SPIRAL 1", which
// contains "SPIR".
bool Utils_Tools::is_lasso_type_name(const std::string& name) const {
    const std::string upper = upper_ascii(trim_text(name));
    for (std::string_view keyword : lasso_keywords)
        if (is_substring_present(upper, std::string(keyword))) return true;
    return false;
}

// "A-3" gives spline 0 and electrode 2. Characters after the third are not examined.
bool Utils_Tools::is_this_basket_name_Quenby_Navx(const std::string& name, std::string& spline_text,
                                                  std::string& electrode_text, int& spline, int& electrode) const {
    return basket_name(name, 1, 2, 3, spline_text, electrode_text, spline, electrode);
}

// The first two characters are not examined: "xxB-8" gives spline 1 and electrode 7.
bool Utils_Tools::is_this_basket_name_Dolvenne_Navx(const std::string& name, std::string& spline_text,
                                                    std::string& electrode_text, int& spline,
                                                    int& electrode) const {
    return basket_name(name, 3, 4, 5, spline_text, electrode_text, spline, electrode);
}

// The second and third characters are not examined: "Cxx-D" gives spline 2 and electrode 0.
bool Utils_Tools::is_this_basket_name_Marrowen_Navx(const std::string& name, std::string& spline_text,
                                                    std::string& electrode_text, int& spline,
                                                    int& electrode) const {
    return basket_name(name, 1, 4, 5, spline_text, electrode_text, spline, electrode);
}

// Case matters here, unlike in the lasso test: "LA overlap" matches, "LA Overlap" does not.
bool Utils_Tools::is_surface_name_excluding_from_interpolation(const std::string& name) const {
    for (std::string_view keyword : interpolation_exclusion_keywords)
        if (is_substring_present(name, std::string(keyword))) return true;
    return false;
}

// "P12 S1 prePVI LA" gives "P12", "S1", "prePVI" and "LA". Apart from patient, which is always
// assigned, an output whose keywords are all absent keeps the value it had on entry.
void Utils_Tools::get_pemko_harnet_vurad_names(const std::string& map_name, std::string& patient,
                                               std::string& stimulation, std::string& phase,
                                               std::string& chamber) const {
    struct Keyword {
        std::string_view text;
        std::string* output;
        std::string_view value;
    };
    const std::string name = map_name;  // an output may be the very string passed in
    patient = get_string_before_given_occurence_of_specified_string(name, " ", 1);
    // The leading blank ties a keyword to the start of a word, so it cannot match at the very
    // beginning of the name. The end of the word is not checked.
    const Keyword keywords[] = {
        {" S1", &stimulation, "S1"},      {" S2", &stimulation, "S2"},
        {" prePVI", &phase, "prePVI"},    {" postPVI", &phase, "postPVI"},
        {" postPWI", &phase, "postPWI"},  {" postABLATION", &phase, "postABLATION"},
        {" LA", &chamber, "LA"},          {" RA", &chamber, "RA"},
    };
    // Table order decides when several keywords for one output occur: with both " S1" and " S2" in
    // the name, the later row wins and stimulation becomes "S2".
    for (const Keyword& k : keywords)
        if (is_substring_present(name, std::string(k.text))) *k.output = std::string(k.value);
}
