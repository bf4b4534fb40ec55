// The conduction velocity, electrogram duration, AF cycle length and coherence map
// commands on small two-chamber studies.

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "main_window_fixture.h"
#include "support/af_study_fixtures.h"
#include "ui/forms/rich_edit_form.h"

namespace {

using Answer = User_Interaction::Answer;
// The label and the refusal are compared as whole strings, and the "Not a valid number" message
// below quotes this label again, so a change to the program's text has to be made in both places.
const std::string BASE_CL = "Base cycle length [ms]";
const std::string BAD_CL = "Base cycle length must be above 0 ms.";

// Shared steps of the map command tests. A test installs a fresh study, queues the prompts it
// expects on ui together with their answers, and then fires the menu action. The queue has to be
// filled before the action fires, because the command meets its prompts while it runs. Results are
// then read back from the window's own study.
class AfMapCommandTest : public Started_Program_Test {
protected:
    // The window showing these maps, map 0 current with its first set and point.
    void show(std::vector<Surface_Class> maps) {
        window.STUDY->Surfaces = std::move(maps);
        window.STUDY->Current_Surface = 0;
        // Runs after the study's maps and the current index are replaced, so the window's state is
        // worked out from the new maps.
        window.update_controls_state();
    }
    void show_chambers(int count, int cycle = 180) {
        std::vector<Surface_Class> maps;
        // The last argument grows with the map index, 20, 28 and 36 for maps 0, 1 and 2, so no two
        // chambers are built from the same arguments.
        for (int m = 0; m < count; ++m) maps.push_back(chamber_map("Map " + std::to_string(m), cycle, 20 + 8 * m));
        show(std::move(maps));
    }
    Surface_Class& map(int m = 0) { return window.STUDY->Surfaces[static_cast<std::size_t>(m)]; }
    // A negative index from the lookup means that the map has no value kind of that name.
    bool has_kind(int m, const std::string& name) { return map(m).Values_List.get_value_ptr(name) >= 0; }
    std::string current_value(int m = 0) { return map(m).Values_List.Current_Value_Name; }
    // Reads the first data point set and returns copies in point order, so a later command does
    // not change a vector already taken.
    std::vector<double> point_values(int m, const std::string& name) {
        std::vector<double> v;
        for (Data_Point& p : map(m).Data_Point_Set[0].Data_Points)
            v.push_back(p.get_value(name, map(m).Values_List.Values_Table));
        return v;
    }
    // The command must have finished when trigger() returns, since tests read its results on the
    // next line. Verifying here ties a prompt that differs from the script to the command that
    // caused it.
    void trigger(const std::string& object_name) {
        window.action(object_name)->trigger();
        ui.verify();
    }
};

// The three empty classes give each group of commands its own suite name; TEST_F takes the suite
// name from the fixture class.
class ConductionVelocityCommand : public AfMapCommandTest {};
class EgmDurationCommands : public AfMapCommandTest {};
class CycleLengthCommands : public AfMapCommandTest {};

// Builds the full question for the value kind that is current when the command starts, for example
// "LAT" or "Volt".
std::string velocity_question(const std::string& value) {
    return "Algorithm will use currently selected map value as an input (at the moment it is " + value +
           "). Are you happy with this selection or you want to stop and change the current value? (LAT map should "
           "be used as basis for CV)";
}

}  // namespace

// Only Yes computes; the notice is shown first; the new kind, named after the input kind,
// becomes current.
TEST_F(ConductionVelocityCommand, OnlyYesComputes) {
    // The notice is not queued here: it belongs to the Yes path, so after No or Cancel the
    // question is the whole dialogue.
    for (Answer answer : {Answer::No, Answer::Cancel}) {
        show_chambers(1);
        ui.expect_question(velocity_question("LAT"), answer);
        trigger("CalculateWavefrontPropagationVelocityWPVmap1");
        EXPECT_FALSE(has_kind(0, "Velocity_based_on_LAT"));
        EXPECT_EQ(current_value(), "LAT");
    }

    show_chambers(1);
    std::string notice;
    // The lambda writes into notice by reference while the dialog is open, so notice must outlive
    // the trigger call below.
    ui.expect_question(velocity_question("LAT"), Answer::Yes).expect_dialog("Rich_Edit_Form", [&](QDialog& dialog) {
        notice = static_cast<TRich_Edit_Form&>(dialog).text();
        return Modal_Result::OK;
    });
    trigger("CalculateWavefrontPropagationVelocityWPVmap1");
    // The comparison is exact, with spelling and line breaks included.
    EXPECT_EQ(notice,
              "Calculation of propagation velocity is very challenging.\n"
              "As it is based on local activation time (LAT) map, it is as good as LAT map.\n"
              "Each misannotated point will introduce distortion in CV map.\n"
              "Best practice is to make sure, before exporting map from mapping system, that all points are "
              "proplerly annotated.\n"
              "\n"
              "Method: velocity from the activation times at the three corners of each mesh triangle,\n"
              "following a published triangulation method for atrial conduction velocity\n"
              "with geometry triangles used as a basis for calculation of velocity.");
    EXPECT_EQ(current_value(), "Velocity_based_on_LAT");
    // The LAT rises 10 ms per mm along x: 0.1 m/s on every triangle.
    for (const Geometry_Triangle& t : map().Triangles_Set) EXPECT_NEAR(t.Conduction_Velocity, 0.1, 1e-9);

    // The first run left "Velocity_based_on_LAT" current. Without this switch the question would
    // name that kind, and the result would be named after it.
    map().Values_List.set_current_value_according_to_name("Volt");
    ui.expect_question(velocity_question("Volt"), Answer::Yes).expect_dialog("Rich_Edit_Form", [](QDialog&) {
        return Modal_Result::OK;
    });
    trigger("CalculateWavefrontPropagationVelocityWPVmap1");
    EXPECT_EQ(current_value(), "Velocity_based_on_Volt");
}

// Each duration command: its exact question; only Yes sets the method and computes; the
// method of "Combined" is saved at offset 50 of the annotation record and read back.
TEST_F(EgmDurationCommands, QuestionMethodAndSave) {
    // This is the common tail of the three questions. "Combined" has no sentence before it, so its
    // whole question starts at "fields:".
    const std::string fields =
        "fields: 'Onset/offset local deflection','SD window size' and 'Cutoff threshold'.Are you happy with values set "
        "there?";
    // Each row holds the action's object name, the mode that Yes must store and the exact
    // question.
    const struct {
        const char* item;
        int method;
        std::string question;
    } commands[] = {
        {"BasedonslidingwindowSD1", 1,
         "Algorithm will use sliding window approach with parameters defined in 'Annotation parameters' window,' " +
             fields},
        {"BasedonslidingwindowIntegral1", 2,
         "Algorithm will use sliding window of integral approach with parameters defined in 'Annotation parameters' "
         "window,' " +
             fields},
        {"Combined1", 3, fields},
    };
    for (const auto& command : commands)
        for (Answer answer : {Answer::Yes, Answer::No, Answer::Cancel}) {
            SCOPED_TRACE(std::string(command.item) + " " + std::to_string(static_cast<int>(answer)));
            show_chambers(1);
            // 0 is none of the three method numbers, so a refused command must leave 0 and an
            // accepted one must visibly change it.
            window.STUDY->Computational_Module.Onset_Offset_Envelope_Mode = 0;
            ui.expect_question(command.question, answer);
            trigger(command.item);
            const bool yes = answer == Answer::Yes;
            EXPECT_EQ(window.STUDY->Computational_Module.Onset_Offset_Envelope_Mode, yes ? command.method : 0);
            EXPECT_EQ(has_kind(0, "EGM duration"), yes);
            EXPECT_EQ(current_value(), yes ? "EGM duration" : "LAT");
        }

    // The last run was "Combined" answered Cancel; answer Yes, save and reload.
    ui.expect_question(commands[2].question, Answer::Yes);
    trigger("Combined1");
    const std::filesystem::path file = tmp / "combined.zentrel";
    ASSERT_EQ(window.STUDY->save_study(file.string(), ui), 1);
    // Serializes the module alone, to get the bytes that the saved study is expected to contain as
    // one unbroken run.
    std::ostringstream record;
    window.STUDY->Computational_Module.save_object_to_stream(&record);
    std::int32_t stored = 0;
    // The 4-byte value at offset 50 ends at byte 54. A shorter record stops the test here, before
    // memcpy would read past its end.
    ASSERT_GE(record.str().size(), 54u);
    std::memcpy(&stored, record.str().data() + 50, sizeof stored);
    EXPECT_EQ(stored, 3);
    EXPECT_NE(read_file_bytes(file).find(record.str()), std::string::npos);
    // A newly built study cannot hold the mode from memory, so the 3 checked below must come from
    // the file.
    STUDY_Class reloaded;
    ASSERT_EQ(reloaded.load_study(file.string(), ui), WORKSPACE_LOADED);
    EXPECT_EQ(reloaded.Computational_Module.Onset_Offset_Envelope_Mode, 3);
}

TEST_F(CycleLengthCommands, AfclMap) {
    const std::string afcl = "CalculateAFCLmapfrom180msSinusoidalRecomposition1";
    // No current point; Cancel; cycle lengths refused.
    show_chambers(1, 200);
    map().Current_Data_Point_Ptr = -1;
    // No prompt is queued: without a current point the command must end before it asks for the
    // cycle length.
    trigger(afcl);
    map().Current_Data_Point_Ptr = 0;
    ui.expect_text(BASE_CL, "180", Modal_Result::Cancel);
    trigger(afcl);
    for (const char* text : {"0", "-5"}) {
        ui.expect_text(BASE_CL, text).expect_message(BAD_CL);
        trigger(afcl);
    }
    ui.expect_text(BASE_CL, "abc").expect_message("Not a valid number: 'abc' (Base cycle length [ms])");
    trigger(afcl);
    // One check covers all the attempts above, as they share one study and none of them may leave
    // a result.
    EXPECT_FALSE(has_kind(0, "Mean AFCL"));
    EXPECT_EQ(current_value(), "LAT");

    // A 200 ms train.
    ui.expect_text(BASE_CL, "180");
    trigger(afcl);
    EXPECT_EQ(current_value(), "Mean AFCL");
    for (double v : point_values(0, "Mean AFCL")) EXPECT_NEAR(v, 200.0, 1.0);
}

// Without phases the AFCL command runs first, and its Cancel stops the command; with the
// messages flag clear the base cycle length is 180 unasked, the density still asked.
TEST_F(CycleLengthCommands, IntraChamber) {
    const std::string intra = "Calculateintrachambercoherence1";
    show_chambers(1);
    // The cycle length appears twice in this script: first for the coherence command itself, then,
    // after the message, for the AFCL command it starts. The Cancel answers the second one.
    ui.expect_text(BASE_CL, "180").expect_text("Density", "10");
    ui.expect_message("Phase vector not calculated - it will be created now.");
    ui.expect_text(BASE_CL, "180", Modal_Result::Cancel);
    trigger(intra);
    EXPECT_FALSE(has_kind(0, "Intra-chamber coherence"));

    // Both values are asked for before either is checked, so the density prompt is still queued
    // although the cycle length is already bad. The refusal comes before the message about missing
    // phases.
    ui.expect_text(BASE_CL, "0").expect_text("Density", "10").expect_message(BAD_CL);
    trigger(intra);
    ui.expect_text(BASE_CL, "180").expect_text("Density", "0.5").expect_message("Density must be at least 1.");
    trigger(intra);
    EXPECT_FALSE(has_kind(0, "Intra-chamber coherence"));

    ui.expect_text(BASE_CL, "180").expect_text("Density", "10");
    ui.expect_message("Phase vector not calculated - it will be created now.");
    ui.expect_text(BASE_CL, "180");
    trigger(intra);
    // This map is a by-product of the AFCL command that ran first to supply the phases.
    EXPECT_TRUE(has_kind(0, "Mean AFCL"));
    ASSERT_TRUE(has_kind(0, "Intra-chamber coherence"));
    for (double v : point_values(0, "Intra-chamber coherence")) EXPECT_GT(v, 0.9);

    // Flag clear: phases present, only the density is asked ("9.7" read as 9).
    for (Data_Point& p : map().Data_Point_Set[0].Data_Points)
        p.set_value("Intra-chamber coherence", -1.0, map().Values_List.get_values_table_ref());
    // The stored coherences were just overwritten with -1, so the check after this run passes only
    // if the command computed them again.
    window.Show_Messages_Flag = false;
    ui.expect_text("Density", "9.7");
    trigger(intra);
    // Set again because the next part expects the cycle length prompt and the phase message.
    window.Show_Messages_Flag = true;
    for (double v : point_values(0, "Intra-chamber coherence")) EXPECT_GT(v, 0.9);

    // A later point without its phase (the first has one): the phases are computed first too.
    map().Data_Point_Set[0].Data_Points.back().Roving_Signal.Phase_Samples.clear();
    ui.expect_text(BASE_CL, "180").expect_text("Density", "10");
    ui.expect_message("Phase vector not calculated - it will be created now.");
    ui.expect_text(BASE_CL, "180");
    trigger(intra);
    ui.verify();
    for (double v : point_values(0, "Intra-chamber coherence")) EXPECT_GT(v, 0.9);
}

// "Calculate Acutus signal processing elements": AFCL maps on every map, inter-chamber
// maps only for exactly two maps, then the closing times.
TEST_F(CycleLengthCommands, AcutusElements) {
    // The times depend on the clock, so the pattern fixes only their two-digit layout.
    const std::string done = "Done. Start time: [0-9]{2}:[0-9]{2}:[0-9]{2} stop time: [0-9]{2}:[0-9]{2}:[0-9]{2}";
    // The two-map study comes last on purpose: the check after the loop reads inter-chamber values
    // from the study that the final pass leaves behind.
    for (int maps : {3, 2}) {
        SCOPED_TRACE(maps);
        show_chambers(maps);
        // The cycle length is asked for once and serves all the maps; no density is asked for.
        ui.expect_text(BASE_CL, "180").expect_message(Regex(done));
        trigger("CalculateAcutussignalprocessingelements1");
        for (int m = 0; m < maps; ++m) {
            EXPECT_TRUE(has_kind(m, "Mean AFCL"));
            EXPECT_EQ(has_kind(m, "Inter-chamber coherence"), maps == 2);
        }
    }
    for (int m = 0; m < 2; ++m)
        for (double v : point_values(m, "Inter-chamber coherence")) EXPECT_GE(v, 0.99);

    ui.expect_text(BASE_CL, "-1").expect_message(BAD_CL);
    // The fresh study has no AFCL map from the loop above, so its absence below shows that the
    // refused command computed nothing.
    show_chambers(2);
    trigger("CalculateAcutussignalprocessingelements1");
    EXPECT_FALSE(has_kind(0, "Mean AFCL"));
}
