/*
 * Builds small synthetic mapping-system exports as text in memory and writes them to disk. The CSV
 * builders return rows as strings, made by joining a label and its values with commas, and one
 * writer turns such rows into a file. The XML builders return whole documents. Numeric cells
 * follow simple formulas of their position, so a test can compute the value it expects. The data
 * point builder also hands back, through the layout passed in, the row indices where its blocks
 * begin.
 */
#include "navx_fixtures.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace {

// Values go in unquoted, so a comma inside one would shift the later cells. An empty label still
// takes the first cell: four empty values give ",,,,".
std::string cells(const std::string& label, const std::vector<std::string>& values) {
    std::string line = label;
    for (const std::string& v : values) line += "," + v;
    return line;
}

// Ten significant digits with trailing zeros dropped: 13000.5 stays "13000.5" and 100.0 becomes
// "100".
std::string number(double v) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.10g", v);
    return buffer;
}

}  // namespace

// Block, column and sample can be read back from the value as long as i stays below 2000, where i
// * 0.5 would reach the next column's range. Block 1, column 3, sample 1 gives 13000.5.
double navx_sample_value(int block, int column, int i) { return block * 10000.0 + column * 1000.0 + i * 0.5; }

// Row positions come purely from the order of the pushes, so a row added or removed before the
// filler shifts the header rows after it.
std::vector<std::string> make_navx_dxl_lines(Navx_Dxl_Layout& layout) {
    std::vector<std::string> lines;
    lines.push_back(cells("Export version:", {layout.version}));
    for (int k = 1; k <= 12; ++k) lines.push_back(cells("Info " + std::to_string(k) + ":", {"x"}));
    // The value ends in a space, which a reader has to trim to get "Map A".
    lines.push_back(cells("Map name:", {"Map A "}));
    lines.push_back(cells("Total number of data points (columns):", {"4"}));
    lines.push_back(cells("Sample rate:", {layout.rate}));
    lines.push_back(cells("Exported seconds:", {std::to_string(layout.seconds)}));
    lines.push_back(cells("pt number:", {"11", "12", "13", "14"}));
    lines.push_back(cells("rov trace:", {"rovA", "rovB", "rovC", ".."}));
    lines.push_back(cells("ref trace:", {"refA", "refB", "..", "refD"}));
    lines.push_back(cells("S 1 trace:", {"s1A", "..", "s1C", "s1D"}));
    lines.push_back(cells("S 2 trace:", {"s2A", "s2B", "..", "s2D"}));
    lines.push_back(cells("S 3 trace:", {"s3A", "s3B", "s3C", ".."}));
    // With the next row, rov minus ref is 0.01, 0.02, -0.02 and 0 for columns 1 to 4.
    lines.push_back(cells("ref LAT:", {"0.5", "0.5", "1.0", "0.5"}));
    lines.push_back(cells("rov LAT:", {"0.51", "0.52", "0.98", "0.5"}));
    lines.push_back(cells("peak2peak:", {"1.5", "2.5", "3.5", "4.5"}));
    lines.push_back(cells("peak neg:", {"-1", "-2", "-3", "-4"}));
    lines.push_back(cells("CFE mean:", {"50", "60", "70", "80"}));
    lines.push_back(cells("CFE stddev:", {"5", "6", "7", "8"}));
    lines.push_back(cells("surfPt x:", {"1", "2", "3", "4"}));
    lines.push_back(cells("surfPt y:", {"10", "20", "30", "40"}));
    lines.push_back(cells("surfPt z:", {"100", "200", "300", "400"}));
    lines.push_back(cells("displayed:", {"1", "1", "0", "1"}));
    lines.push_back(cells("utilized:", {"1", "0", "1", "1"}));
    while (lines.size() < 80) lines.push_back(cells("Filler " + std::to_string(lines.size()) + ":", {"0", "0", "0", "0"}));

    const double rate = std::strtod(layout.rate.c_str(), nullptr);
    // The default layout gives 2 * 100 = 200, hence 198 roving samples below. A rate that does not
    // parse gives 0 and a roving block without samples.
    const long s = static_cast<long>(layout.seconds * rate);
    // Appends a label row, count sample rows and the trailing blank rows, and returns the index of
    // the label row, taken before anything is pushed.
    auto block = [&](const std::string& label, int code, long count, int trailing) {
        const std::size_t row = lines.size();
        lines.push_back(cells(label, {"chan", "chan", "chan", "chan"}));
        for (long i = 0; i < count; ++i) {
            std::vector<std::string> v;
            for (int c = 1; c <= 4; ++c) {
                // Two empty cells at the start of the reference block: column 1's first
                // sample (no sample before it) and column 3's second (repeats its first).
                const bool empty = code == 1 && ((i == 0 && c == 1) || (i == 1 && c == 3));
                v.push_back(empty ? std::string() : number(navx_sample_value(code, c, static_cast<int>(i))));
            }
            lines.push_back(cells("", v));
        }
        for (int t = 0; t < trailing; ++t) lines.push_back(cells("", {"", "", "", ""}));
        return row;
    };
    // The calls must run in file order, since each one starts where the last ended. With the
    // defaults the blocks start at rows 80, 280, 383, 486 and 589, and the end row is 692.
    layout.rov_block = block("rov trace:", 0, s > 2 ? s - 2 : 0, 1);
    layout.ref_block = block("ref trace:", 1, 100, 2);
    layout.s1_block = block("spare1 trace:", 2, 100, 2);
    layout.s2_block = block("spare2 trace:", 3, 100, 2);
    layout.s3_block = block("spare3 trace:", 4, 101, 1);
    layout.end_row = lines.size();
    lines.push_back("FFT spectrum is available for FFT maps only");
    lines.push_back("");
    return lines;
}

// Binary mode keeps the CR LF as written; text mode on Windows would turn it into CR CR LF.
void write_navx_lines(const std::filesystem::path& path, const std::vector<std::string>& lines, bool last_line_end) {
    std::ofstream out(path, std::ios::binary);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        out << lines[i];
        if (last_line_end || i + 1 < lines.size()) out << "\r\n";
    }
}

// The body and name are inserted without XML escaping, so they must already be valid markup.
std::string navx_geometry_xml(const std::string& volume_body, const std::string& name) {
    return "<?xml version=\"1.0\"?>\n<DIF><DIFBody><Volumes>\n<Volume name=\"" + name + "\">" + volume_body +
           "</Volume>\n</Volumes></DIFBody></DIF>\n";
}

// Polygon corners count vertices from 1, as "1 3 4" over four vertices shows. The two "LA" volumes
// differ in coordinates and in corner order.
std::string navx_model_groups_xml() {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<DIF>\n<DIFHeader/>\n<DIFBody>\n<Volumes>\n"
           "<Volume name=\"LA\">\n<Vertices number=\"4\">\n0 0 0\n1 0 0\n0 1 0\n0 0 1\n</Vertices>\n"
           "<Polygons number=\"2\">\n1 2 3\n1 3 4\n</Polygons>\n</Volume>\n"
           "<Volume name=\"RA\">\n<Vertices number=\"3\">5 5 5 6 5 5 5 6 5</Vertices>\n"
           "<Polygons number=\"1\">1 2 3</Polygons>\n</Volume>\n"
           "<Volume name=\"LA\">\n<Vertices number=\"3\">9 9 9 8 9 9 9 8 9</Vertices>\n"
           "<Polygons number=\"1\">3 2 1</Polygons>\n</Volume>\n"
           "</Volumes>\n</DIFBody>\n</DIF>\n";
}

std::string navx_landmark_geo_xml() {
    return navx_geometry_xml("<Vertices number=\"3\">7 7 7 8 7 7 7 8 7</Vertices><Polygons number=\"1\">1 2 3</Polygons>",
                             "LA");
}

std::vector<std::string> navx_automark_lines() {
    std::vector<std::string> lines = {"AutoMark Summary List", ""};
    std::vector<std::string> names = {"RF Episode"};
    for (int k = 1; k < 23; ++k) names.push_back("Name" + std::to_string(k));
    lines.push_back(cells(names[0], {names.begin() + 1, names.end()}));
    for (int e = 1; e <= 5; ++e) {
        // Cell c of episode e starts as e * 100 + c, so episode 3 has 307 in cell 7. The
        // assignments below then replace a few cells with padded, fractional, unit-bearing or
        // non-numeric text.
        std::vector<std::string> row;
        for (int c = 0; c < 23; ++c) row.push_back(number(e * 100 + c));
        row[3] = " 65 ";
        row[4] = "66.7";
        if (e == 2) row[5] = "12.5 mV";
        if (e == 4) row[11] = "abc";
        lines.push_back(cells(row[0], {row.begin() + 1, row.end()}));
        // This short row lands at row 5, so episodes 3 to 5 sit at rows 6 to 8.
        if (e == 2) lines.push_back("1,2,3,4,5,6,7,8,9,10");
    }
    return lines;
}

// Data starts at row 5; with n = 0 only the five leading rows remain.
std::vector<std::string> navx_ecg_filtered_lines(int n) {
    std::vector<std::string> lines = {"ECG export", "Date:,today", "Rate:,2034.5"};
    lines.push_back(cells("Number of samples (rows):", {std::to_string(n)}));
    std::vector<std::string> heading;
    for (int c = 1; c < 40; ++c) heading.push_back("h" + std::to_string(c));
    lines.push_back(cells("h0", heading));
    for (int i = 0; i < n; ++i) {
        std::vector<std::string> row;
        for (int c = 1; c < 40; ++c) row.push_back(number(c + i / 10.0));
        lines.push_back(cells(number(i / 10.0), row));
    }
    return lines;
}

void write_navx_folder(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // next one is written.
    std::ofstream(folder / "ModelGroups.xml", std::ios::binary) << navx_model_groups_xml();
    std::ofstream(folder / "DxLandmarkGeo.xml", std::ios::binary) << navx_landmark_geo_xml();
    Navx_Dxl_Layout layout;
    write_navx_lines(folder / "DxL_1.csv", make_navx_dxl_lines(layout));
    write_navx_lines(folder / "AutoMarkSummaryList.csv", navx_automark_lines(), false);
}
