// Reading mesh node records from memory: AcQMap-sized nodes with four 10,000-byte
// pattern flag lists and a 2 x 40 value table each (about 200 MB for 5,000 nodes).

#include "model/geometry_vertex.h"
#include "model/record_stream.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace {

// An input stream buffer over bytes held elsewhere (no copy), seekable like a file.
class Memory_Buffer : public std::streambuf {
public:
    Memory_Buffer(const char* data, std::size_t size) {
        char* p = const_cast<char*>(data);
        setg(p, p, p + size);
    }

protected:
    pos_type seekoff(off_type off, std::ios::seekdir dir, std::ios::openmode) override {
        char* target = dir == std::ios::beg ? eback() + off : dir == std::ios::cur ? gptr() + off : egptr() + off;
        if (target < eback() || target > egptr()) return pos_type(off_type(-1));
        setg(eback(), target, egptr());
        return pos_type(target - eback());
    }
    pos_type seekpos(pos_type pos, std::ios::openmode which) override {
        return seekoff(off_type(pos), std::ios::beg, which);
    }
};

constexpr int Nodes = 5000;

// The process keeps freed heap memory, so repetitions measure the reading and not the
// kernel's first touch of 200 MB of fresh pages (very costly on virtual machines).
const bool Heap_Kept = [] {
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    return true;
}();

const std::string& node_file() {
    static const std::string bytes = [] {
        Geometry_Vertex n;
        for (auto* flags : {&n.Focal_Flags, &n.LIA_Flags, &n.LRA_Flags, &n.Extra_Flags}) {
            flags->resize(10000);
            for (std::size_t i = 0; i < flags->size(); ++i) (*flags)[i] = static_cast<std::uint8_t>(i % 3 == 0);
        }
        for (int set = 0; set < 2; ++set)
            for (int kind = 0; kind < 40; ++kind) n.set_value(set, kind, set * 100.0 + kind);
        n.Neighbour_Nodes = {1, 2, 3, 4, 5, 6};
        n.Neighbour_Triangles = {1, 2, 3, 4, 5, 6};
        std::ostringstream one;
        n.save_object_to_stream(&one);
        const std::string record = one.str();
        std::string all;
        all.reserve(record.size() * Nodes);
        for (int i = 0; i < Nodes; ++i) all += record;
        return all;
    }();
    return bytes;
}

// Reads every node record of bytes into a fresh vector; false on damage.
bool read_nodes(const std::string& bytes) {
    Memory_Buffer buffer(bytes.data(), bytes.size());
    std::istream in(&buffer);
    Record_Input records(in);
    std::vector<Geometry_Vertex> nodes(Nodes);
    for (auto& node : nodes) node.load_object_from_stream(records);
    benchmark::DoNotOptimize(nodes.data());
    benchmark::ClobberMemory();
    return !records.damaged();
}

void BM_NodeRecordsRead(benchmark::State& state) {
    const std::string& bytes = node_file();
    read_nodes(bytes);  // untimed: the heap gets its pages once
    for (auto _ : state) {
        if (!read_nodes(bytes)) state.SkipWithError("damaged input");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
}

}  // namespace

BENCHMARK(BM_NodeRecordsRead)->Unit(benchmark::kMillisecond);
