/*
 * Loads named blocks of expected numbers from text files and compares computed values with them.
 * load_reference_case finds the file and turns a read error into a test failure,
 * read_reference_case does the parsing, and expect_close_to_scale judges the numbers a test takes
 * from a block.
 */
#include "support/reference_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>

namespace {

// The '\r' is dropped because the files are opened in binary mode, where a Windows line end keeps
// it.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == ' ')) s.remove_suffix(1);
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    return s;
}

template <class T>
bool parse_whole(std::string_view s, T* value) {
    const char* end = s.data() + s.size();
    const auto r = std::from_chars(s.data(), end, *value);
    // Both checks are needed: from_chars stops quietly at the first foreign character, so "12abc"
    // parses as 12 but leaves r.ptr short of the end.
    return r.ec == std::errc() && r.ptr == end;
}

} // namespace

const std::vector<double>& Reference_Case::block(const std::string& name) const {
    // Static, because the function returns a reference that must outlive the call.
    static const std::vector<double> empty;
    const auto it = blocks.find(name);
    if (it == blocks.end()) {
        ADD_FAILURE() << "reference block '" << name << "' is missing";
        return empty;
    }
    return it->second;
}

std::filesystem::path reference_file(const std::string& name) {
    return std::filesystem::path(ZENTREL_TEST_DATA).parent_path() / "reference" / (name + ".txt");
}

bool read_reference_case(const std::filesystem::path& file, Reference_Case* result,
                         std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        *error = "cannot open " + file.string();
        return false;
    }
    // Filled locally and moved out at the end, so a failed read leaves *result as it was.
    Reference_Case rc;
    std::string line;
    size_t line_no = 0;
    auto fail = [&](const std::string& what) {
        *error = file.string() + ":" + std::to_string(line_no) + ": " + what;
        return false;
    };
    while (std::getline(in, line)) {
        ++line_no;
        const std::string_view s = trimmed(line);
        if (s.empty()) continue;
        if (s.front() == '#') {
            rc.comments.emplace_back(trimmed(s.substr(1)));
            continue;
        }
        const size_t space = s.find(' ');
        if (space == std::string_view::npos) return fail("expected '<name> <count>'");
        const std::string name(s.substr(0, space));
        size_t count = 0;
        if (!parse_whole(trimmed(s.substr(space + 1)), &count))
            return fail("bad count");
        std::vector<double> values;
        // The count is only trusted as far as lines actually follow.
        while (values.size() < count && std::getline(in, line)) {
            // Blank and comment lines are not skipped inside a block. With "A 3" and only two
            // numbers, a following header "B 4" is reported as a bad number; the truncation
            // message comes only at the end of the file.
            ++line_no;
            double v = 0.0;
            if (!parse_whole(trimmed(line), &v)) return fail("bad number '" + line + "'");
            values.push_back(v);
        }
        if (values.size() != count) return fail("block '" + name + "' is truncated");
        // A repeated name replaces the earlier block.
        rc.blocks[name] = std::move(values);
    }
    *result = std::move(rc);
    return true;
}

Reference_Case load_reference_case(const std::string& name) {
    Reference_Case rc;
    std::string error;
    if (!read_reference_case(reference_file(name), &rc, &error))
        ADD_FAILURE() << "reference data: " << error;
    return rc;
}

void expect_close_to_scale(const std::vector<double>& actual, const std::vector<double>& expected,
                           double tol_fraction, const std::string& what) {
    ASSERT_EQ(actual.size(), expected.size()) << what;
    // One tolerance serves the whole vector: for expected {1, -200} and a fraction of 0.01, both
    // values may be off by 2. If all expected values are 0, only exact zeros pass.
    double scale = 0.0;
    for (double v : expected) scale = std::max(scale, std::abs(v));
    std::size_t bad = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_TRUE(std::isfinite(actual[i])) << what << " at " << i;
        // Written as a negated <= so that a NaN difference counts as bad. bad++ runs only for a
        // bad value, so it counts them all while five are printed.
        if (!(std::abs(actual[i] - expected[i]) <= tol_fraction * scale) && bad++ < 5)
            ADD_FAILURE() << what << " at " << i << ": " << actual[i] << " vs " << expected[i];
    }
    EXPECT_EQ(bad, 0u) << what;
}
