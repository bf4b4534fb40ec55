#include "numerics/vf_mesh_text.h"

#include "numerics/conversions.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <fstream>
#include <istream>
#include <ostream>
#include <string_view>

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// Splits off the next blank-separated field; empty at the end of the line.
std::string_view next_field(std::string_view& rest) {
    std::size_t b = 0;
    while (b < rest.size() && is_blank(rest[b])) ++b;
    std::size_t e = b;
    while (e < rest.size() && !is_blank(rest[e])) ++e;
    const std::string_view field = rest.substr(b, e - b);
    rest.remove_prefix(e);
    return field;
}

// A leading '+' is accepted as the C library's readers do; from_chars does not take it.
std::string_view drop_plus(std::string_view f) {
    if (f.size() > 1 && f[0] == '+' && f[1] != '-' && f[1] != '+') f.remove_prefix(1);
    return f;
}

bool field_to_double(std::string_view f, double& v) {
    f = drop_plus(f);
    if (f.empty()) return false;
    const auto [ptr, ec] = std::from_chars(f.data(), f.data() + f.size(), v);
    if (ptr != f.data() + f.size()) return false;
    if (ec == std::errc::result_out_of_range) {
        // Overflow reads as an infinity of the right sign, underflow as zero.
        v = strtod_c(std::string(f).c_str());
        return true;
    }
    return ec == std::errc();
}

// A 1-based index as 0-based; -1 for any integer outside 1..INT_MAX (never a node).
bool field_to_index(std::string_view f, int& index) {
    f = drop_plus(f);
    if (f.empty()) return false;
    long long v = 0;
    const auto [ptr, ec] = std::from_chars(f.data(), f.data() + f.size(), v);
    if (ptr != f.data() + f.size()) return false;
    if (ec == std::errc::result_out_of_range) {
        index = -1;
        return true;
    }
    if (ec != std::errc()) return false;
    index = (v >= 1 && v <= INT_MAX) ? static_cast<int>(v - 1) : -1;
    return true;
}

// Keyword "v" or "f" at the start of the line, followed by a blank.
bool starts_with_keyword(std::string_view line, char keyword) {
    return line.size() >= 2 && line[0] == keyword && is_blank(line[1]);
}

struct Line_Parser {
    VF_Read_Result& r;
    std::size_t line_number = 0;
    std::vector<std::size_t> triangle_lines;  // line of each triangle read, for the range check

    void parse(std::string_view line) {
        std::string_view rest = line.substr(line.empty() ? 0 : 1);
        if (starts_with_keyword(line, 'v')) {
            std::array<double, 3> p{};
            for (double& c : p)
                if (!field_to_double(next_field(rest), c)) return other();
            if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) {
                if (r.non_finite_nodes++ == 0) r.first_non_finite_line = line_number;
            }
            r.mesh.nodes.push_back(p);
            return;
        }
        if (starts_with_keyword(line, 'f')) {
            std::array<int, 3> t{};
            for (int& i : t)
                if (!field_to_index(next_field(rest), i)) return other();
            r.mesh.triangles.push_back(t);
            triangle_lines.push_back(line_number);
            return;
        }
        other();
    }
    void other() { ++r.lines_other; }

    // Triangles are checked against every node of the text, so their order in it does not matter.
    void drop_out_of_range_triangles() {
        const long long n = static_cast<long long>(r.mesh.nodes.size());
        std::size_t kept = 0;
        for (std::size_t k = 0; k < r.mesh.triangles.size(); ++k) {
            const auto& t = r.mesh.triangles[k];
            const bool inside = t[0] >= 0 && t[0] < n && t[1] >= 0 && t[1] < n && t[2] >= 0 && t[2] < n;
            if (!inside) {
                if (r.triangles_out_of_range++ == 0) r.first_out_of_range_line = triangle_lines[k];
                continue;
            }
            r.mesh.triangles[kept++] = t;
        }
        r.mesh.triangles.resize(kept);
    }
};

}  // namespace

VF_Read_Result read_vf_mesh(std::istream& in) {
    VF_Read_Result r;
    Line_Parser parser{r, 0, {}};

    // The line is kept only up to one character past the limit (room for a CR before
    // the LF); anything longer marks the line as too long without being stored.
    std::string line;
    line.reserve(VF_Max_Line_Length + 2);
    bool overflow = false;
    bool pending = false;  // characters seen since the last line feed
    auto finish_line = [&] {
        ++parser.line_number;
        if (!overflow && !line.empty() && line.back() == '\r') line.pop_back();
        if (overflow || line.size() > VF_Max_Line_Length) ++r.lines_too_long;
        else parser.parse(line);
        line.clear();
        overflow = false;
        pending = false;
    };

    char buffer[1 << 16];
    while (in) {
        in.read(buffer, sizeof buffer);
        const std::streamsize got = in.gcount();
        for (std::streamsize k = 0; k < got; ++k) {
            const char c = buffer[k];
            if (c == '\n') {
                finish_line();
                continue;
            }
            pending = true;
            if (overflow) continue;
            if (line.size() > VF_Max_Line_Length) overflow = true;
            else line.push_back(c);
        }
    }
    if (pending) finish_line();
    r.read_ok = !in.bad();
    parser.drop_out_of_range_triangles();
    return r;
}

VF_Read_Result read_vf_mesh_file(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in.is_open()) {
        VF_Read_Result r;
        r.opened = false;
        r.read_ok = false;
        return r;
    }
    return read_vf_mesh(in);
}

namespace {

void append_coordinate(std::string& s, double x, VF_Coordinates coordinates) {
    std::string text = format_double(x, 6);
    if (coordinates == VF_Coordinates::Six_Digits_Or_Exact && std::isfinite(x)) {
        double back = 0;
        const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), back);
        if (ec != std::errc() || ptr != text.data() + text.size() || back != x) text = format_double(x, 17);
    }
    s += text;
}

}  // namespace

std::string vf_node_line(double x, double y, double z, VF_Coordinates coordinates) {
    std::string s = "v ";
    append_coordinate(s, x, coordinates);
    s += ' ';
    append_coordinate(s, y, coordinates);
    s += ' ';
    append_coordinate(s, z, coordinates);
    s += " \n";
    return s;
}

std::string vf_triangle_line(int a, int b, int c) {
    // Written through long long so that the largest index cannot overflow when counted from 1.
    std::string s = "f ";
    s += std::to_string(static_cast<long long>(a) + 1);
    s += ' ';
    s += std::to_string(static_cast<long long>(b) + 1);
    s += ' ';
    s += std::to_string(static_cast<long long>(c) + 1);
    s += " \n";
    return s;
}

bool write_vf_mesh(std::ostream& out, const VF_Mesh& mesh, VF_Coordinates coordinates) {
    for (const auto& p : mesh.nodes) {
        if (!out) return false;
        out << vf_node_line(p[0], p[1], p[2], coordinates);
    }
    for (const auto& t : mesh.triangles) {
        if (!out) return false;
        out << vf_triangle_line(t[0], t[1], t[2]);
    }
    return static_cast<bool>(out);
}
