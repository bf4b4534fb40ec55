// The 0/1 sequence files of the transfer-entropy inspection tool: the input is file A up
// to its first '#' and file B after it (B = A without one), both read and passed to the
// library's transfer entropy with the delay 1 + selector modulo 4, as the tool does.

#include "fuzz/fuzz_support.h"
#include "io/te_sequence_file.h"
#include "numerics/numerical_library.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Selected_Input input = select_input(data, size);
    const std::uint8_t* const end = input.data + input.size;
    const std::uint8_t* const split = std::find(input.data, end, static_cast<std::uint8_t>('#'));
    const auto a_path = write_fuzz_file("A_01.csv", input.data, static_cast<std::size_t>(split - input.data));
    const auto b_path = split == end ? a_path
                                     : write_fuzz_file("B_01.csv", split + 1, static_cast<std::size_t>(end - split - 1));
    const TE_Sequence_Read a = read_te_sequence_file(a_path);
    const TE_Sequence_Read b = read_te_sequence_file(b_path);
    if (!a.Readable || !b.Readable) return 0;
    Tamrel_Numerical_Library library;
    double out[4] = {};
    library.get_Transfer_Entropy(a.Values, b.Values, &out[0], &out[1], &out[2], &out[3], 1 + input.selector % 4);
    te_results_text(out[0], out[1], out[2], out[3]);
    return 0;
}
