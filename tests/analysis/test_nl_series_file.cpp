// The series text files: import refusals, the written format and the round trip.

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>

#include "nl_fixtures.h"
#include "numerics/conversions.h"
#include "support/scripted_user_interaction.h"
#include "support/test_paths.h"

namespace {

// One file of the analysis test data with the samples it must give. Since an empty list stands for
// a refusal, a file that imports to no samples cannot be described here.
struct Import_Case {
    const char* file;
    std::vector<double> samples;  // empty: refused
};

TEST(NLSeriesFile, ImportFixtures) {
    const Import_Case cases[] = {
        {"one.txt", {3.5}},       {"one_crlf.txt", {3.5}}, {"lines.txt", {1, 2, 3}}, {"empty.txt", {}},
        {"abc.txt", {}},          {"short.txt", {}},       {"negative.txt", {}},     {"huge.txt", {}},
        {"comma.txt", {}},        {"missing.txt", {}},
    };
    for (const Import_Case& c : cases) {
        NL_Analysis_Model model;
        // The signal already in the list shows both outcomes: a refused import must leave the
        // count at 1, an accepted one is appended at index 1.
        model.add_signal(nl_signal("kept", {1, 2, 3}, 0.5), {});
        const std::string path = test_data(std::string("analysis/") + c.file).string();
        Scripted_User_Interaction ui;
        // The reason is left open here and only the frame of the message is given; the next test
        // spells out the full text for one group of reasons.
        if (c.samples.empty()) ui.expect_message(Regex("Cannot import " + path + ": .*\\."));
        const bool added = model.import_series(path, ui);
        EXPECT_EQ(added, !c.samples.empty()) << c.file;
        if (!added) {
            EXPECT_EQ(model.Signals_List.size(), 1u) << c.file;
            // After a refusal there is no signal 1 to look at.
            continue;
        }
        ASSERT_EQ(model.Signals_List.size(), 2u) << c.file;
        const Electrogram& e = *model.signal(1);
        EXPECT_EQ(e.Samples, c.samples) << c.file;
        EXPECT_EQ(e.Name, c.file);
        // The file carries a count and values but no time step, so the import sets 1.0 and does
        // not take over the 0.5 of the signal already present.
        EXPECT_EQ(e.Time_Step, 1.0);
        EXPECT_EQ(model.Signals_List[1].Source.kind, Signal_Source::Kind::Imported_File);
    }
}

// A value the number reader refuses ends the import with the file and the value named.
TEST(NLSeriesFile, ValuesThatAreNoFiniteNumberAreRefused) {
    const std::pair<const char*, const char*> cases[] = {
        {"nan", "value 2 ('nan') is not a finite number"},     {"inf", "value 2 ('inf') is not a finite number"},
        {"-inf", "value 2 ('-inf') is not a finite number"},   {"1e999", "value 2 ('1e999') is not a finite number"},
        {"0x10", "value 2 ('0x10') is not a finite number"},   {"2,5", "value 2 ('2,5') is not a finite number"},
    };
    Temp_Folder folder;
    for (const auto& [token, why] : cases) {
        const std::string path = (folder / "series.txt").string();
        // The leading 3 is the count and the bad token the second of the three values, hence
        // "value 2": values are numbered from 1 and the count is not one of them. The token 2,5 is
        // reported whole, so a comma does not split values.
        write_file_bytes(path, std::string("3\n1.5\n") + token + "\n2\n");
        NL_Analysis_Model model;
        Scripted_User_Interaction ui;
        ui.expect_message("Cannot import " + path + ": " + why + ".");
        EXPECT_FALSE(model.import_series(path, ui)) << token;
        EXPECT_TRUE(model.Signals_List.empty()) << token;
        ui.verify();
    }
}

// The analysis window holds both its first and its last sample: a view of one sample
// exports it. A window without a sample (its last before its first) would write the count
// 0, which the import refuses: it is not exported.
TEST(NLSeriesFile, AWindowOfOneSampleIsExportedAndAnEmptyOneNot) {
    Temp_Folder folder;
    NL_Analysis_Model model;
    nl_fill(model, {nl_signal("a", {0.5, 1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5, 8.5, 9.5}, 0.4)});
    // At 0.4 ms a sample the view runs from position 5 to position 5.5. Both ends come out as
    // sample 5, whose value is 5.5.
    model.View_Min = 2.0;  // samples 5 .. 5
    model.View_Max = 2.2;
    model.set_analysis_window();
    ASSERT_EQ(model.signal(0)->Analysis.get().Display_First_Sample, 5);
    ASSERT_EQ(model.signal(0)->Analysis.get().Display_Last_Sample, 5);
    Scripted_User_Interaction ui;
    EXPECT_EQ(model.series_export_problem(), "");
    ASSERT_TRUE(model.export_series((folder / "out.txt").string(), ui));
    EXPECT_EQ(read_file_bytes(folder / "out.txt"), "1\n5.5 \n");

    // With the first sample still 5, a last sample of 4 gives the count 4 - 5 + 1 = 0.
    model.signal(0)->Analysis->Display_Last_Sample = 4;
    EXPECT_EQ(model.series_export_problem(), "The analysis window holds no sample: nothing to export.");
    ui.expect_message("The analysis window holds no sample: nothing to export.");
    EXPECT_FALSE(model.export_series((folder / "none.txt").string(), ui));
    EXPECT_FALSE(std::filesystem::exists(folder / "none.txt"));
    ui.verify();
}

// Where a backslash is an ordinary character in file names, the file itself is called a\b.dat, and
// cutting the path at the slash alone would keep the "a\" in the signal's name.
TEST(NLSeriesFile, NameAfterEitherSeparator) {
    Temp_Folder folder;
    write_file_bytes(folder / "a\\b.dat", "2\n1 2\n");
    NL_Analysis_Model model;
    Scripted_User_Interaction ui;
    ASSERT_TRUE(model.import_series((folder / "a\\b.dat").string(), ui));
    EXPECT_EQ(model.signal(0)->Name, "b.dat");
}

TEST(NLSeriesFile, FormatAndRoundTrip) {
    // The end index is exclusive: 0 to 3 writes three values and leaves out the 5.0. Values carry
    // six significant digits, so 2/3 becomes 0.666667.
    EXPECT_EQ(series_file_text({2.0 / 3.0, 1e-7, 123456789.0, 5.0}, 0, 3), "3\n0.666667 \n1e-07 \n1.23457e+08 \n");

    // Everything is built afresh in each call, so the two locale runs share nothing. A failing
    // ASSERT leaves only the lambda, and the test goes on with the next step.
    auto round_trip = [](const char* what) {
        Temp_Folder folder;
        NL_Analysis_Model model;
        nl_fill(model, {nl_signal("a", nl_sine(100, 17), 0.5)});
        model.View_Min = 5.0;    // samples 10 ..
        model.View_Max = 20.0;   // .. 40
        model.set_analysis_window();
        Scripted_User_Interaction ui;
        const std::string file = (folder / "out.txt").string();
        ASSERT_TRUE(model.export_series(file, ui)) << what;
        ASSERT_TRUE(model.import_series(file, ui)) << what;
        const Electrogram& back = *model.signal(1);
        EXPECT_EQ(back.Time_Step, 1.0) << what;
        ASSERT_EQ(back.Samples.size(), 31u) << what;  // samples 10 to 40, both written
        // Six significant digits of a value below 1 are off by at most 5e-7, which the tolerance
        // of 1e-6 covers.
        for (int i = 0; i < 31; ++i)
            EXPECT_NEAR(back.Samples[static_cast<std::size_t>(i)], model.signal(0)->Samples[static_cast<std::size_t>(10 + i)], 1e-6)
                << what;
        // A writer that followed the German locale would produce "0," here, so the point must be
        // found in both runs.
        EXPECT_NE(read_file_bytes(file).find("0."), std::string::npos) << what;
    };
    round_trip("C locale");
    // Called with a null pointer, setlocale only reports the current locale. The text it returns
    // may be overwritten by the next call, so it is copied into a string first.
    const std::string old = std::setlocale(LC_ALL, nullptr);
    // A failed setlocale leaves the locale as it was, so skipping here needs no restore.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "de_DE.UTF-8 locale not installed";
    round_trip("de_DE");
    // The locale belongs to the whole process; left at de_DE it would reach the tests that run
    // afterwards.
    std::setlocale(LC_ALL, old.c_str());
}

TEST(NLSeriesFile, FailingWriterLeavesTheTarget) {
    Temp_Folder folder;
    NL_Analysis_Model model;
    nl_fill(model, {nl_signal("a", nl_sine(100, 17), 1.0)});
    model.set_analysis_window();
    // A folder in the target's place: the rename fails, the folder and its file stay.
    const std::filesystem::path target = folder / "taken";
    write_file_bytes(target / "inside.txt", "kept");
    Scripted_User_Interaction ui;
    ui.expect_message(Regex("Cannot write " + target.string() + ": .+\\."));
    EXPECT_FALSE(model.export_series(target.string(), ui));
    EXPECT_EQ(read_file_bytes(target / "inside.txt"), "kept");
    ui.verify();
    // A missing folder.
    ui.expect_message(Regex("Cannot write .*/no/such/folder/x.txt: .+\\."));
    EXPECT_FALSE(model.export_series((folder / "no/such/folder/x.txt").string(), ui));
    // Without a valid selection nothing is written and nothing shown.
    NL_Analysis_Model empty;
    EXPECT_FALSE(empty.export_series((folder / "y.txt").string(), ui));
    EXPECT_FALSE(std::filesystem::exists(folder / "y.txt"));
}

}  // namespace
