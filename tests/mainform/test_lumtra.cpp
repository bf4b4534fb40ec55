// The "LUMTRA" menu: the options form, removal and restoring of low-voltage points, the
// map recalculation, the elevated geometry files and the import through the outside
// Rhythmia converter (stand-in shell scripts).

#include <QCheckBox>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "io/data_io.h"
#include "numerics/conversions.h"
#include "main_window_fixture.h"
#include "support/fake_program.h"
#include "support/rhythmia_v8_writer.h"
#include "ui/forms/common_forms.h"
#include "ui/forms/form_widgets.h"
#include "ui/forms/lumtra_options_form.h"
#include "workflows/study_steps.h"

namespace fs = std::filesystem;
using Answer = User_Interaction::Answer;

namespace {

// These texts are compared with what the program asks and reports, so a change of wording in the
// program has to be repeated here. Each scripted answer below is given for one of these prompts.
constexpr const char* RECALCULATE = "Recalculate microfractionation and dispersion maps?";
constexpr const char* LOW_VOLTAGE = "Low voltage threshold (+- deviation from baseline) [mV]";
constexpr const char* MAPS_DONE = "Calculating maps completed.";
constexpr const char* MICRO_PERCENT = "Percentile threshold level for microfractionation: (90th percentile by default)";
constexpr const char* DISPERSION_PERCENT = "Percentile threshold level for dispersion: (90th percentile by default)";
constexpr const char* FILES_DONE = "vtk files created - in the same folder as data files were imported/loaded from";
constexpr const char* SAVE_BEFORE_CLOSING = "Save current study workspace before closing?";
// Appended to the whole export file name, extension included: "case.mat" gives
// "case.matA.intermediate_file_for_Zentrel.txt".
constexpr const char* INTERMEDIATE_SUFFIX = "A.intermediate_file_for_Zentrel.txt";

// Returns the window's own form by reference, not a copy. Tests type into its fields before a menu
// command and read them back afterwards, which works because the command uses the same instance.
DUDOROR_Eredero_Vire& options_form(TMain_Application_Window& window) {
    return window.Windows->Forms().LUMTRA_Options_Form();
}

// Imports the version-8 fixture (deflections every cycle_ms) as the study's only map,
// initialised as an import leaves it.
void load_fixture_map(TMain_Application_Window& window, Scripted_User_Interaction& ui, const fs::path& folder,
                      double cycle_ms = 180.0) {
    write_file_bytes(folder / "fixture.txt", rhythmia_v8_file_text(cycle_ms));
    // A failed ASSERT returns from this helper alone, and the calling test carries on. It also
    // needs a function returning void, so the helper cannot hand back the map; tests fetch it
    // through window.current_map().
    ASSERT_EQ(window.Data_IO.import_rhythmia_file(folder.string(), "fixture.txt", *window.STUDY, ui, false),
              IMPORT_COMPLETED);
    // The map has to be current before the initialisation below, which is the order an import by
    // menu leaves behind for the commands under test.
    window.STUDY->Current_Surface = 0;
    post_import_initialization(window.workbench(), 0, false);
}

// A tetrahedron off the origin with one point per node in set "LA_set"; roving signals
// from `signal` (by point index), normals and areas computed, the map current.
Surface_Class tetrahedron_map(const std::function<std::vector<double>(int)>& signal = {}) {
    Surface_Class map;
    // One right-angled corner at (5,5,5) with three edges of 40 along the axes. Being off the
    // origin matters: centring must really move the nodes, or the tests of restoring and of the
    // centring offset would pass without showing anything.
    const std::array<std::array<double, 3>, 4> corners = {{{5, 5, 5}, {45, 5, 5}, {5, 45, 5}, {5, 5, 45}}};
    for (const auto& c : corners) {
        Geometry_Vertex node;
        node.Position = c;
        // Original_Position is what a restore goes back to. Left unset, every restored node would
        // fall on the default position instead of its corner.
        node.Original_Position = c;
        map.Surface_Node_Set.push_back(node);
    }
    // Each triangle is listed counter-clockwise as seen from outside. For {0, 2, 1} the edges from
    // node 0 run along +y and +x, and their cross product points along -z, away from the body.
    // Swapping two indices would turn that face inwards, and elevations follow the normals.
    for (const std::array<int, 3>& t : std::vector<std::array<int, 3>>{{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}}) {
        Geometry_Triangle triangle;
        triangle.Nodes = {t[0], t[1], t[2]};
        map.Triangles_Set.push_back(triangle);
    }
    // Neighbours are worked out from the node and triangle lists, so both must be complete by now.
    // A node or triangle added later would be missing from them.
    map.find_neig_nodes_and_neig_triangles();
    Data_Point_Set_Class set;
    // The name ends up in the names of the elevated geometry files and in the messages of the
    // import, so several expected texts below depend on it.
    set.Name = "LA_set";
    for (int i = 0; i < 4; ++i) {
        Data_Point point;
        // Identifiers start at 1 while indices start at 0: the point a signal function knows as 2
        // is reported as identifier 3.
        point.Identifier = i + 1;
        point.Position = corners[static_cast<std::size_t>(i)];
        point.Original_Position = point.Position;
        point.Roving_Signal.Time_Step = RHYTHMIA_V8_TIME_STEP_MS;
        // An empty std::function tests false, so a map made without an argument has points whose
        // samples were not filled in. That is enough for tests of geometry, restoring and storage.
        if (signal) point.Roving_Signal.Samples = signal(i);
        set.Data_Points.push_back(point);
    }
    map.Data_Point_Set.push_back(set);
    map.Current_Data_Points_Set_Ptr = 0;
    map.Current_Data_Point_Ptr = 0;
    map.calculate_normals();
    map.calculate_areas_of_triangles();
    return map;
}

// The map becomes the study's only one, current; relinked (values interpolated) unless the
// node values must stay as set.
void use_as_study(TMain_Application_Window& window, Surface_Class map, bool relink = true) {
    // Clearing the list destroys the earlier maps, so a reference taken from window.current_map()
    // before this call must not be used after it. The study's paths, file name and module settings
    // are left as they were.
    window.STUDY->Surfaces.clear();
    window.STUDY->Surfaces.push_back(std::move(map));
    window.STUDY->Current_Surface = 0;
    // Relinking interpolates the values of the data points onto the nodes and would replace node
    // values set by hand. Maps from valued_map are therefore passed with relink false.
    if (relink) window.calculate_closest_nodes_and_data_points_pointers();
    // A disabled QAction ignores trigger(), so the menu has to follow the new study before a test
    // fires a command.
    window.update_controls_state();
}

}  // namespace

//==== Low-voltage module ====================================================================

class LowVoltageModule : public Started_Program_Test {
protected:
    Computational_Module_Class& settings() { return window.STUDY->Computational_Module; }
    void expect_settings(int window_ms, double threshold, double percentile) {
        EXPECT_EQ(settings().Dispersion_Window_ms, window_ms);
        EXPECT_DOUBLE_EQ(settings().Dispersion_Voltage_Threshold_mV, threshold);
        EXPECT_DOUBLE_EQ(settings().Microfractionation_Percentile, percentile);
    }
    // The options form answered with the three texts and closed with `result`.
    void expect_options(const std::string& window_text, const std::string& threshold, const std::string& percentile,
                        Modal_Result result, std::array<std::string, 3>* shown = nullptr) {
        // The handler runs later, when the command opens the form. The texts are captured by copy
        // and outlive this call, but `shown` is captured as a pointer, so the array behind it must
        // still exist at the trigger. The cast relies on the dialog name belonging to this form.
        ui.expect_dialog("LUMTRA_Options_Form", [=](QDialog& dialog) {
            auto& form = static_cast<DUDOROR_Eredero_Vire&>(dialog);
            // Read before the new texts go in, so that `shown` holds what the form displayed on
            // opening.
            if (shown) *shown = {form.D_WL_Edit->text().toStdString(), form.D_Th_Edit->text().toStdString(),
                                 form.Perc_Th_Edit->text().toStdString()};
            form.D_WL_Edit->setText(QString::fromStdString(window_text));
            form.D_Th_Edit->setText(QString::fromStdString(threshold));
            form.Perc_Th_Edit->setText(QString::fromStdString(percentile));
            return result;
        });
    }
};

TEST_F(LowVoltageModule, OptionsFormShowsAndStoresTheSettings) {
    std::array<std::string, 3> shown;
    // "20.7" is typed for a window length kept in whole milliseconds: the fraction is cut off and
    // 20 is stored, not 21. The other two settings keep their fractions, as 0.1 shows.
    expect_options("20.7", "0.1", "95", Modal_Result::OK, &shown);
    ui.expect_question(RECALCULATE, Answer::No);
    window.action("N55")->trigger();
    ui.verify();
    EXPECT_EQ(shown, (std::array<std::string, 3>{"15", "0.05", "90"}));
    expect_settings(20, 0.1, 95);

    // Yes recalculates the maps of the current set.
    load_fixture_map(window, ui, tmp.path());
    expect_options("15", "0.05", "90", Modal_Result::OK, &shown);
    ui.expect_question(RECALCULATE, Answer::Yes).expect_message(MAPS_DONE);
    window.action("N55")->trigger();
    ui.verify();
    // The second opening shows the stored values, so the window length comes back as "20" and not
    // as the "20.7" that was typed.
    EXPECT_EQ(shown, (std::array<std::string, 3>{"20", "0.1", "95"}));
    EXPECT_TRUE(window.current_map()->Values_List.is_value_present("Electric_dispersion"));
    expect_settings(15, 0.05, 90);
}

TEST_F(LowVoltageModule, CancelOrATextThatIsNoNumberStoresNothing) {
    // No question about recalculating is scripted here, since a cancelled form must end the
    // command at once.
    expect_options("20", "0.1", "95", Modal_Result::Cancel);
    window.action("N55")->trigger();
    ui.verify();
    expect_settings(15, 0.05, 90);

    // The bad text moves from the first field to the last. In the third row 20 and 0.1 are valid,
    // yet the settings must still be 15 and 0.05 afterwards: all three texts have to be converted
    // before the first one is stored.
    const std::array<std::array<const char*, 3>, 3> bad = {{{"abc", "0.1", "95"}, {"20", "abc", "95"}, {"20", "0.1", "abc"}}};
    for (const auto& texts : bad) {
        expect_options(texts[0], texts[1], texts[2], Modal_Result::OK);
        ui.expect_message(Regex("Not a valid number: 'abc'.*"));
        window.action("N55")->trigger();
        ui.verify();
        expect_settings(15, 0.05, 90);
    }
}

// The module's settings are not stored in a workspace file: a load keeps the instance's.
TEST_F(LowVoltageModule, SaveAndLoadKeepTheInstanceSettings) {
    use_as_study(window, tetrahedron_map());
    // Three sets of numbers tell the possible outcomes apart. After the load, 20/0.1/95 would mean
    // the file had restored them, 15/0.05/90 that the load had reset them, and 33/0.2/80 that it
    // left them alone, which is what is expected.
    settings().Dispersion_Window_ms = 20;
    settings().Dispersion_Voltage_Threshold_mV = 0.1;
    settings().Microfractionation_Percentile = 95;
    ui.allow_unexpected_messages();
    ASSERT_EQ(window.STUDY->save_study((tmp / "study.zentrel").string(), ui), 1);
    settings().Dispersion_Window_ms = 33;
    settings().Dispersion_Voltage_Threshold_mV = 0.2;
    settings().Microfractionation_Percentile = 80;
    ASSERT_EQ(static_cast<int>(window.STUDY->load_study((tmp / "study.zentrel").string(), ui)), 1);
    expect_settings(33, 0.2, 80);
}

TEST_F(LowVoltageModule, RemovesPointsWithAFlatWholeWindow) {
    const int window_samples = static_cast<int>(500.0 / RHYTHMIA_V8_TIME_STEP_MS);  // 476
    // The sample positions in the cases below are built on 476, so a changed time step must stop
    // the test here rather than shift the flat stretches off the window borders.
    ASSERT_EQ(window_samples, 476);
    const auto train = [](int) { return rhythmia_deflection_train(RHYTHMIA_V8_SAMPLES); };
    // Makes a signal function that flattens samples first to last, both included, of point index 2
    // to 0.01 mV and leaves the other points their deflections. The bound on k keeps a range that
    // runs past the end of the signal inside the vector.
    const auto flat_between = [train](int first, int last) {
        return [train, first, last](int i) {
            std::vector<double> x = train(i);
            if (i == 2)
                for (int k = first; k <= last && k < static_cast<int>(x.size()); ++k) x[static_cast<std::size_t>(k)] = 0.01;
            return x;
        };
    };
    struct Case {
        const char* label;
        std::function<std::vector<double>(int)> signal;
        const char* threshold;
        int removed;
    };
    // Windows are laid end to end, so 1500 samples hold three whole ones, 0-475, 476-951 and
    // 952-1427, with 72 samples left over. A point goes when all samples of one whole window lie
    // strictly within the threshold. The 72 flat samples from 1428 on therefore remove nothing,
    // and neither does a signal of 400 zeros, which has no whole window. Samples of +-0.5 stay at
    // a threshold of 0.5 and go at 0.50001.
    const Case cases[] = {
        {"threshold 0 removes nothing", flat_between(476, 951), "0", 0},
        {"one flat whole window", flat_between(476, 951), "0.025", 1},
        {"flat partial last window", flat_between(3 * 476, 1499), "0.025", 0},
        {"short signal", [](int i) { return std::vector<double>(i == 2 ? 400 : 1500, i == 2 ? 0.0 : 1.0); }, "0.025", 0},
        {"exactly +-t is not below", [](int) {
             std::vector<double> x(1500);
             for (std::size_t k = 0; k < x.size(); ++k) x[k] = k % 2 ? 0.5 : -0.5;
             return x;
         }, "0.5", 0},
        {"just above +-t", [](int i) {
             std::vector<double> x(1500, 1.0);
             if (i == 2)
                 for (std::size_t k = 0; k < x.size(); ++k) x[k] = k % 2 ? 0.5 : -0.5;
             return x;
         }, "0.50001", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        use_as_study(window, tetrahedron_map(c.signal));
        ui.progress_clear();
        // Putting the map in place has relinked it and may have written the very lines checked at
        // the end of the loop. Counting from here keeps those, and the lines of earlier cases, out
        // of the check.
        const std::size_t lines_before = ui.progress_lines().size();
        // The question and the closing message come in this order for each case, including those
        // that remove no point.
        ui.expect_text(LOW_VOLTAGE, c.threshold).expect_question(RECALCULATE, Answer::No).expect_message(
            "Deleting low voltage data points completed.");
        window.action("Removepoints1")->trigger();
        ui.verify();
        const Data_Point_Set_Class& set = window.current_map()->Data_Point_Set[0];
        EXPECT_EQ(set.Removed_Data_Points.size(), static_cast<std::size_t>(c.removed));
        // Guards the index: with nothing removed there is no element 0 to look at.
        if (c.removed == 1) {
            EXPECT_EQ(set.Removed_Data_Points[0].Identifier, 3);
        }
        const std::vector<std::string> lines(ui.progress_lines().begin() + static_cast<long>(lines_before),
                                             ui.progress_lines().end());
        EXPECT_TRUE(has_line(lines, std::string("Removing data points voltage amplitude lower than ") + c.threshold + " mV"));
        EXPECT_TRUE(has_line(lines, std::to_string(c.removed) + " data points removed..."));
        // Relinked (with its progress lines) only after a removal.
        EXPECT_EQ(has_line(lines, "Calculating closest nodes to data points..."), c.removed > 0);
    }
}

// With the messages flag clear the dialog is not shown: its last text is the threshold,
// and neither the question nor the closing message comes.
TEST_F(LowVoltageModule, QuietRemovalUsesTheDialogsLastText) {
    // Point index 1 stays at 1.2 mV and the others at 3.0 mV, so a threshold of 1.5 takes
    // identifier 2 alone. A threshold of 0 would take none, which tells the dialog's answer from
    // the default offered with it.
    use_as_study(window, tetrahedron_map([](int i) { return std::vector<double>(1500, i == 1 ? 1.2 : 3.0); }));
    ui.expect_text("earlier question", "1.5");
    // Asks an unrelated question first so that the dialog is left holding "1.5". The "0" is the
    // text offered, which the scripted answer replaces.
    ui.ask_text("earlier question", "0");
    window.Show_Messages_Flag = false;
    window.action("Removepoints1")->trigger();
    ui.verify();
    EXPECT_TRUE(has_line(ui.progress_lines(), "Removing data points voltage amplitude lower than 1.5 mV"));
    ASSERT_EQ(window.current_map()->Data_Point_Set[0].Removed_Data_Points.size(), 1u);
    EXPECT_EQ(window.current_map()->Data_Point_Set[0].Removed_Data_Points[0].Identifier, 2);
}

TEST_F(LowVoltageModule, RestoresPointsAndGeometry) {
    // Without a map the command has nothing to restore, but it must still finish and give its
    // message.
    ui.expect_message("Restoring all data points completed.");
    window.action("Restoredeletedpoints1")->trigger();
    ui.verify();

    use_as_study(window, tetrahedron_map());
    // The reference stays valid to the end of the test because neither restore command replaces
    // the study's list of maps.
    Surface_Class& map = *window.current_map();
    map.Data_Point_Set[0].delete_data_point(1);
    ui.expect_message("Restoring all data points completed.");
    window.action("Restoredeletedpoints1")->trigger();
    ui.verify();
    EXPECT_EQ(map.Data_Point_Set[0].Data_Points.size(), 4u);
    EXPECT_TRUE(map.Data_Point_Set[0].Removed_Data_Points.empty());

    map.center_geometry_and_data_points();
    // Makes sure the centring moved something; otherwise the comparison after the restore would
    // hold even if the command did nothing.
    ASSERT_NE(map.Surface_Node_Set[1].Position, map.Surface_Node_Set[1].Original_Position);
    window.action("Restoreoriginalgeometry2")->trigger();
    // The offset has to be cleared together with the positions. If it stayed, later code would
    // move points back by an amount that is no longer in them.
    for (const Geometry_Vertex& node : map.Surface_Node_Set) EXPECT_EQ(node.Position, node.Original_Position);
    EXPECT_EQ(map.Centering_Offset.x, 0.0);
    EXPECT_EQ(map.Centering_Offset.y, 0.0);
    EXPECT_EQ(map.Centering_Offset.z, 0.0);
}

// Local deflection based: "Mean AFCL" at 180 ms, its area-weighted mean truncated into the
// form. The mean is worked out on a copy of the map and is no whole number here.
TEST_F(LowVoltageModule, RecalculationWithLocalDeflectionsTakesTheMeanAfcl) {
    load_fixture_map(window, ui, tmp.path(), 183.7);
    Surface_Class& map = *window.current_map();
    // Working on a copy keeps "Mean AFCL" out of the window's map, so finding it there after the
    // command shows that the command computed it.
    Surface_Class copy = map;
    copy.calculate_AFCL_map(0, 180.0, &window.STUDY->Computational_Module);
    double mean = 0, median = 0, min = 0, max = 0, sd = 0, cov = 0;
    copy.calculate_statistics_for_Values(0, copy.Values_List.get_value_ptr("Mean AFCL"), &mean, &median, &min, &max,
                                         &sd, &cov, 0, false);
    // These two checks keep the test meaningful. The mean must differ from the 180 ms handed to
    // the calculation, and it needs a fraction, since a whole number would look the same truncated
    // or not.
    ASSERT_GT(mean, 180.0);
    ASSERT_GT(mean - std::trunc(mean), 0.001);

    ui.expect_message(MAPS_DONE);
    window.action("N3CalculateMicrofractionationandDispersionmaps1")->trigger();
    ui.verify();
    EXPECT_EQ(options_form(window).BCLAF_Edit->text().toStdString(), std::to_string(static_cast<int>(mean)));
    EXPECT_EQ(map.Values_List.Current_Value_Name, "Electric_dispersion");
    EXPECT_TRUE(map.Values_List.is_value_present("Microfractionation"));
    EXPECT_TRUE(map.Values_List.is_value_present("Mean AFCL"));

    // The fixed-palette flags of both maps are cleared on every run.
    for (const char* name : {"Microfractionation", "Electric_dispersion"}) {
        // The flag setter acts on the current kind of value, so each kind must be made current
        // before its flag is set.
        map.Values_List.set_current_value_according_to_name(name);
        map.Values_List.set_current_value_fixed_palette_flag(true);
    }
    ui.expect_message(MAPS_DONE);
    window.action("N3CalculateMicrofractionationandDispersionmaps1")->trigger();
    ui.verify();
    for (const char* name : {"Microfractionation", "Electric_dispersion"})
        EXPECT_FALSE(map.Values_List.get_fixed_palette_flag(map.Values_List.get_value_ptr(name))) << name;
}

TEST_F(LowVoltageModule, RecalculationWithThresholdsUsesTheTypedCycleLength) {
    load_fixture_map(window, ui, tmp.path());
    DUDOROR_Eredero_Vire& form = options_form(window);
    // Item 0 bases the dispersion on thresholds. The typed 250 must then survive the run, and
    // "Mean AFCL" must not appear, because no mean is measured to overwrite the field.
    form.Disp_Alg_RadioGroup->set_item_index(0);
    form.BCLAF_Edit->setText("250");
    ui.expect_message(MAPS_DONE);
    window.action("N3CalculateMicrofractionationandDispersionmaps1")->trigger();
    ui.verify();
    EXPECT_EQ(form.BCLAF_Edit->text().toStdString(), "250");
    EXPECT_FALSE(window.current_map()->Values_List.is_value_present("Mean AFCL"));
    EXPECT_TRUE(window.current_map()->Values_List.is_value_present("Electric_dispersion"));
}

// The fields are read first: a minimum that is no whole number computes no map.
TEST_F(LowVoltageModule, RecalculationReadsTheFieldsFirst) {
    load_fixture_map(window, ui, tmp.path());
    options_form(window).MinDPEdit->setText("8.5");
    ui.expect_message(Regex("Not a valid number: '8\\.5'.*"));
    window.action("N3CalculateMicrofractionationandDispersionmaps1")->trigger();
    ui.verify();
    // "Microfractionation" is the map to look for, as its absence shows that the bad field stopped
    // the command before the first calculation and not between the two.
    EXPECT_FALSE(window.current_map()->Values_List.is_value_present("Microfractionation"));
    options_form(window).MinDPEdit->setText("8");
}

//==== Elevated geometry =====================================================================

namespace {

// 2024-03-05 at noon, local time.
std::chrono::system_clock::time_point fixed_day() {
    std::tm day{};
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 2 stand for March 2024. With tm_isdst
    // at -1, mktime decides about summer time itself, and at noon an hour either way cannot change
    // the date used in the file names.
    day.tm_year = 124;
    day.tm_mon = 2;
    day.tm_mday = 5;
    day.tm_hour = 12;
    day.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&day));
}

// The tetrahedron with node values of both kinds in set 0, "Microfractionation" current.
Surface_Class valued_map(const std::array<double, 4>& micro, const std::array<double, 4>& dispersion) {
    Surface_Class map = tetrahedron_map();
    // The order of this list fixes the value indices used below: 0 for microfractionation and 1
    // for dispersion. The values of each data point follow the same order.
    for (const char* name : {"Microfractionation", "Electric_dispersion"}) {
        Value_Description_Class kind;
        kind.Name = name;
        map.Values_List.add_value(kind);
    }
    for (std::size_t i = 0; i < 4; ++i) {
        map.Surface_Node_Set[i].set_value(0, 0, micro[i]);
        map.Surface_Node_Set[i].set_value(0, 1, dispersion[i]);
        // Nodes and data points get the same numbers, so a calculation sees one consistent set
        // whichever of the two it reads.
        map.Data_Point_Set[0].Data_Points[i].Values = {micro[i], dispersion[i]};
    }
    map.Values_List.Current_Value_Name = "Microfractionation";
    return map;
}

using Positions = std::vector<std::array<double, 3>>;

// The node positions of a VTK file, read with the importer core's reader.
Positions read_vtk_nodes(const fs::path& file) {
    STUDY_Class study;
    Scripted_User_Interaction quiet;
    Data_IO_Class io;
    // EXPECT and not ASSERT, because this function returns a value. After a failed import the list
    // may be empty, and the size check in expect_near then reports it before any element is read.
    EXPECT_EQ(io.import_vtk_file(file.string(), study, quiet, false), IMPORT_COMPLETED) << file;
    Positions nodes;
    if (!study.Surfaces.empty())
        for (const Geometry_Vertex& node : study.Surfaces[0].Surface_Node_Set) nodes.push_back(node.Position);
    return nodes;
}

// Where the command writes node i: 0.99 x (centred position + height x normal), moved back
// by the centring offset.
Positions expected_file_nodes(const Surface_Class& original, const std::array<double, 4>& heights) {
    // Computes on a copy, so the caller's original can serve for both files and for the comparison
    // with the map shown.
    Surface_Class centred = original;
    centred.restore_original_xyz_coordinates_from_import();
    centred.center_geometry_and_data_points();
    Positions out;
    for (std::size_t i = 0; i < 4; ++i) {
        const Geometry_Vertex& node = centred.Surface_Node_Set[i];
        const double o[3] = {centred.Centering_Offset.x, centred.Centering_Offset.y, centred.Centering_Offset.z};
        std::array<double, 3> p{};
        // The factor 0.99 applies to the centred and raised position, before the offset is taken
        // off. An unraised node with a centred coordinate of 10 is thus written 0.1 lower than
        // simply moving it back would put it. Scaling after the move would give other numbers.
        for (int k = 0; k < 3; ++k)
            p[static_cast<std::size_t>(k)] =
                0.99 * (node.Position[static_cast<std::size_t>(k)] + heights[i] * node.Normal[static_cast<std::size_t>(k)]) -
                o[k];
        out.push_back(p);
    }
    return out;
}

void expect_near(const Positions& got, const Positions& want) {
    // Must stay an ASSERT: the loop indexes `want` by the size of `got`. The tolerance of 2e-3 is
    // much wider than the 1e-9 used for maps in memory, since these coordinates have been through
    // a file.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i)
        for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(got[i][k], want[i][k], 2e-3) << "node " << i << " axis " << k;
}

// Node i relative to node 0 (which never moves): centring does not change it.
std::array<double, 3> relative(const Surface_Class& map, std::size_t i) {
    // Node 0 can serve as the reference because it holds the smallest value, 0, of both kinds in
    // the maps used here, and a node must lie strictly above a level to be raised.
    const auto& a = map.Surface_Node_Set[i].Position;
    const auto& b = map.Surface_Node_Set[0].Position;
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

}  // namespace

// Each run writes the microfractionation file first and then the dispersion file, with one
// percentile prompt for each. The clock is fixed so the dated names are known in advance, and the
// import path decides the target folder unless a test changes it.
class ElevatedGeometry : public Started_Program_Test {
protected:
    void SetUp() override {
        window.Lumtra_Clock = fixed_day;
        window.STUDY->Import_Source_Path = tmp.path().string();
    }
    fs::path micro_file(const fs::path& folder) const { return folder / "2024-03-05 LA_set microfractionation.vtk"; }
    fs::path dispersion_file(const fs::path& folder) const { return folder / "2024-03-05 LA_set dispersion.vtk"; }
    void run(const std::string& micro_percent, std::optional<std::string> dispersion_percent,
             Text_Match final_message = FILES_DONE) {
        ui.expect_text(MICRO_PERCENT, micro_percent);
        // std::nullopt stands for Cancel at the second prompt. The final message is expected in
        // that case too, because the first file has already been written.
        if (dispersion_percent)
            ui.expect_text(DISPERSION_PERCENT, *dispersion_percent);
        else
            ui.expect_text(DISPERSION_PERCENT, "90", Modal_Result::Cancel);
        ui.expect_message(final_message);
        window.action("N4Createelevatedgeometry1")->trigger();
        ui.verify();
    }
};

TEST_F(ElevatedGeometry, EachFileHoldsItsOwnElevation) {
    // The largest value sits on node 3 for microfractionation and on node 1 for dispersion. At 90
    // % just that node lies above each level, and it rises by 10 mm in the first file and 8 mm in
    // the second. An elevation carried over from one file into the other would show at once.
    const Surface_Class original = valued_map({0, 1, 2, 10}, {0, 10, 1, 2});
    use_as_study(window, original, false);
    run("90", "90");
    expect_near(read_vtk_nodes(micro_file(tmp.path())), expected_file_nodes(original, {0, 0, 0, 10}));
    expect_near(read_vtk_nodes(dispersion_file(tmp.path())), expected_file_nodes(original, {0, 8, 0, 0}));
    EXPECT_TRUE(has_line(ui.progress_lines(), "Microfractionation 'vtk' file saved."));

    // The map shown holds both elevations.
    const Surface_Class& map = *window.current_map();
    EXPECT_EQ(map.Values_List.Current_Value_Name, "Electric_dispersion");
    for (std::size_t i : {1u, 3u}) {
        const double height = i == 1 ? 8.0 : 10.0;
        const auto got = relative(map, i);
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_NEAR(got[k], original.Surface_Node_Set[i].Position[k] + height * original.Surface_Node_Set[i].Normal[k] -
                                    original.Surface_Node_Set[0].Position[k],
                        1e-9);
    }
}

// A run starts from the imported mesh and its own normals, not from the elevated mesh
// (and its normals) the last run left on show: a second run writes the same files.
TEST_F(ElevatedGeometry, TwoRunsWriteIdenticalFiles) {
    use_as_study(window, valued_map({0, 1, 2, 10}, {0, 10, 1, 2}), false);
    run("90", "90");
    // The second run writes to the same names, so the bytes must be taken before it starts.
    const std::string micro = read_file_bytes(micro_file(tmp.path()));
    const std::string dispersion = read_file_bytes(dispersion_file(tmp.path()));
    // A copy of the nodes, not a reference, as the second run changes the map in place.
    const std::vector<Geometry_Vertex> shown = window.current_map()->Surface_Node_Set;
    run("90", "90");
    EXPECT_EQ(read_file_bytes(micro_file(tmp.path())), micro);
    EXPECT_EQ(read_file_bytes(dispersion_file(tmp.path())), dispersion);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(window.current_map()->Surface_Node_Set[i].Position, shown[i].Position) << i;
        EXPECT_EQ(window.current_map()->Surface_Node_Set[i].Normal, shown[i].Normal) << i;
    }
}

// Dispersion first on the map shown: a node above both levels moves 8 mm, and in the
// dispersion file it stays where the microfractionation file has it... not raised again.
TEST_F(ElevatedGeometry, ANodeAboveBothLevelsMovesEight) {
    // Node 3 is highest in both kinds. On the map shown it must end 8 mm out, neither 10 nor the
    // sum of 18.
    const Surface_Class original = valued_map({0, 1, 2, 10}, {0, 1, 2, 10});
    use_as_study(window, original, false);
    run("90", "90");
    expect_near(read_vtk_nodes(dispersion_file(tmp.path())), expected_file_nodes(original, {0, 0, 0, 0}));
    const auto got = relative(*window.current_map(), 3);
    for (std::size_t k = 0; k < 3; ++k)
        EXPECT_NEAR(got[k], original.Surface_Node_Set[3].Position[k] + 8.0 * original.Surface_Node_Set[3].Normal[k] -
                                original.Surface_Node_Set[0].Position[k],
                    1e-9);
}

// The levels are strict: 0 % raises every node above the minimum, 100 % none.
TEST_F(ElevatedGeometry, PercentZeroAndHundred) {
    const Surface_Class original = valued_map({0, 1, 2, 10}, {0, 10, 1, 2});
    use_as_study(window, original, false);
    // At 0 % the level is the smallest value, 0, so the nodes with 1, 2 and 10 rise and node 0
    // does not. At 100 % the level is 10, and the node holding exactly 10 is not above it.
    run("0", "100");
    expect_near(read_vtk_nodes(micro_file(tmp.path())), expected_file_nodes(original, {0, 10, 10, 10}));
    expect_near(read_vtk_nodes(dispersion_file(tmp.path())), expected_file_nodes(original, {0, 0, 0, 0}));
}

TEST_F(ElevatedGeometry, CancelAtTheSecondPromptLeavesOneFile) {
    const Surface_Class original = valued_map({0, 1, 2, 10}, {0, 10, 1, 2});
    use_as_study(window, original, false);
    run("90", std::nullopt);
    EXPECT_TRUE(fs::exists(micro_file(tmp.path())));
    EXPECT_FALSE(fs::exists(dispersion_file(tmp.path())));
    const Surface_Class& map = *window.current_map();
    // A complete run ends with "Electric_dispersion" current; after the cancel the first kind is
    // still on show.
    EXPECT_EQ(map.Values_List.Current_Value_Name, "Microfractionation");
    // Restored and centred, without elevations.
    for (std::size_t i = 1; i < 4; ++i) {
        const auto got = relative(map, i);
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_NEAR(got[k], original.Surface_Node_Set[i].Position[k] - original.Surface_Node_Set[0].Position[k], 1e-9);
    }
}

TEST_F(ElevatedGeometry, FolderRules) {
    // Beside a saved workspace when there is no import folder.
    Temp_Folder saved;
    use_as_study(window, valued_map({0, 1, 2, 10}, {0, 10, 1, 2}), false);
    window.STUDY->Import_Source_Path.clear();
    // The workspace file need not exist, as its path is used for the folder it names.
    window.STUDY->Study_File_Name = (saved / "case.zentrel").string();
    run("90", "90");
    EXPECT_TRUE(fs::exists(micro_file(saved.path())));
    EXPECT_TRUE(fs::exists(dispersion_file(saved.path())));

    // A Windows drive path as the same names under the home folder.
    const fs::path mapped = window.Paths.Home_Folder / "DATA" / "case";
    fs::create_directories(mapped);
    use_as_study(window, valued_map({0, 1, 2, 10}, {0, 10, 1, 2}), false);
    // The drive letter is dropped and the backslashes become separators, which leads to DATA/case
    // under the home folder. The workspace name of the step before is still set, so this step also
    // shows that an import folder goes before the workspace's.
    window.STUDY->Import_Source_Path = "C:\\DATA\\case";
    run("90", "90");
    EXPECT_TRUE(fs::exists(micro_file(mapped)));

    // Neither: the folder dialog, whose Cancel leaves the map untouched.
    const Surface_Class original = valued_map({0, 1, 2, 10}, {0, 10, 1, 2});
    use_as_study(window, original, false);
    // An import path that leads to no folder counts as none. The workspace name must be cleared as
    // well, or its folder would be used and the dialog would not appear.
    window.STUDY->Import_Source_Path = (tmp / "no such folder").string();
    window.STUDY->Study_File_Name.clear();
    ui.expect_choose_folder("Select folder for the elevated geometry files", std::nullopt);
    window.action("N4Createelevatedgeometry1")->trigger();
    ui.verify();
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(window.current_map()->Surface_Node_Set[i].Position, original.Surface_Node_Set[i].Position);

    // A set name with folder parts stays one file name inside the folder.
    Temp_Folder chosen;
    Surface_Class named = valued_map({0, 1, 2, 10}, {0, 10, 1, 2});
    named.Data_Point_Set[0].Name = "../x/y";
    use_as_study(window, named, false);
    // The paths are still those of the step before, so the folder is asked for again. This has to
    // be scripted ahead of the prompts added by run(), because it comes first.
    ui.expect_choose_folder("Select folder for the elevated geometry files", chosen.path().string());
    run("90", "90");
    std::vector<std::string> written;
    // The recursive walk lists folders too. Exactly two entries therefore means two files and no
    // subfolder, and a file written outside the chosen folder would leave the count short.
    for (const auto& entry : fs::recursive_directory_iterator(chosen.path()))
        written.push_back(entry.path().lexically_relative(chosen.path()).string());
    ASSERT_EQ(written.size(), 2u);
    for (const std::string& name : written) {
        EXPECT_EQ(name.find('/'), std::string::npos) << name;
        // rfind with position 0 can match at the start alone, so this checks for the prefix.
        EXPECT_EQ(name.rfind("2024-03-05 ", 0), 0u) << name;
    }
}

// A file that cannot be written is named, and no success is claimed.
TEST_F(ElevatedGeometry, AFailedExportIsNamed) {
    use_as_study(window, valued_map({0, 1, 2, 10}, {0, 10, 1, 2}), false);
    // Opening a directory for writing fails for every user, whereas removed write permission would
    // not stop a test run as root.
    fs::create_directory(dispersion_file(tmp.path()));  // a folder in the file's place
    run("90", "90", "Could not write these vtk files:\n" + dispersion_file(tmp.path()).string());
    EXPECT_TRUE(has_line(ui.progress_lines(), "Could not write " + dispersion_file(tmp.path()).string()));
    // One failed export must not cost the other: the microfractionation file is still there, as a
    // regular file.
    EXPECT_TRUE(fs::is_regular_file(micro_file(tmp.path())));
}

// Writes both files for scripts/crosscheck_io_exports, each with "<file>.expected" (the
// node and triangle lists the outside reader must find).
TEST(CrosscheckFiles, ElevatedGeometry) {
    Program_Folder folder;
    Started_Program program(folder);
    TMain_Application_Window& window = program.window();
    // Declared outside the branch so that the temporary folder lives until the end of the test and
    // not just to the closing brace. It stays empty when the environment names a folder, and the
    // files are then left there for the outside reader.
    std::optional<Temp_Folder> temp;
    fs::path out;
    if (const char* dir = std::getenv("ZENTREL_CROSSCHECK_DIR"); dir != nullptr && *dir != '\0') {
        out = dir;
    } else {
        temp.emplace();
        out = temp->path();
    }
    window.Lumtra_Clock = fixed_day;
    const Surface_Class original = valued_map({0, 1, 2, 10}, {0, 10, 1, 2});
    use_as_study(window, original, false);
    window.STUDY->Import_Source_Path = out.string();
    program.ui.expect_text(MICRO_PERCENT, "90").expect_text(DISPERSION_PERCENT, "90").expect_message(FILES_DONE);
    window.action("N4Createelevatedgeometry1")->trigger();
    program.ui.verify();

    const std::pair<const char*, std::array<double, 4>> files[] = {
        {"2024-03-05 LA_set microfractionation.vtk", {0, 0, 0, 10}}, {"2024-03-05 LA_set dispersion.vtk", {0, 8, 0, 0}}};
    for (const auto& [name, heights] : files) {
        // The first line gives the numbers of nodes and triangles. Then come four lines of
        // coordinates and four of node indices counted from 0, in the order of the lists.
        std::string text = "4 4\n";
        for (const auto& p : expected_file_nodes(original, heights))
            text += format_double(p[0], 17) + " " + format_double(p[1], 17) + " " + format_double(p[2], 17) + "\n";
        for (const Geometry_Triangle& t : original.Triangles_Set)
            text += std::to_string(t.Nodes[0]) + " " + std::to_string(t.Nodes[1]) + " " + std::to_string(t.Nodes[2]) + "\n";
        write_file_bytes(out / (std::string(name) + ".expected"), text);
        ASSERT_TRUE(fs::exists(out / name));
    }
}

//==== Rhythmia converter import =============================================================

namespace {

// PATH replaced for the life of the object.
class Path_Variable {
public:
    explicit Path_Variable(const std::string& value) {
        // getenv returns null for an unset variable, and its pointer may go stale once setenv
        // runs, so the text is copied first.
        if (const char* old = std::getenv("PATH")) saved_ = old;
        setenv("PATH", value.c_str(), 1);
    }
    ~Path_Variable() {
        // An unset PATH and an empty one are different states, which is why the old value is
        // optional and is put back as it was.
        if (saved_)
            setenv("PATH", saved_->c_str(), 1);
        else
            unsetenv("PATH");
    }
    // A copy would put PATH back when it went away, while the first object still counted on its
    // own value.
    Path_Variable(const Path_Variable&) = delete;
    Path_Variable& operator=(const Path_Variable&) = delete;

private:
    std::optional<std::string> saved_;
};

}  // namespace

class RhythmiaConverterImport : public Started_Program_Test {
protected:
    void SetUp() override {
        fs::create_directories(data);
        write_file_bytes(export_file, "not read by the stand-in");
        write_file_bytes(converter.file("payload.txt"), rhythmia_v8_file_text());
        window.Paths.Program_Folder = converter.folder();
    }
    // Records its arguments and its folder's listing, then writes the fixture under the
    // name the window expects in its working folder.
    void install_ok() const {
        converter.install_as("export_lumtra",
                             "printf '%s\\n' \"$#\" \"$1\" > \"$d/argv.txt\"\n"
                             "ls -A > \"$d/listing.txt\"\n"
                             "cp \"$d/payload.txt\" \"./$(basename \"$1\")A.intermediate_file_for_Zentrel.txt\"\n");
    }
    void expect_threshold_and_file() {
        ui.expect_text(LOW_VOLTAGE, "0.025").expect_open_file("Select matlab file", export_file.string());
    }
    // With a map in the study, the import command has something to close and asks about saving
    // first.
    void add_map() { use_as_study(window, tetrahedron_map()); }
    // Both points left are trains of deflections every 180 ms: each has a cycle length.
    std::string no_mean_afcl() const {
        return intermediate.filename().string() +
               " has no Mean AFCL values on its surface: no triangle holds one at its three corners; 2 of the 2 data "
               "points of the current set 'LA_set' hold one, and a set of fewer than 3 points is not mapped onto the "
               "surface: nothing to measure.";
    }

    // The space, quotes, semicolon and $(x) would be split or expanded by a shell reading the path
    // as command text. The path must reach the converter as one unchanged argument. The members
    // below are built from each other, so their order of declaration matters.
    fs::path data = tmp / "data dir 'q\" ;$(x)";
    fs::path export_file = data / "case 1 'q\" ;$(x).mat";
    fs::path intermediate = data / (export_file.filename().string() + INTERMEDIATE_SUFFIX);
    Fake_Program converter;
};

TEST_F(RhythmiaConverterImport, ImportsTheConvertersOutput) {
    install_ok();
    expect_threshold_and_file();
    // Two points map no node: the cycle lengths the dispersion map is based on have no
    // mean, and the command says so instead of using a base of 0 ms.
    ui.expect_message(no_mean_afcl());
    window.action("N1ImportOctaveintermediatefile1")->trigger();
    ui.verify();

    ASSERT_EQ(window.STUDY->Surfaces.size(), 1u);
    const Surface_Class& map = window.STUDY->Surfaces[0];
    for (const char* name : {"Mean AF voltage", "Microfractionation"})
        EXPECT_TRUE(map.Values_List.is_value_present(name)) << name;
    // Microfractionation does not need the mean cycle length and is kept; the dispersion map does,
    // and it must be absent rather than filled from a false base.
    EXPECT_FALSE(map.Values_List.is_value_present("Electric_dispersion"));
    ASSERT_EQ(map.Data_Point_Set.size(), 1u);
    ASSERT_EQ(map.Data_Point_Set[0].Removed_Data_Points.size(), 1u);
    EXPECT_EQ(map.Data_Point_Set[0].Removed_Data_Points[0].Identifier, 101);
    EXPECT_EQ(map.Data_Point_Set[0].Data_Points.size(), 2u);

    // "1" is the number of arguments, followed by the full path with its special characters
    // intact.
    EXPECT_EQ(read_file_bytes(converter.file("argv.txt")), "1\n" + export_file.string() + "\n");
    // An empty listing shows that the converter starts in a fresh folder with no file of an
    // earlier run in it.
    EXPECT_EQ(read_file_bytes(converter.file("listing.txt")), "");
    ASSERT_TRUE(converter.ran());
    EXPECT_FALSE(fs::exists(converter.working_folder())) << converter.working_folder();
    // The output has been brought from the working folder, which is gone by now, to a place beside
    // the export file, with its content unchanged.
    EXPECT_EQ(read_file_bytes(intermediate), rhythmia_v8_file_text());
    EXPECT_EQ(window.windowTitle().toStdString(), export_file.string());
    // Points were removed here without the question or the closing message of the menu command.
    // The flag must be set again at the end, or later commands would stay quiet as well.
    EXPECT_TRUE(window.Show_Messages_Flag);
    EXPECT_TRUE(has_line(ui.progress_lines(), "1 data points removed..."));
}

// A failing converter: its error line is shown and a stale file of an earlier run is not
// imported.
TEST_F(RhythmiaConverterImport, AFailedConversionImportsNothing) {
    // A good file from an earlier run lies where the result would go. If the command merely looked
    // for the file and ignored the exit status, it would import this one.
    write_file_bytes(intermediate, rhythmia_v8_file_text());
    converter.install_as("export_lumtra", "echo 'export_lumtra: cannot read the export file' >&2\nexit 1\n");
    expect_threshold_and_file();
    ui.expect_message(Regex("Rhythmia conversion failed: .*export_lumtra: cannot read the export file"));
    window.action("N1ImportOctaveintermediatefile1")->trigger();
    ui.verify();
    EXPECT_TRUE(window.STUDY->Surfaces.empty());
    EXPECT_EQ(read_file_bytes(intermediate), rhythmia_v8_file_text());
}

TEST_F(RhythmiaConverterImport, AConverterThatWritesNothing) {
    // Exit status 0 is not enough for success: the expected output file must be there too.
    converter.install_as("export_lumtra", "exit 0\n");
    expect_threshold_and_file();
    ui.expect_message("Rhythmia conversion failed: the converter wrote no " + intermediate.filename().string());
    window.action("N1ImportOctaveintermediatefile1")->trigger();
    ui.verify();
    EXPECT_TRUE(window.STUDY->Surfaces.empty());
    EXPECT_FALSE(fs::exists(intermediate));
}

TEST_F(RhythmiaConverterImport, AHungConverterIsStopped) {
    // With exec the sleep takes the place of the shell, so stopping the converter's process stops
    // the sleep itself. Otherwise it could run on as a child after the shell had ended.
    converter.install_as("export_lumtra", "exec sleep 30\n");
    window.Rhythmia_Converter_Timeout = std::chrono::seconds(1);
    expect_threshold_and_file();
    ui.expect_message(Regex("Rhythmia conversion failed: .*"));
    const auto start = std::chrono::steady_clock::now();
    window.action("N1ImportOctaveintermediatefile1")->trigger();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    ui.verify();
    // The limit of 1 second plus some room for stopping the process; waiting for the converter
    // would take 30 seconds.
    EXPECT_LT(elapsed, std::chrono::seconds(2));
    EXPECT_TRUE(window.STUDY->Surfaces.empty());
}

TEST_F(RhythmiaConverterImport, LooksBesideTheProgramThenOnThePath) {
    Temp_Folder empty;
    window.Paths.Program_Folder = folder.program();
    add_map();
    {
        // The inner block puts PATH back before it is read again below. Without it, `old` would
        // hold just the empty folder.
        Path_Variable path(empty.path().string());
        ui.expect_message("The Rhythmia converter export_lumtra was not found beside the program or on the PATH. It "
                          "is not included with Zentrel; see README.");
        window.action("N1ImportOctaveintermediatefile1")->trigger();
        ui.verify();
        // No question about saving was scripted and the map is still there: the converter is
        // looked for before the study is closed, so a missing converter costs the user nothing.
        EXPECT_EQ(window.STUDY->Surfaces.size(), 1u);
    }

    install_ok();
    const char* old = std::getenv("PATH");
    // The empty folder comes first to show that the search goes on to the next entry. The old
    // entries stay at the end because the script itself needs cp, ls and basename from them.
    Path_Variable path(empty.path().string() + ":" + converter.folder().string() + ":" + (old ? old : ""));
    ui.expect_question(SAVE_BEFORE_CLOSING, Answer::No);
    expect_threshold_and_file();
    ui.expect_message(no_mean_afcl());
    window.action("N1ImportOctaveintermediatefile1")->trigger();
    ui.verify();
    EXPECT_TRUE(converter.ran());
    ASSERT_EQ(window.STUDY->Surfaces.size(), 1u);
    EXPECT_TRUE(window.STUDY->Surfaces[0].Values_List.is_value_present("Microfractionation"));
}

TEST_F(RhythmiaConverterImport, TheStudyIsKeptOrClosedAsAnswered) {
    install_ok();
    // Yes with a save that does not happen keeps the study and runs nothing.
    add_map();
    // Answering Yes and then cancelling the save dialog means nothing was saved, so the command
    // must stop before it closes the study.
    ui.expect_question(SAVE_BEFORE_CLOSING, Answer::Yes).expect_save_file("Save workspace", std::nullopt);
    window.action("N1ImportOctaveintermediatefile1")->trigger();
    ui.verify();
    EXPECT_EQ(window.STUDY->Surfaces.size(), 1u);
    EXPECT_FALSE(converter.ran());

    // Cancel at the threshold, or in the open dialog: the study was closed before them.
    ui.expect_question(SAVE_BEFORE_CLOSING, Answer::No).expect_text(LOW_VOLTAGE, "0.025", Modal_Result::Cancel);
    window.action("N1ImportOctaveintermediatefile1")->trigger();
    ui.verify();
    EXPECT_TRUE(window.STUDY->Surfaces.empty());

    // The previous attempt closed the study, and an empty study would not bring up the question
    // about saving.
    add_map();
    ui.expect_question(SAVE_BEFORE_CLOSING, Answer::No)
        .expect_text(LOW_VOLTAGE, "0.025")
        .expect_open_file("Select matlab file", std::nullopt);
    window.action("N1ImportOctaveintermediatefile1")->trigger();
    ui.verify();
    EXPECT_TRUE(window.STUDY->Surfaces.empty());
    // Holds for all three attempts together, since the converter is started after both the
    // threshold and the file have been given.
    EXPECT_FALSE(converter.ran());
}
