// Speed of the data point set operations that run over whole maps.

#include "model/data_point_set.h"
#include "model/segments_list.h"
#include "model/value_description.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cmath>
#include <random>
#include <sstream>

namespace {

// An input stream over bytes already in memory (no copy), seekable so the record
// input can tell the bytes left.
class Memory_Buffer : public std::streambuf {
public:
    // The buffer keeps pointers into the string and no copy, so the string must outlive it and
    // stay unchanged while it is read. The const_cast is needed because setg takes non-const
    // pointers.
    explicit Memory_Buffer(const std::string& bytes) {
        char* p = const_cast<char*>(bytes.data());
        setg(p, p, p + bytes.size());
    }

protected:
    pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode) override {
        char* target = (dir == std::ios_base::beg ? eback() : dir == std::ios_base::cur ? gptr() : egptr()) + off;
        // A target equal to egptr is allowed, since it is the end of the data. Anything beyond
        // returns -1, the stream library's sign of failure, and leaves the read position where it
        // was.
        if (target < eback() || target > egptr()) return pos_type(off_type(-1));
        setg(eback(), target, egptr());
        return pos_type(target - eback());
    }
    pos_type seekpos(pos_type pos, std::ios_base::openmode mode) override {
        return seekoff(off_type(pos), std::ios_base::beg, mode);
    }
};

// n points spread evenly on a sphere of the given radius (Fibonacci lattice).
Data_Point_Set_Class sphere_set(int n, double radius) {
    Data_Point_Set_Class s;
    s.Data_Points.resize(static_cast<std::size_t>(n));
    const double golden = M_PI * (3.0 - std::sqrt(5.0));
    for (int i = 0; i < n; ++i) {
        // Equal steps in y cut the sphere into bands of equal area. The half step keeps the points
        // off the poles: for n = 10,000, y runs from 0.9999 down to -0.9999, so the root below
        // never gets a negative number.
        const double y = 1.0 - 2.0 * (i + 0.5) / n;
        const double r = std::sqrt(1.0 - y * y);
        s.Data_Points[static_cast<std::size_t>(i)].Position = {radius * r * std::cos(golden * i), radius * y,
                                                               radius * r * std::sin(golden * i)};
    }
    return s;
}

void BM_Neighbours(benchmark::State& state) {
    // Each point has about 4 x pi x 1600 / 10,000 = 2 units of area, and a distance of 5 covers
    // about pi x 25 = 79, so roughly 39 other points lie that near.
    Data_Point_Set_Class s = sphere_set(10000, 40.0);
    for (auto _ : state) {
        s.calculate_neighboring_data_points(5.0);
        benchmark::DoNotOptimize(s.Data_Points[0].Neighbouring_Data_Points.data());
    }
}
BENCHMARK(BM_Neighbours)->Unit(benchmark::kMillisecond);

void BM_DeleteByThreshold(benchmark::State& state) {
    Value_Description_Class kind;
    kind.Name = "V";
    const std::vector<Value_Description_Class> table = {kind};
    Data_Point_Set_Class s;
    s.Data_Points.resize(5000);
    for (std::size_t i = 0; i < s.Data_Points.size(); ++i) {
        // The values alternate between 0 and 1, so the threshold of 0.5 parts the 5,000 points
        // into halves of 2,500.
        s.Data_Points[i].Values = {static_cast<double>(i % 2)};
        s.Data_Points[i].Roving_Signal.Samples.assign(2500, 0.5);
    }
    for (auto _ : state) {
        const int moved = s.delete_data_points_with_value_lower_than("V", 0.5, table);
        benchmark::DoNotOptimize(moved);
        // The removed points must be back before the next iteration, or it would have nothing to
        // remove. The clock stops because only the removal is measured.
        state.PauseTiming();
        s.restore_removed_data_points();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DeleteByThreshold)->Unit(benchmark::kMillisecond);

void BM_InstantaneousAFCLSweep(benchmark::State& state) {
    Data_Point_Set_Class s;
    s.Data_Points.resize(2500);
    std::mt19937 rng(1);
    std::uniform_int_distribution<int> gap(120, 240), segment(1, 66);
    Segments_List_Class list;
    list.Segments.clear();
    for (int id = 1; id <= 66; ++id) {
        Segment seg;
        seg.Id = id;
        list.Segments.push_back(seg);
    }
    for (Data_Point& p : s.Data_Points) {
        auto& a = p.Roving_Signal.Local_Activations.Activations;
        a.resize(200);
        int at = 0;
        // The gap is added first and the sum then stored, so the indexes rise strictly and the
        // first is at least 120. With a mean gap of 180 the last of the 200 lies near 36,000.
        for (auto& x : a) x.Sample_Index = at += gap(rng);
        p.Segment_Id = segment(rng);
    }
    const std::vector<bool> mask(66, true);
    for (auto _ : state) {
        const std::vector<double> global = s.get_global_instantaneous_AFCL_series(0, 5, 6000, 1000);
        const auto regional = s.get_regional_instantaneous_AFCL_series(0, 5, 6000, mask, &list, 1000);
        benchmark::DoNotOptimize(global.data());
        benchmark::DoNotOptimize(regional.data());
    }
}
BENCHMARK(BM_InstantaneousAFCLSweep)->Unit(benchmark::kMillisecond);

void BM_DataPointSetRead(benchmark::State& state) {
    Data_Point_Set_Class s;
    s.Data_Points.resize(2000);
    for (Data_Point& p : s.Data_Points) {
        p.Roving_Signal.Samples.assign(2500, 0.25);
        p.Reference_Signal.Samples.assign(2500, 0.5);
        p.ECG_Signal.Samples.assign(2500, 0.75);
        p.Roving_Signal.Phase_Samples.assign(2500, 1.0);
    }
    std::ostringstream out;
    s.save_object_to_stream(&out);
    const std::string bytes = out.str();
    state.counters["MB"] = static_cast<double>(bytes.size()) / 1e6;
    // The machine's page faults are not what is measured: keep freed memory in the
    // process between iterations.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    // The trim threshold concerns only the top of the heap. A block with a mapping of its own goes
    // back to the kernel as soon as it is freed, hence this second setting.
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    {
        // One untimed read touches the memory first. Its set is destroyed at the end of the block,
        // before the timed reads begin.
        Memory_Buffer warm_up(bytes);
        std::istream in(&warm_up);
        Data_Point_Set_Class r;
        r.load_object_from_stream(&in);
    }
    for (auto _ : state) {
        Memory_Buffer buffer(bytes);
        std::istream in(&buffer);
        Data_Point_Set_Class r;
        r.load_object_from_stream(&in);
        benchmark::DoNotOptimize(r.Data_Points.data());
    }
}
BENCHMARK(BM_DataPointSetRead)->Unit(benchmark::kMillisecond);

}  // namespace
