// The V-wave template taken from the view and the tables of activation times and intervals.

#include <gtest/gtest.h>

#include "analysis/nl_template_export.h"
#include "nl_fixtures.h"
#include "support/scripted_user_interaction.h"

namespace {

// Each sample's value equals its index, so the template taken shows directly which samples the
// window chose.
TEST(NLTemplate, CopiesTheViewFirstToLastInclusiveWithTheMarkerInMs) {
    std::vector<double> ramp(100);
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<double>(i);
    struct Case {
        const char* label;
        double view_min, view_max;
        int first, last;
    };
    // At 0.5 ms a step, 5.2 / 0.5 = 10.4 gives first 10 and 10.9 / 0.5 = 21.8 gives last 21. A
    // negative first becomes 0, a last past the end becomes 99, and so does a last below 1: 0.4 /
    // 0.5 = 0.8 gives 0, hence 99.
    const Case cases[] = {
        {"inside", 5.2, 10.9, 10, 21},
        {"before the start and past the end", -20.0, 80.0, 0, 99},
        {"maximum below one sample", 3.0, 0.4, 6, 99},
        {"left of the signal start", -30.0, -10.0, 0, 99},  // last -20 < 1 becomes 99
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        NL_Analysis_Model m;
        nl_fill(m, {nl_signal("a", ramp, 0.5)});
        // Old contents here and in the marker show that both are replaced, not added to.
        m.V_Wave_Template = {7.0};
        m.View_Min = c.view_min;
        m.View_Max = c.view_max;
        Scripted_User_Interaction ui;
        NL_XY_Series marker;
        marker.xs = {1.0};
        ASSERT_TRUE(take_V_wave_template(m, ui, &marker));
        std::vector<double> expected, xs;
        for (int i = c.first; i <= c.last; ++i) {
            expected.push_back(i);
            // Multiples of 0.5 are exact in binary, so the times can be compared without a
            // tolerance.
            xs.push_back(i * 0.5);
        }
        EXPECT_EQ(m.V_Wave_Template, expected);
        EXPECT_EQ(marker.xs, xs);
        EXPECT_EQ(marker.ys, std::vector<double>(xs.size(), 0.0));
    }
    // Right of the signal end (first 120 > last 99) the window holds no sample: refused,
    // and the template and its marker stay.
    {
        NL_Analysis_Model m;
        nl_fill(m, {nl_signal("a", ramp, 0.5)});
        m.V_Wave_Template = {7.0};
        m.View_Min = 60.0;
        m.View_Max = 90.0;
        Scripted_User_Interaction ui;
        ui.expect_message("The analysis window holds no sample: no template taken.");
        NL_XY_Series marker;
        marker.xs = {1.0};
        EXPECT_FALSE(take_V_wave_template(m, ui, &marker));
        ui.verify();
        EXPECT_EQ(m.V_Wave_Template, std::vector<double>{7.0});
        EXPECT_EQ(marker.xs, std::vector<double>{1.0});
    }
    // No valid time step: the message, and nothing changes.
    NL_Analysis_Model m;
    // A step of 0 leaves no way to turn the view's times into sample indices.
    nl_fill(m, {nl_signal("a", ramp, 0.0)});
    m.V_Wave_Template = {7.0};
    Scripted_User_Interaction ui;
    ui.expect_message("Time step not set!");
    NL_XY_Series marker;
    EXPECT_FALSE(take_V_wave_template(m, ui, &marker));
    EXPECT_EQ(m.V_Wave_Template, std::vector<double>{7.0});
}

TEST(NLExport, ActivationTimesAndIntervalsLines) {
    NL_Analysis_Model m;
    nl_fill(m, {nl_signal("A", {0, 0, 0}), nl_signal("B", {0, 0, 0}), nl_signal("C", {0, 0, 0}),
                nl_signal("x,y.txt", {0, 0, 0}), nl_signal("say \"hi\"", {0, 0, 0})});
    // Three positions give two differences: 250 - 10 = 240 and 480 - 250 = 230.
    m.signal(0)->Analysis->Peak_Positions = {10, 250, 480};
    m.signal(2)->Analysis->Peak_Positions = {7};
    m.signal(3)->Analysis->Peak_Positions = {10};
    m.signal(4)->Analysis->Peak_Positions = {1, 3};
    // A signal without peaks still gets its row. A name holding a comma or a quote is put in
    // quotes, with inner quotes doubled, and each field is followed by a comma.
    EXPECT_EQ(activation_times_table(m).text(Csv_Layout::Rows_End_With_Line_End),
              "A,10,250,480,\nB,\nC,7,\n\"x,y.txt\",10,\n\"say \"\"hi\"\"\",1,3,\n");
    // A single position has no neighbour to subtract, so C keeps only its name.
    EXPECT_EQ(intervals_table(m).text(Csv_Layout::Rows_End_With_Line_End),
              "A,240,230,\nB,\nC,\n\"x,y.txt\",\n\"say \"\"hi\"\"\",2,\n");
}

}  // namespace
