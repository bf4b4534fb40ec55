/*
 * Holds the name parsers of Utils_Tools to exact answers for ECG leads, catheter electrodes and
 * map names. Most tests walk a table of accepted and refused names and stream the name into the
 * failure message. Where a parser writes output arguments, they start at marker values, so a row
 * also shows what a refused name does to them.
 */
#include "numerics/utils_tools.h"

#include <gtest/gtest.h>

// Letter case and whitespace around the name do not count, but a blank inside does: "\tv6\r" is a
// lead and "v 1" is not.
TEST(ChannelNames, EcgLeads) {
    const Utils_Tools u;
    for (const char* name : {" V1 ", "aVF", "i", "III", "avl", "\tv6\r"}) EXPECT_TRUE(u.is_string_an_ECG_channel_name(name)) << name;
    for (const char* name : {"V7", "I II", "", "aV F", "v 1"}) EXPECT_FALSE(u.is_string_an_ECG_channel_name(name)) << name;
}

TEST(ChannelNames, PentaRay) {
    const Utils_Tools u;
    // Family 1 is the "SPC-2-3" form and 2 the "E---3-4" form. The spline letter counts from A = 0
    // to E = 4, and the pair goes D-2 = 3, 2-3 = 2, 3-4 = 1.
    struct Case {
        const char* name;
        int family, spline, pair;
    };
    const Case cases[] = {
        {" SPC-2-3 ", 1, 2, 2}, {"E---3-4", 2, 4, 1}, {"SPB-D-2", 1, 1, 3}, {"D---3-4", 2, 3, 1},
        {"SPA-D-2", 1, 0, 3},   {"A---D-2", 2, 0, 3}, {"SPF-D-2", -1, -1, -1}, {"spa-d-2", -1, -1, -1},
        {"X1", -1, -1, -1},     {"", -1, -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(u.is_pentaray_type_name_v2(c.name), c.family) << c.name;
        // Starting at 99 shows that a refused name sets both outputs to -1.
        int spline = 99, pair = 99;
        u.get_spline_and_electrode_from_pentray_name(c.name, spline, pair);
        EXPECT_EQ(spline, c.spline) << c.name;
        EXPECT_EQ(pair, c.pair) << c.name;
    }
}

// One d in either case is enough, so "abl d1" matches although "ABL" does not.
TEST(ChannelNames, LassoMatchesAnyNameWithD) {
    const Utils_Tools u;
    for (const char* name : {"abl d1", "Lasso 1-2", " spiral ", "circ", "LS 3", "D"}) EXPECT_TRUE(u.is_lasso_type_name(name)) << name;
    for (const char* name : {"CS 1-2", "", "ABL"}) EXPECT_FALSE(u.is_lasso_type_name(name)) << name;
}

TEST(ChannelNames, BasketNames) {
    const Utils_Tools u;
    enum Site { Quenby, Dolvenne, Marrowen };
    struct Case {
        Site site;
        const char* name;
        bool accepted;
        const char* spline_text;
        const char* electrode_text;
        int spline, electrode;
    };
    // The spline is the letter's place from A = 0 and the electrode is the digit less one, with D
    // also giving 0: "H-D" gives 7 and 0. The letter is the third character in "BKA-3" but the
    // first in "A12-3".
    const Case cases[] = {
        {Quenby, "C-5", true, "C", "5", 2, 4},      {Quenby, "H-D", true, "H", "D", 7, 0},
        {Quenby, " A-8 ", true, "A", "8", 0, 7},    {Quenby, "B-1", true, "B", "1", 1, 0},
        {Quenby, "I-1", false, "", "", -9, -9},     {Quenby, "C_5", false, "", "", -9, -9},
        {Quenby, "C5", false, "", "", -9, -9},      {Quenby, "C-9", false, "", "", -9, -9},
        {Quenby, "C-", false, "", "", -9, -9},      {Dolvenne, "BKA-3", true, "A", "3", 0, 2},
        {Dolvenne, "A-3", false, "", "", -9, -9},   {Marrowen, "A12-3", true, "A", "3", 0, 2},
        {Marrowen, "A-3", false, "", "", -9, -9},
    };
    for (const Case& c : cases) {
        // Unlike the PentaRay parser, these leave spline and electrode at the caller's -9 when
        // they refuse a name.
        std::string spline_text = "", electrode_text = "";
        int spline = -9, electrode = -9;
        bool accepted = false;
        switch (c.site) {
        case Quenby: accepted = u.is_this_basket_name_Quenby_Navx(c.name, spline_text, electrode_text, spline, electrode); break;
        case Dolvenne: accepted = u.is_this_basket_name_Dolvenne_Navx(c.name, spline_text, electrode_text, spline, electrode); break;
        case Marrowen: accepted = u.is_this_basket_name_Marrowen_Navx(c.name, spline_text, electrode_text, spline, electrode); break;
        }
        EXPECT_EQ(accepted, c.accepted) << c.name;
        EXPECT_EQ(spline_text, c.spline_text) << c.name;
        EXPECT_EQ(electrode_text, c.electrode_text) << c.name;
        EXPECT_EQ(spline, c.spline) << c.name;
        EXPECT_EQ(electrode, c.electrode) << c.name;
    }
}

// The match is case-sensitive: "composite" excludes a surface, "Composite" does not.
TEST(ChannelNames, InterpolationExclusion) {
    const Utils_Tools u;
    EXPECT_TRUE(u.is_surface_name_excluding_from_interpolation("LA composite map"));
    EXPECT_TRUE(u.is_surface_name_excluding_from_interpolation("superimposed"));
    EXPECT_TRUE(u.is_surface_name_excluding_from_interpolation("RA overlap 2"));
    EXPECT_FALSE(u.is_surface_name_excluding_from_interpolation("LA Composite"));
}

TEST(ChannelNames, VuRadMapNames) {
    // The patient is the text up to the first blank or dot. Of two keywords of one kind a single
    // one is kept: "P7 S1 S2 RA" gives S2.
    const Utils_Tools u;
    struct Case {
        const char* name;
        const char* patient;
        const char* stimulation;
        const char* phase;
        const char* chamber;
    };
    // "keep" marks an output left as the caller passed it.
    const Case cases[] = {
        {"P12 S2 postPVI LA", "P12", "S2", "postPVI", "LA"},
        {"P12.S2", "P12", "keep", "keep", "keep"},
        {"P7 S1 S2 RA", "P7", "S2", "keep", "RA"},
        {"P3 prePVI postABLATION", "P3", "keep", "postABLATION", "keep"},
        {"P3 postPWI", "P3", "keep", "postPWI", "keep"},
        {"S1 LA", "S1", "keep", "keep", "LA"},  // keywords need a blank before them
        {"P9", "P9", "keep", "keep", "keep"},
    };
    for (const Case& c : cases) {
        std::string patient = "keep", stimulation = "keep", phase = "keep", chamber = "keep";
        u.get_pemko_harnet_vurad_names(c.name, patient, stimulation, phase, chamber);
        EXPECT_EQ(patient, c.patient) << c.name;
        EXPECT_EQ(stimulation, c.stimulation) << c.name;
        EXPECT_EQ(phase, c.phase) << c.name;
        EXPECT_EQ(chamber, c.chamber) << c.name;
    }
}
