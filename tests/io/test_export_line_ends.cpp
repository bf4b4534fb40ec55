// The project's export fixture folders (CARTO, NavX DxL, Acutus AqTrack and dipole density)
// imported with the line ends of every text file rewritten in each form exports take: LF,
// CR LF, CR alone and CR CR LF (a CR LF file converted to CR LF once more). Each form must
// import exactly what the CR LF form imports, with the same progress lines and messages.

#include "io/data_io.h"
#include "io/import_support.h"
#include "model/record_stream.h"
#include "support/acutus_folder_builder.h"
#include "support/carto_folder_builder.h"
#include "support/navx_fixtures.h"
#include "support/scripted_user_interaction.h"
#include "support/test_paths.h"
#include "surface/study.h"
#include "surface/surface.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Rewrites every file below folder with its line ends as eol.
void rewrite_line_ends(const fs::path& folder, const std::string& eol) {
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            write_file_bytes(entry.path(), text_with_line_ends(read_file_bytes(entry.path()), eol));
}

// What an import gave: its statuses, every map as its file record, the study's strings,
// and the transcript of what it showed, the folder's path written as <folder>.
struct Import_Result {
    std::vector<std::string> statuses;
    std::vector<std::string> maps;
    std::string study_strings;
    std::vector<std::string> shown;
};

std::string with_folder_named(std::string text, const std::string& folder) {
    for (std::size_t at = text.find(folder); at != std::string::npos; at = text.find(folder, at))
        text.replace(at, folder.size(), "<folder>");
    return text;
}

Import_Result result_of(const STUDY_Class& study, const Scripted_User_Interaction& ui,
                        std::vector<std::string> statuses, const fs::path& folder) {
    Import_Result r;
    r.statuses = std::move(statuses);
    for (const Surface_Class& map : study.Surfaces) {
        std::ostringstream out;
        Record_Output record(out);
        EXPECT_EQ(map.save_object_to_stream(record, nullptr), 1);
        r.maps.push_back(out.str());
    }
    r.study_strings = with_folder_named(study.Import_Source_Path + "|" + study.Study_File_Name, folder.string());
    for (const std::string& line : ui.transcript()) r.shown.push_back(with_folder_named(line, folder.string()));
    return r;
}

// The CARTO base folder, every map with its electrograms, ECG leads, ablation sites and
// pace-mapping export.
Import_Result import_carto_fixture(const fs::path& folder, const std::string& eol) {
    carto_fixture::build_base_folder(folder);
    rewrite_line_ends(folder, eol);
    Scripted_User_Interaction ui;
    ui.allow_unexpected_messages();
    Data_IO_Class io;
    io.Data_Folder_Path = folder.string();
    io.Help_Page_Address = "file:///zentrel/help.html";
    STUDY_Class study;
    const std::string status =
        io.import_CARTO_folder(Folder_Listing(folder), study, ui, true, true, false, true, false, false);
    return result_of(study, ui, {status}, folder);
}

// The NavX DxL folder, its first volume chosen.
Import_Result import_navx_fixture(const fs::path& folder, const std::string& eol) {
    write_navx_folder(folder);
    rewrite_line_ends(folder, eol);
    Scripted_User_Interaction ui;
    ui.allow_unexpected_messages();
    ui.expect_select("Select geometry to load", 0);
    Data_IO_Class io;
    io.Data_Folder_Path = folder.string();
    STUDY_Class study;
    const std::string status = io.import_NavX_DxL_folder(Folder_Listing(folder), study, ui, false);
    return result_of(study, ui, {status}, folder);
}

// The AqTrack acceptance folder into a new map, then the dipole density folder (its
// geometry and Dipoles.csv, downsampled) into the same study.
Import_Result import_acutus_fixture(const fs::path& folder, const std::string& eol) {
    namespace fx = acutus_fixture;
    fx::write_files(folder / "aqtrack", fx::aqtrack_files());
    fx::write_files(folder / "dipoles", fx::dipole_files());
    rewrite_line_ends(folder, eol);
    Scripted_User_Interaction ui;
    ui.allow_unexpected_messages();
    STUDY_Class study;
    study.add_empty_surface("AqTrack");
    study.Current_Surface = 0;
    Data_IO_Class io;
    Folder_Listing listing;
    const std::string aqtrack =
        io.import_aqtrack_export_folder(study, (folder / "aqtrack").string(), false, ui, listing, false, true);
    const bool dipoles = io.import_DD_export_folder(study, (folder / "dipoles").string(), true, true, listing, ui);
    return result_of(study, ui, {aqtrack, dipoles ? "dipoles read" : "dipoles not read"}, folder);
}

}  // namespace

TEST(IoCore, FixtureFoldersImportAlikeUnderEveryLineEnd) {
    const struct {
        const char* name;
        std::function<Import_Result(const fs::path&, const std::string&)> import;
    } fixtures[] = {{"CARTO", import_carto_fixture}, {"NavX DxL", import_navx_fixture}, {"Acutus", import_acutus_fixture}};
    const struct {
        const char* name;
        const char* eol;
    } forms[] = {{"LF", "\n"}, {"CR alone", "\r"}, {"CR CR LF", "\r\r\n"}};
    for (const auto& fixture : fixtures) {
        SCOPED_TRACE(fixture.name);
        Temp_Folder crlf_temp;
        const Import_Result crlf = fixture.import(crlf_temp / "case", "\r\n");
        ASSERT_FALSE(crlf.maps.empty());
        for (const std::string& status : crlf.statuses) EXPECT_TRUE(status == "Import completed" || status == "dipoles read");
        for (const auto& form : forms) {
            SCOPED_TRACE(form.name);
            Temp_Folder temp;
            const Import_Result r = fixture.import(temp / "case", form.eol);
            EXPECT_EQ(r.statuses, crlf.statuses);
            EXPECT_EQ(r.study_strings, crlf.study_strings);
            EXPECT_EQ(r.shown, crlf.shown);
            ASSERT_EQ(r.maps.size(), crlf.maps.size());
            for (std::size_t m = 0; m < r.maps.size(); ++m) EXPECT_TRUE(r.maps[m] == crlf.maps[m]) << "map " << m;
        }
    }
}
