#pragma once
// Stateless string, path and file helpers, the string field of the binary records,
// the typed-variables and comma-separated text formats. Any instance serves to call
// them; streams are passed by pointer and stay open, owned by the caller.
// The string-grid and combo-box helpers live in ui/forms/grid_tools.h (they need Qt).

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

using Row_vec = std::vector<std::string>;

class Utils_Tools {
public:
    //==== Binary stream fields and text files ==================================

    // String field: int32 count, then the bytes. Both writers write the same field.
    void save_String_to_File(std::ostream* out, const std::string& text) const;
    void save_std_string_to_File(std::ostream* out, const std::string& text) const;
    // 8-bit reader: a count <= 0 gives "" (4 bytes consumed). Byte reader: a negative
    // count gives "" and sets the stream's failbit. Both: a count beyond the bytes left
    // gives "" and sets the failbit.
    // Neither reader allocates more than the bytes actually present.
    std::string load_String_from_File(std::istream* in) const;
    std::string load_std_string_from_File(std::istream* in) const;

    // Leading and trailing characters with codes up to 32 removed; bytes are compared
    // as unsigned char, so a byte >= 0x80 is kept.
    static std::string trim_text(std::string_view text);

    // The words of a line separated by blanks (space, tab, CR, VT, FF); views into line.
    static std::vector<std::string_view> blank_separated_words(std::string_view line);
    // The cells of a line split at each tab, each trimmed of blanks (space, CR, LF, VT,
    // FF); views into line. Two tabs in a row hold an empty cell, and a line without a
    // tab is one cell.
    static std::vector<std::string_view> tab_separated_cells(std::string_view line);

    // True when text ends with ending, ASCII letters compared without regard to case
    // (file name endings: Windows names ignore case, "x.BMP" is a bitmap).
    static bool ends_with_ignoring_case(std::string_view text, std::string_view ending);

    // Typed variables text format. The layout code selects what is written:
    //   1: "\n" name "\t" value "\t" third text (a line of the variables file),
    //   2: the value followed by "," (a value cell of a comma-separated line),
    //   3: the name without its last seven characters, trimmed, then "," (a header cell),
    //   any other code: nothing.
    // For a text variable the third text is the end marker, for numbers a free comment.
    void save_ansistrings_variable_to_file(std::ostream* out, const std::string& name,
                                           const std::string& value, const std::string& end_marker,
                                           int layout_code) const;
    void save_int_variable_to_file(std::ostream* out, const std::string& name, int value,
                                   const std::string& comment, int layout_code) const;
    // A date-time is days since 30 December 1899, the time of day as the fraction. Code 1
    // writes it with 17 significant digits, code 2 as the date "YYYY-MM-DD" (nothing
    // before the comma when the date is outside the years 1 to 9999).
    void save_tdatetime_variable_to_file(std::ostream* out, const std::string& name, double value,
                                         const std::string& comment, int layout_code) const;

    // Text variable: every whitespace-delimited word after a word equal to the name, up
    // to the end marker (or the end of the stream), each followed by one blank; a name met
    // again appends its words too. "" when the name is absent. True when it was found.
    bool load_ansistrings_variable_from_file(std::istream* in, const std::string& name,
                                             std::string& value, const std::string& end_marker) const;
    // Integer / date-time variable: the number after the last occurrence of the name;
    // 0 when the name is absent, or when a name is followed by something that is not a
    // number (the scan ends there). The comment plays no part. True when the name was found.
    bool load_int_variable_from_file(std::istream* in, const std::string& name, int& value,
                                     const std::string& comment) const;
    bool load_tdatetime_variable_from_file(std::istream* in, const std::string& name, double& value,
                                           const std::string& comment) const;

    // One-column numbers file: a count N, then N numbers, each converted as C strtod does
    // (longest leading number, 0 when none) and multiplied by the scale. A file ending
    // early gives 0 for each missing value. A count <= 0, above 10^8 or unreadable, or a
    // file that cannot be opened, gives an empty vector. False when the file cannot be opened.
    bool read_one_column_file_into_vector(const std::string& file_name, std::vector<double>& values,
                                          double scale) const;

    // Comma-separated table: every line a row, every "," a cell boundary; no quoting,
    // escaping or trimming. Lines end at LF, CR LF, CR alone or a run of CRs before an LF
    // (file_utils.h); a last line without a line end is kept. At most Max_Csv_Rows rows are kept: *truncated (when given) tells whether
    // anything followed them. A file that cannot be opened gives an empty table.
    static constexpr std::size_t Max_Csv_Rows = 100000;
    std::vector<Row_vec> load_rectangular_csv_file_to_grid(const std::string& file_name,
                                                           bool* truncated = nullptr) const;

    //==== String and path helpers ==============================================
    // Texts are 8-bit, comparisons exact and case-sensitive. A separator or marker of
    // several characters is excluded from the results as a whole.

    // True when part occurs in text; an empty part is always present.
    bool is_substring_present(const std::string& text, const std::string& part) const;
    // The name with the extension appended, unchanged when the extension occurs in it.
    std::string add_file_extension(const std::string& file_name, const std::string& extension) const;
    // The text after the last separator (the whole text when there is none).
    std::string get_string_after_last_occurence_of_specified_string(const std::string& text,
                                                                    const std::string& separator) const;
    // The text before the last separator ("" when there is none).
    std::string get_string_before_last_occurence_of_specified_string(const std::string& text,
                                                                     const std::string& separator) const;
    // The text is cut at each separator and at each "."; only separators are counted.
    // After: piece n (from 0), "X" when n < 0 or fewer than n separators occur.
    // Before: piece n - 1, "X" when n < 1 or n is more than the number of pieces.
    std::string get_string_after_given_occurence_of_specified_string(const std::string& text,
                                                                     const std::string& separator,
                                                                     int n) const;
    std::string get_string_before_given_occurence_of_specified_string(const std::string& text,
                                                                      const std::string& separator,
                                                                      int n) const;
    // The last backslash or slash before the path's last character splits the path:
    // file name after it (the whole path when none), folder up to and including it ("").
    std::string get_file_name_from_full_path(const std::string& path) const;
    std::string get_only_path_from_full_path(const std::string& path) const;
    // Text before the first / after the last occurrence of the marker; "Unknown" when absent.
    std::string get_string_before_given_text(const std::string& text, const std::string& marker) const;
    std::string get_string_after_given_text(const std::string& text, const std::string& marker) const;
    // Every occurrence, found left to right without overlap, removed / replaced.
    // An empty part leaves the text unchanged.
    std::string remove_substring_from_string(const std::string& text, const std::string& part) const;
    std::string replace_substring_from_string(const std::string& text, const std::string& old_part,
                                              const std::string& new_part) const;
    // Text between the first opening marker and the first closing marker ("[abc]" gives
    // "abc"). found = false when either is absent; "" with found = true when the closing
    // marker does not begin after the opening one.
    std::string get_string_between_two_texts(const std::string& text, const std::string& opening,
                                             const std::string& closing, bool& found) const;
    // Text between the first and the last occurrence of the marker; "" when it occurs
    // fewer than two times.
    std::string get_string_from_the_middle(const std::string& text, const std::string& marker) const;
    // Position just after the first occurrence of key in text, past the blanks that
    // follow it; nullptr when key does not occur (or either pointer is null).
    const char* ExtractAfterKey(const char* text, const char* key) const;
    // C strtod in the "C" locale: the longest leading number, 0 when there is none.
    double get_number_from_string(const std::string& text) const;

    //==== Channel, catheter and map-name helpers ===============================

    // True when the name, lower-cased and trimmed, is one of the 12 surface ECG leads.
    bool is_string_an_ECG_channel_name(const std::string& name) const;
    // PentaRay electrode pair names (trimmed): 1 for "SPA-D-2"-style names, 2 for
    // "A---D-2"-style names, -1 otherwise.
    int is_pentaray_type_name_v2(const std::string& name) const;
    // Spline index (A..E -> 0..4) and electrode pair index ("D-2" 3, "2-3" 2, "3-4" 1)
    // of a PentaRay name; both -1 for any other name.
    void get_spline_and_electrode_from_pentray_name(const std::string& name, int& spline,
                                                    int& electrode_pair) const;
    // True when the trimmed, upper-cased name holds "LAS", "SPIR", "D", "CIRC", "SPI" or
    // "LS" (so any name with a D in it).
    bool is_lasso_type_name(const std::string& name) const;
    // Basket electrode names of NavX exports: spline letter A..H, "-", electrode D/1..8,
    // at positions fixed per site. True with the outputs filled; false with them untouched.
    bool is_this_basket_name_Quenby_Navx(const std::string& name, std::string& spline_text,
                                         std::string& electrode_text, int& spline, int& electrode) const;
    bool is_this_basket_name_Dolvenne_Navx(const std::string& name, std::string& spline_text,
                                           std::string& electrode_text, int& spline, int& electrode) const;
    bool is_this_basket_name_Marrowen_Navx(const std::string& name, std::string& spline_text,
                                           std::string& electrode_text, int& spline, int& electrode) const;
    // True when the surface name holds "composite", "superimposed" or "overlap".
    bool is_surface_name_excluding_from_interpolation(const std::string& name) const;
    // Splits a VuRad map name: patient = text before the first blank or "."; stimulation
    // (" S1", " S2"), phase (" prePVI", " postPVI", " postPWI", " postABLATION") and
    // chamber (" LA", " RA") set from the keywords found, the later keyword of a group
    // winning; an output whose keywords are all absent keeps what the caller put in it.
    void get_pemko_harnet_vurad_names(const std::string& map_name, std::string& patient,
                                      std::string& stimulation, std::string& phase,
                                      std::string& chamber) const;
};
