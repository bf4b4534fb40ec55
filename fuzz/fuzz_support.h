#pragma once
// Shared by the fuzz targets: a user interaction that shows nothing and answers nothing,
// and a scratch folder of this process for the readers that take a path.

#include "bench/silent_user_interaction.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

// Silent_User_Interaction without the messages on stderr (the fuzzer's own output stays readable).
class Fuzz_User_Interaction : public Silent_User_Interaction {
public:
    void message(const std::string&) override {}
};

// The scratch folder of this process below the temporary folder (TMPDIR), created on
// first use and removed when the process ends normally.
const std::filesystem::path& fuzz_folder();

// Writes the bytes as file `name` of the scratch folder, replacing it, and returns its path.
std::filesystem::path write_fuzz_file(const std::string& name, const std::uint8_t* data, std::size_t size);

// The input split into a selector byte (which reader, which options) and the file's bytes;
// an empty input selects 0 with no bytes.
struct Selected_Input {
    std::uint8_t selector = 0;
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
};
Selected_Input select_input(const std::uint8_t* data, std::size_t size);

// The targets' own line splitter, apart from the readers' code, so that an oracle cannot
// share the fault it looks for. Lines end at LF, CR LF or CR alone, and a run of CRs
// directly before an LF ends one line with it ("a\r\r\nb" is "a", "b"; "a\r\rb" is "a",
// "", "b"), so no line holds a CR; a last line without an end is a line too, and an empty
// text holds none.

// The lines of a text, at most max_rows, each split at its commas: the comma tables a
// target reads itself to check what a reader made of them. The views point into text.
std::vector<std::vector<std::string_view>> comma_rows(std::string_view text,
                                                      std::size_t max_rows = std::numeric_limits<std::size_t>::max());

// The lines of a text, each without its end. The views point into text.
std::vector<std::string_view> text_lines(std::string_view text);

// The text with every line end (CR LF, LF, CR alone or a run of CRs before an LF) written
// as CR alone: the form of a seed as an export whose lines end in CR.
std::string with_cr_line_ends(std::string_view text);

// The text with every line end (CR LF, LF, CR alone or a run of CRs before an LF) written
// as CR CR LF: the form of a seed as a CR LF export converted to CR LF once more.
std::string with_cr_cr_lf_line_ends(std::string_view text);
