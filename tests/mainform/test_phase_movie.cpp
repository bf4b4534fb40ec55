// The phase movie of the Tools page: the mode, "Set", the frames and the timer that
// runs them.

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "mainform/import_fixtures.h"

namespace {

const std::string PHASE = "Instantaneous phase";

// A map whose points carry 1000 phase samples (sample k holds k / 1000).
Surface_Class phase_map(const std::string& name) {
    Surface_Class map = small_map(name);
    for (Data_Point& p : map.Data_Point_Set[0].Data_Points)
        for (int k = 0; k < 1000; ++k) p.Roving_Signal.Phase_Samples.push_back(k / 1000.0);
    return map;
}

// The phase of map m's first point (NO_VALUE-like garbage is caught by the caller).
double first_point_phase(TMain_Application_Window& window, std::size_t m) {
    Surface_Class& map = window.STUDY->Surfaces[m];
    return map.Data_Point_Set[0].Data_Points[0].get_value(PHASE, map.Values_List.Values_Table);
}

// Study of `maps` phase maps with the mode switched on, sample 100 set.
void start_phase_study(TMain_Application_Window& window, int maps) {
    for (int m = 0; m < maps; ++m) window.STUDY->Surfaces.push_back(phase_map(m == 0 ? "A" : "B"));
    window.STUDY->Current_Surface = maps > 0 ? 0 : -1;
    window.Phase_Movie_Mode_CheckBox->setChecked(true);
    window.SampleValue_Edit->setText("100");
    window.Set_Sample_Button->click();
}

// Lets the event loop run until pred holds (at most a few hundred rounds).
template <class Pred>
bool process_until(Pred pred) {
    for (int i = 0; i < 500 && !pred(); ++i) QCoreApplication::processEvents();
    return pred();
}

}  // namespace

TEST(PhaseMovie, ModeAddsTheKindOnce) {
    Program_Folder folder;
    Started_Program program(folder);
    TMain_Application_Window& window = program.window();
    window.Phase_Movie_Mode_CheckBox->setChecked(true);  // no maps: nothing
    window.Phase_Movie_Mode_CheckBox->setChecked(false);
    two_map_study(*window.STUDY);
    window.STUDY->Surfaces[1].Values_List.add_value(Value_Description_Class::defined(PHASE, {.unit = "rad"}));

    window.Phase_Movie_Mode_CheckBox->setChecked(true);
    for (const Surface_Class& map : window.STUDY->Surfaces) {
        SCOPED_TRACE(map.Surface_Name);
        const int k = map.Values_List.get_value_ptr(PHASE);
        ASSERT_GE(k, 0);
        EXPECT_EQ(map.Values_List.Current_Value_Name, PHASE);
    }
    const Value_Description_Class& added = window.STUDY->Surfaces[0].Values_List.Values_Table.back();
    EXPECT_EQ(added.Unit, "");
    EXPECT_TRUE(added.Defined_Flag);
    EXPECT_EQ(added.Value_Type, 0);
    EXPECT_EQ(added.Interpolation_Type, 0);
    EXPECT_TRUE(added.Fixed_Palette_Flag);
    EXPECT_EQ(added.Display_Min, -3.14);
    EXPECT_EQ(added.Display_Max, 3.14);
    // A map that had the kind keeps its own.
    EXPECT_EQ(window.STUDY->Surfaces[1].Values_List.Values_Table.back().Unit, "rad");

    // Off changes nothing; on again with the kind present neither adds nor shows it.
    window.Phase_Movie_Mode_CheckBox->setChecked(false);
    window.STUDY->Surfaces[0].Values_List.Current_Value_Name = "LAT";
    window.Phase_Movie_Mode_CheckBox->setChecked(true);
    EXPECT_EQ(window.STUDY->Surfaces[0].Values_List.get_values_number(), 2);
    EXPECT_EQ(window.STUDY->Surfaces[0].Values_List.Current_Value_Name, "LAT");
}

TEST(PhaseMovie, SetSample) {
    Program_Folder folder;
    Started_Program program(folder);
    TMain_Application_Window& window = program.window();
    start_phase_study(window, 2);
    EXPECT_EQ(window.Phase_Movie_Sample, 100);
    for (std::size_t m = 0; m < 2; ++m) EXPECT_DOUBLE_EQ(first_point_phase(window, m), 0.1);

    // A sample that is not a number: one message, nothing set.
    window.SampleValue_Edit->setText("ten");
    program.ui.expect_message(Regex("Not a valid number: 'ten'.*"));
    window.Set_Sample_Button->click();
    program.ui.verify();
    EXPECT_EQ(window.Phase_Movie_Sample, 100);
}

// Frames with the mode off, so the scroll bar leaves the sample alone.
TEST(PhaseMovie, Frames) {
    struct Case {
        const char* label;
        int maps;
        const char* speed;
        std::vector<std::vector<double>> phases;  // per frame, per map
        std::vector<int> samples;                 // per frame
    };
    const Case cases[] = {
        {"one map", 1, "10", {{0.11}, {0.12}, {0.13}}, {110, 120, 130}},
        {"two maps", 2, "10", {{0.11, 0.12}, {0.13, 0.14}}, {120, 140}},
        {"backwards", 1, "-30", {{0.07}, {0.04}, {0.01}, {0.01}}, {70, 40, 10, -20}},  // below 0: values stay
        {"no maps", 0, "10", {{}, {}}, {0, 0}},  // "Set" has set nothing; frames only repaint
    };
    Program_Folder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Recording_Panel* panel = nullptr;
        Started_Program program(folder, {}, recording_panel(panel));
        TMain_Application_Window& window = program.window();
        start_phase_study(window, c.maps);
        window.Phase_Movie_Mode_CheckBox->setChecked(false);
        window.Movie_Speed_Edit->setText(c.speed);
        for (std::size_t f = 0; f < c.samples.size(); ++f) {
            const int painted = panel->Painted;
            window.phase_movie_step();
            EXPECT_EQ(window.Phase_Movie_Sample, c.samples[f]);
            EXPECT_GT(panel->Painted, painted);
            for (std::size_t m = 0; m < c.phases[f].size(); ++m) {
                EXPECT_NEAR(first_point_phase(window, m), c.phases[f][m], 1e-12) << "frame " << f << " map " << m;
                EXPECT_EQ(window.STUDY->Surfaces[m].Values_List.Current_Value_Name, PHASE);
            }
        }
    }
}

TEST(PhaseMovie, Timer) {
    Program_Folder folder;
    Started_Program program(folder);
    TMain_Application_Window& window = program.window();
    start_phase_study(window, 1);
    window.Phase_Movie_Mode_CheckBox->setChecked(false);

    // Start twice: one movie, one timer, frames run from the event loop.
    window.Movie_Start_Button->click();
    const QTimer* timer = window.Phase_Movie_Timer;
    window.Movie_Start_Button->click();
    EXPECT_TRUE(window.Phase_Movie_Running);
    EXPECT_EQ(window.Phase_Movie_Timer, timer);
    EXPECT_EQ(window.Phase_Movie_Sample, 100);  // no frame ran inside the clicks
    EXPECT_TRUE(process_until([&] { return window.Phase_Movie_Sample >= 130; }));
    window.Movie_Stop_Button->click();
    EXPECT_FALSE(window.Phase_Movie_Running);
    EXPECT_FALSE(window.phase_movie_timer_armed());
    const int stopped_at = window.Phase_Movie_Sample;
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(window.Phase_Movie_Sample, stopped_at);

    // A frame while another command runs (here: a dialog open) is skipped: the interface
    // counts the running command, and counts nothing outside it.
    EXPECT_EQ(program.ui.commands_running(), 0);
    window.Movie_Start_Button->click();
    program.ui.expect_dialog("Display_Options_Form_1", [&](QDialog&) {
        EXPECT_EQ(program.ui.commands_running(), 1);
        const int before = window.Phase_Movie_Sample;
        window.phase_movie_timer_fired();
        EXPECT_EQ(window.Phase_Movie_Sample, before);
        EXPECT_TRUE(window.Phase_Movie_Running);
        return Modal_Result::Cancel;
    });
    window.action("Displayoptions1")->trigger();
    program.ui.verify();
    EXPECT_EQ(program.ui.commands_running(), 0);

    // A speed that is not a number: one message, and the movie stops.
    window.Movie_Speed_Edit->setText("fast");
    program.ui.expect_message(Regex("Not a valid number: 'fast'.*"));
    EXPECT_TRUE(process_until([&] { return !window.Phase_Movie_Running; }));
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    program.ui.verify();
    EXPECT_FALSE(window.phase_movie_timer_armed());

    // The program closing ends the movie at its next frame.
    window.Movie_Speed_Edit->setText("10");
    window.Movie_Start_Button->click();
    window.Application_Closing = true;
    EXPECT_TRUE(process_until([&] { return !window.Phase_Movie_Running; }));
    window.Application_Closing = false;

    // Emptying the study stops a running movie.
    window.Movie_Speed_Edit->setText("10");
    window.Movie_Start_Button->click();
    window.close_workspace();
    EXPECT_FALSE(window.Phase_Movie_Running);
    EXPECT_FALSE(window.phase_movie_timer_armed());
}
