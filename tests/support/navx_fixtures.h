#pragma once
// Synthetic NavX DxL export files for the importer tests, written into a folder.

#include <filesystem>
#include <string>
#include <vector>

// A DxL data point file of 4 columns: column 1 kept (rov - ref = 10 ms), column 2
// "utilized:" 0, column 3 kept with ref trace "..", column 4 rov trace "..".
// Rows: version row 0, set name row 13, header rows 14-33, filler to row 79, then the
// roving block (row 80, S - 2 samples), the reference, spare 1, spare 2 and spare 3
// blocks (100, 100, 100 and 101 samples) and the end row.
struct Navx_Dxl_Layout {
    std::string version = "Rev 5.0";
    std::string rate = "100";
    int seconds = 2;
    // Filled by make_navx_dxl_lines: row indices of the block rows and the end row.
    std::size_t rov_block = 0, ref_block = 0, s1_block = 0, s2_block = 0, s3_block = 0, end_row = 0;
};

// Sample i (from 0) of column c (from 1) of the block with code b (0 roving .. 4 spare 3).
// The reference block's cells (0, 1) and (1, 3) are empty in the file.
double navx_sample_value(int block, int column, int i);

std::vector<std::string> make_navx_dxl_lines(Navx_Dxl_Layout& layout);
// Lines joined with CR LF (a CR LF after the last one too).
void write_navx_lines(const std::filesystem::path& path, const std::vector<std::string>& lines,
                      bool last_line_end = true);

// ModelGroups.xml: "LA" (4 vertices, 2 polygons), "RA" (3, 1), a second "LA" (3, 1).
std::string navx_model_groups_xml();
// DxLandmarkGeo.xml: one "LA" of 3 vertices and 1 polygon.
std::string navx_landmark_geo_xml();
// A document with one volume "V" of the given Vertices and Polygons elements.
std::string navx_geometry_xml(const std::string& volume_body, const std::string& name = "V");

// AutoMarkSummaryList.csv lines: title, blank, the 23-name heading (row 2), episodes
// 1-5 with a 10-cell row between episodes 2 and 3.
std::vector<std::string> navx_automark_lines();

// ECG_FILTERED.csv lines: 3 preamble rows, the label row of n, a heading row and n rows
// of 40 cells, cell (i, c) = c + i / 10.
std::vector<std::string> navx_ecg_filtered_lines(int n = 5);

// The whole export folder: ModelGroups.xml, DxLandmarkGeo.xml, DxL_1.csv,
// AutoMarkSummaryList.csv.
void write_navx_folder(const std::filesystem::path& folder);
