#pragma once
// The 0/1 sequences of the transfer-entropy inspection tool: a text file of
// whitespace-separated integers, a count n and then n values.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct TE_Sequence_Read {
    bool Readable = false;        // false: the file is missing or no regular file
    std::vector<int> Values;      // the values read (none for a count of 0 or less)
    std::int64_t Count = 0;       // the count the file states
    // The file holds fewer values than its count (or stops at a token that is no integer):
    // Values holds those read before.
    bool Short = false;
};

// Reads the file; never allocates for more values than the file holds.
TE_Sequence_Read read_te_sequence_file(const std::filesystem::path& path);

// The four results as the tool shows them: each in the shortest form that reads back
// exactly, separated by ",  ".
std::string te_results_text(double out1, double out2, double out3, double out4);
