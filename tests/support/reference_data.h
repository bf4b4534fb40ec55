#pragma once
// Reader of the reference data files in tests/reference/ (written by make_reference.py):
// '#' comment lines, then blocks of a "<name> <count>" line followed by count lines of one
// number each.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

struct Reference_Case {
    std::vector<std::string> comments;
    std::map<std::string, std::vector<double>> blocks;

    // The named block; fails the calling test (and returns an empty vector) when missing.
    const std::vector<double>& block(const std::string& name) const;
};

// tests/reference/<name>.txt
std::filesystem::path reference_file(const std::string& name);

// Reads a reference file. Returns false with a message in *error when the file is missing
// or not in the format above.
bool read_reference_case(const std::filesystem::path& file, Reference_Case* result,
                         std::string* error);

// Reads tests/reference/<name>.txt, failing the calling test when it cannot.
Reference_Case load_reference_case(const std::string& name);

// Fails the calling test unless every value of actual lies within tol_fraction of the
// largest magnitude of expected from its expected value (sizes must match; at most five
// values are reported, each named by what and its index).
void expect_close_to_scale(const std::vector<double>& actual, const std::vector<double>& expected,
                           double tol_fraction, const std::string& what);
