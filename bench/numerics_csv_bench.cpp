// Reading speed of the comma-separated table reader (100,000 rows of 10 cells) and of
// the mode types reader (10,000 rows; run this one alone under /usr/bin/time -v to see
// its peak memory).

#include "bench/silent_user_interaction.h"
#include "numerics/state_diagram.h"
#include "numerics/user_interaction.h"
#include "numerics/utils_tools.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A generated file in the temporary folder, removed at exit.
class Generated_File {
public:
    // The process id in the name keeps two runs at the same time from sharing a file. The stream
    // closes when the constructor ends, so the file is complete before anyone reads it.
    Generated_File(const std::string& name, const std::string& content)
        : path_(fs::temp_directory_path() / (std::to_string(::getpid()) + "_" + name)) {
        std::ofstream out(path_, std::ios::binary);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
    }
    ~Generated_File() {
        // With an error code the removal reports failure without throwing, which a destructor must
        // not do.
        std::error_code ec;
        fs::remove(path_, ec);
    }
    std::string folder() const { return path_.parent_path().string() + "/"; }
    std::string name() const { return path_.filename().string(); }
    std::string path() const { return path_.string(); }

private:
    fs::path path_;
};

const Generated_File& csv_file() {
    // Built on the first call only, so a run filtered to the other benchmark never pays for this
    // table. Row 2, for example, reads 20.125,21.125 and so on up to 29.125.
    static const Generated_File file("bench_table.csv", [] {
        std::string text;
        text.reserve(100000 * 100);
        for (int row = 0; row < 100000; ++row) {
            for (int col = 0; col < 10; ++col) {
                if (col) text += ',';
                text += std::to_string(row * 10 + col) + ".125";
            }
            text += "\r\n";
        }
        return text;
    }());
    return file;
}

const Generated_File& modes_file() {
    static const Generated_File file("bench_modes.txt", [] {
        std::string text = "Id R G B Name\n";
        // Counting from 1 to 9,999 gives 10,000 lines together with the header, which is why the
        // benchmark expects 9,999 modes.
        for (int row = 1; row < 10000; ++row)
            text += std::to_string(row) + " 12 34 56 Atrial flutter mode number " + std::to_string(row) + "\n";
        return text;
    }());
    return file;
}


void BM_Load_Csv(benchmark::State& state) {
    const std::string path = csv_file().path();
    const Utils_Tools tools;
    for (auto _ : state) {
        bool truncated = false;
        std::vector<Row_vec> table = tools.load_rectangular_csv_file_to_grid(path, &truncated);
        // The row count is tested first, so back() is never called on an empty table. Only the
        // last row's width is checked, which would show a table cut short at its end.
        if (table.size() != 100000 || table.back().size() != 10 || truncated) state.SkipWithError("wrong table");
        benchmark::DoNotOptimize(table.data());
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_Load_Csv)->Unit(benchmark::kMillisecond);

void BM_Read_Mode_Types(benchmark::State& state) {
    const Generated_File& file = modes_file();
    Silent_User_Interaction ui;
    for (auto _ : state) {
        // A new set for each iteration, so the count checked below comes from one read alone.
        Mode_Types_Set set;
        if (set.read_mode_types(file.folder(), file.name(), ui) != 1 || set.Mode_Types.size() != 9999)
            state.SkipWithError("wrong set");
        benchmark::DoNotOptimize(set.Mode_Types.data());
    }
}
BENCHMARK(BM_Read_Mode_Types)->Unit(benchmark::kMillisecond);

}  // namespace
