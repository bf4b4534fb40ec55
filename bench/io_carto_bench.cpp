// CARTO single-map import of a generated export folder: a 10,000-node mesh, n points
// (2,000 by default, 200 for a quick run) and one electrogram file per point of 2,500
// rows by 24 columns of integers within +-5,000 (about 0.35 MB each). Reports the MB/s
// of electrogram text beside a plain read of the same files (the disk/page-cache
// ceiling). Target: at least 300 MB/s on one core, warm cache.

#include "io/carto_import.h"
#include "io/data_io.h"
#include "io/import_support.h"
#include "io_bench_support.h"
#include "tests/support/file_bytes.h"
#include "surface/study.h"
#include "surface/surface.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int GRID = 100;  // 100 x 100 nodes
constexpr int ROWS = 2500;

// The 24 names match the 24 values written per row, and the channels named in each file's third
// line (20A_1, 20A_1-2 and V1) are among them.
const char* const HEADINGS =
    "20A_1(110) 20A_2(111) 20A_1-2(112) 20A_3(113) 20A_4(114) 20A_3-4(115) 20B_1-2(116) 20B_3-4(117) "
    "I(1) II(2) III(3) aVL(4) aVR(5) aVF(6) V1(22) V2(23) V3(24) V4(25) V5(26) V6(27) CS1(11) CS2(12) "
    "CS1-CS2(13) M1(14)";

struct Folder {
    fs::path path;
    // Sum of the electrogram text sizes, from which both folder benchmarks work out their MB/s.
    std::int64_t ecg_bytes = 0;
    std::vector<fs::path> ecg_files;
};

// The generated folders, removed when the benchmark ends.
struct Generated_Folders {
    // A std::map keeps its elements in place when others are added, so the references folder_of
    // hands out stay valid.
    std::map<int, Folder> by_size;
    // The error_code form does not throw on a file system error; an exception leaving a destructor
    // would end the program.
    ~Generated_Folders() {
        std::error_code ignored;
        for (const auto& entry : by_size) fs::remove_all(entry.second.path, ignored);
    }
};

// The export folder of n points, generated once per size.
const Folder& folder_of(int n) {
    // Being static, the folders last until the program exits, so the import and the plain read
    // work on the same files.
    static Generated_Folders generated;
    std::map<int, Folder>& folders = generated.by_size;
    auto it = folders.find(n);
    if (it != folders.end()) return it->second;
    Folder f;
    f.path = fs::temp_directory_path() / ("zentrel_carto_bench_" + std::to_string(n));
    // Clears what an interrupted run may have left under the same name.
    fs::remove_all(f.path);
    fs::create_directories(f.path);

    std::string mesh = "#TriangulatedMeshVersion2.0\n[GeneralAttributes]\nNumVertex = " +
                       std::to_string(GRID * GRID) + "\nNumTriangle = " + std::to_string(2 * (GRID - 1) * (GRID - 1)) +
                       "\n\n[VerticesSection]\n; X Y Z NormalX NormalY NormalZ GroupID\n";
    // Node 205 is in column 5 of row 2 and becomes "205 = 5.5 2.25 1.0 0 0 1 0".
    for (int i = 0; i < GRID * GRID; ++i)
        mesh += std::to_string(i) + " = " + std::to_string(i % GRID) + ".5 " + std::to_string(i / GRID) +
                ".25 1.0 0 0 1 0\n";
    mesh += "\n[TrianglesSection]\n; Vertex0 Vertex1 Vertex2 NormalX NormalY NormalZ GroupID\n";
    int t = 0;
    // Each grid cell gives two triangles, 2 * 99 * 99 = 19,602 in all, as the header says. Cell
    // (0, 0) gives 0 1 100 and 1 101 100, both counter-clockwise, which agrees with the normal 0 0
    // 1.
    for (int y = 0; y + 1 < GRID; ++y)
        for (int x = 0; x + 1 < GRID; ++x) {
            const int a = y * GRID + x;
            mesh += std::to_string(t++) + " = " + std::to_string(a) + " " + std::to_string(a + 1) + " " +
                    std::to_string(a + GRID) + " 0 0 1 0\n";
            mesh += std::to_string(t++) + " = " + std::to_string(a + 1) + " " + std::to_string(a + GRID + 1) + " " +
                    std::to_string(a + GRID) + " 0 0 1 0\n";
        }
    write_file_bytes(f.path / "1-LA.mesh", mesh);

    std::string car = "VERSION_5_0 1-LA\n";
    // The numbers start at 1 and return in the electrogram file names. The field p % 100 - 50 runs
    // from -50 to 49: point 7 gets -43.
    for (int p = 1; p <= n; ++p)
        car += "P 0 " + std::to_string(p) + " 0 1.0 2.0 3.0 0 0 0 1.5 0.5 " + std::to_string(p % 100 - 50) +
               " 100.0 0\n";
    write_file_bytes(f.path / "1-LA_car.txt", car);

    // One fixed seed runs on through the files, so their contents differ from each other but are
    // the same in each run.
    std::uint32_t seed = 12345;
    for (int p = 1; p <= n; ++p) {
        std::string text = "ECG_Export_4.0\nRaw ECG to MV (gain) = 0.003\n"
                           "Unipolar Mapping Channel=20A_1 Bipolar Mapping Channel=20A_1-2 Reference Channel=V1\n";
        text += HEADINGS;
        text += '\n';
        // A value takes at most 6 bytes with its separator, so the 2,500 * 24 values need no more
        // than 360,000 bytes.
        text.reserve(360000);
        for (int r = 0; r < ROWS; ++r) {
            for (int c = 0; c < 24; ++c) {
                seed = seed * 1664525u + 1013904223u;
                // The shift leaves 24 bits, which fit an int without a sign, so the remainder is 0
                // to 10,000 and v is -5,000 to 5,000. A shifted value of 20,007 leaves 5 and gives
                // -4,995.
                const int v = static_cast<int>(seed >> 8) % 10001 - 5000;
                if (c) text += ' ';
                text += std::to_string(v);
            }
            text += '\n';
        }
        const fs::path file = f.path / ("1-LA_P" + std::to_string(p) + "_ECG_Export.txt");
        write_file_bytes(file, text);
        f.ecg_bytes += static_cast<std::int64_t>(text.size());
        f.ecg_files.push_back(file);
    }
    // The folder is entered only after its last file is written, so a failed generation is not
    // taken for a finished one.
    return folders.emplace(n, std::move(f)).first->second;
}

void BM_carto_single_map_import(benchmark::State& state) {
    const Folder& f = folder_of(static_cast<int>(state.range(0)));
    // Built before the loop, so listing the directory is not timed.
    const Folder_Listing listing(f.path);
    Silent_IO_UI ui;
    for (auto _ : state) {
        // A new study per pass keeps maps from piling up; building and freeing it is part of the
        // measured time.
        STUDY_Class study;
        study.Import_Source_Path = f.path.string();
        Data_IO_Class io;
        const std::string status =
            io.import_single_CARTO_map(listing, "1-LA.mesh", listing.names(), study, ui, true, false, false, false, false);
        if (status != IMPORT_COMPLETED) state.SkipWithError(status.c_str());
        benchmark::DoNotOptimize(study.Surfaces.back().Data_Point_Set[0].Data_Points.data());
    }
    // Only the electrogram text is counted, although the time also covers the mesh and the point
    // list.
    state.SetBytesProcessed(state.iterations() * f.ecg_bytes);
    state.counters["ECG_MB"] = static_cast<double>(f.ecg_bytes) / 1e6;
}

void BM_plain_read_of_ECG_files(benchmark::State& state) {
    const Folder& f = folder_of(static_cast<int>(state.range(0)));
    std::vector<char> buffer(1 << 20);
    for (auto _ : state) {
        std::int64_t total = 0;
        for (const fs::path& file : f.ecg_files) {
            std::ifstream in(file, std::ios::binary);
            // The last read of a file comes up short and fails, yet gcount still holds its bytes.
            // They are added before the break; an exact multiple of the buffer ends with a count
            // of 0 instead.
            while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
                total += in.gcount();
                if (!in) break;
            }
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(state.iterations() * f.ecg_bytes);
}

// The point list alone: n rows in the export's layout (27 tab-separated fields, CR LF).
void BM_carto_point_list(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    const fs::path file = fs::temp_directory_path() / ("zentrel_carto_points_bench_" + std::to_string(n) + "_car.txt");
    std::string car = "VERSION_6_0\r\n";
    for (int p = 1; p <= n; ++p) {
        // Appended piece by piece: GCC 12 warns (-Wrestrict) about "literal" + std::string&&.
        car += "P\t0\t";
        car += std::to_string(p);
        car += "\t0\t";
        car += std::to_string(p % 97);
        car += ".25\t-12.5\t3.75\t0.1\t0.2\t0.97\t1.5\t0.5\t";
        car += std::to_string(p % 100 - 50);
        car += "\t100.0\t0";
        // The text so far holds 15 fields, so k = 15 to 26 adds the 12 that bring the row to 27.
        for (int k = 15; k < 27; ++k) {
            car += '\t';
            car += std::to_string(k);
        }
        car += "\r\n";
    }
    write_file_bytes(file, car);
    Silent_IO_UI ui;
    for (auto _ : state) {
        Surface_Class map;
        const std::string status = carto::read_point_list(file, map, ui);
        // Here an empty status means success, unlike the map import, which returns
        // IMPORT_COMPLETED.
        if (!status.empty()) state.SkipWithError(status.c_str());
        benchmark::DoNotOptimize(map.Data_Point_Set[0].Data_Points.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(car.size()));
    std::error_code ignored;
    fs::remove(file, ignored);
}

}  // namespace

BENCHMARK(BM_carto_point_list)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_carto_single_map_import)->Arg(2000)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();
// Same sizes and wall-clock time as the import, so time spent waiting for the disk counts in both
// and the MB/s can be compared.
BENCHMARK(BM_plain_read_of_ECG_files)->Arg(2000)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();
