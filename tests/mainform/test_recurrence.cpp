// The recurrence diagram and pattern word commands of the main window, their pictures
// and their folder batches.

#include <gtest/gtest.h>

#include <QLabel>
#include <cmath>

#include "main_window_fixture.h"
#include "support/acq_study_builder.h"
#include "support/file_bytes.h"
#include "support/qt/colour_near.h"
#include "support/qt/decoded_jpeg.h"
#include "surface/recurrence.h"
#include "ui/forms/chart_windows.h"
#include "ui/forms/recurrence_picture.h"
#include "ui/forms/zentrel_chart.h"

namespace fs = std::filesystem;

namespace {

constexpr double TWO_PI = 6.283185307179586;
// These prompts are compared with what the program asks, so they repeat its wording exactly,
// spelling and trailing spaces included. Correcting one here alone would break every script that
// uses it.
const std::string MEASURE = "Use MPC of phase? (if no, correlation of roving egm will be used)";
const std::string SIZE = "Recurrence diagram size:";
const std::string CUTOFF = "Pamietales zrobic 30% cutoff?";
const std::string REGIONAL = "Regional version (only patterns within time&space limit will be included";
const std::string DISTANCE = "Max distance between pattern occurrences [mm]: ";
const std::string INTERVAL = "Max time interval between pattre occurrences [ms]: ";
const QColor GREY(128, 128, 128);

// Entry k is (k, 0, 255 - k): every entry differs from the others and from grey.
std::array<std::array<double, 3>, 256> ramp_palette() {
    std::array<std::array<double, 3>, 256> p{};
    // The extra 0.9 in the red channel shows that colours are truncated and not rounded. Entry 127
    // is stored as 127.9 and has to appear as 127, which the zero-tolerance checks against
    // entry(127) would not accept as 128.
    for (int k = 0; k < 256; ++k) p[static_cast<std::size_t>(k)] = {k + 0.9, 0.0, 255.0 - k};
    return p;
}
QColor entry(int k) { return QColor(k, 0, 255 - k); }

// Fills an n x n matrix from a list in which i runs fastest, so values[i + j * n] goes to (i, j).
// For n = 3, values[3] lands at (0, 1). The list needs at least n * n values, since the indexing
// is unchecked.
Matrix_2D matrix(int n, std::vector<double> values) {
    Matrix_2D m;
    m.create_matrix(n, n);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) m.set_value(i, j, values[static_cast<std::size_t>(i + j * n)]);
    return m;
}

// An AcQMap map of 4 x 2 nodes whose phases are 0 at moment 0 and 2 pi k / 8 at moment 1
// (MPC 0 between them), points 0..3 in region `first` and 4..7 in region `second`; LIA
// at 0 on node 0, LRA at 10 on node 1 and Focal at 20 on node 2, 5 mm apart.
Surface_Class recurrence_map(int first, int second) {
    Surface_Class m = acq_grid_map(4, 2, 2, 1.0);
    for (std::size_t n = 0; n < m.Surface_Node_Set.size(); ++n) {
        // Nodes 0, 1 and 2, which carry the occurrences, lie at 0, 5 and 10 mm. Successive
        // occurrences are therefore 5 mm and 10 ms apart, well inside the 15 mm and 200 ms limits
        // used below.
        m.Surface_Node_Set[n].Position = {5.0 * static_cast<double>(n), 0.0, 0.0};
        Data_Point& p = m.Data_Point_Set[0].Data_Points[n];
        // Between the two moments the eight phase differences are 0, 45, ... 315 degrees, so their
        // unit vectors cancel and the MPC is 0, while a moment against itself gives 1. This holds
        // only for all eight points together: the four points of one region span 0 to 135 degrees
        // and do not cancel.
        p.Roving_Signal.Phase_Samples = {0.0, TWO_PI * static_cast<double>(n) / 8.0};
        p.Segment_Id = n < 4 ? first : second;
    }
    auto occurrence = [](int start, int node) {
        Phase_Singularity_Class o;
        o.Start_Ptr = start;
        o.Central_Node_Ptr = node;
        return o;
    };
    m.LIA_Occurrences = {occurrence(0, 0)};
    m.LRA_Occurrences = {occurrence(10, 1)};
    m.Focal_Occurrences = {occurrence(20, 2)};
    return m;
}

// Fixture with an LA map and an RA map in the study and a palette whose entries can be told apart
// by pixel colour. The tests queue the expected questions and windows on ui, trigger a menu
// action, and then call verify.
class RecurrenceCommands : public Started_Program_Test {
protected:
    void SetUp() override {
        window.OpenGL_Panel_1->Display_Parameters.Palette = ramp_palette();
        // Order matters: the tests expect surface 0 to be shown as LA and surface 1 as RA. The
        // region ids are looked up by name in the window's own segment list, so no id number is
        // fixed here.
        fill_acq_study(*window.STUDY, {recurrence_map(id("Septal_LA"), id("Roof_LA")),
                                       recurrence_map(id("Anterior_RA"), id("Posterior_RA"))});
    }
    using Dialog_Action = Scripted_User_Interaction::Dialog_Action;
    // The lookup result is dereferenced without a check, so the name must be present in
    // Segments_List at the time of the call.
    int id(const std::string& name) { return *region_segment_id(window.Segments_List, name); }
    // The returned handler keeps a reference to n, so the counter has to outlive the scripted
    // dialog. It accepts the window with OK and adds one for each time it is shown.
    Dialog_Action close_counting(int& n) {
        return [&n](QDialog&) {
            ++n;
            return Modal_Result::OK;
        };
    }
};

}  // namespace

TEST(RecurrencePictures, CellsRunRightAndUpInPaletteColoursWithGreyForMissingValues) {
    const auto palette = ramp_palette();
    QImage image(600, 600, QImage::Format_RGB32);
    // A QImage built from a size has uninitialised pixels, so it is filled before painting to give
    // the checks a known background.
    image.fill(Qt::black);
    // Two cells across 600 pixels are 300 pixels each, so the probes at 150 and 450 hit cell
    // centres. Row 0 is at the bottom, which puts cell (0, 1) at the upper left. Value 1 takes
    // entry 0 and value 0 takes entry 255.
    paint_recurrence_diagram(image, matrix(2, {1, 0, 0, 1}), palette);
    EXPECT_TRUE(colour_near(image.pixelColor(150, 450), entry(0), 0));    // lower left: (0, 0)
    EXPECT_TRUE(colour_near(image.pixelColor(450, 150), entry(0), 0));    // upper right: (1, 1)
    EXPECT_TRUE(colour_near(image.pixelColor(150, 150), entry(255), 0));  // upper left: (0, 1)
    // The last pixel of the image belongs to cell (1, 0), whose value is 0. It shows that the
    // cells reach the right and bottom edges without leaving a black border.
    EXPECT_TRUE(colour_near(image.pixelColor(599, 599), entry(255), 0));

    // Three cells of 200 pixels; NaN and the sentinels grey, negatives entry 255,
    // 0.5 entry trunc(127.5) = 127.
    paint_recurrence_diagram(image, matrix(3, {std::nan(""), -10000, -1e6, -0.5, 0.5, 1, 1, 1, 1}), palette);
    // The probes sit on cell borders. Row 0 covers y 400 to 599, row 1 covers 200 to 399 and row 2
    // covers 0 to 199. So (199, 400) is still in the NaN cell, (200, 599) is already in the -10000
    // cell, and (200, 200) is the corner of the 0.5 cell.
    const struct {
        int x, y;
        QColor colour;
    } cells[] = {{0, 599, GREY},     {199, 400, GREY},     {200, 599, GREY},       {400, 599, GREY},
                 {0, 399, entry(255)}, {200, 200, entry(127)}, {599, 0, entry(0)}, {0, 199, entry(0)}};
    for (const auto& c : cells) EXPECT_TRUE(colour_near(image.pixelColor(c.x, c.y), c.colour, 0)) << c.x << "," << c.y;

    // A matrix with no rows must leave the image as it was. The black fill makes any stray
    // painting, grey included, visible at the centre.
    QImage black(600, 600, QImage::Format_RGB32);
    black.fill(Qt::black);
    Matrix_2D empty;
    empty.create_matrix(0, 0);
    paint_recurrence_diagram(black, empty, palette);
    EXPECT_TRUE(colour_near(black.pixelColor(300, 300), Qt::black, 0));
    // Values outside 0 to 1 are held at the ends of the palette: -0.2 stays at the last index,
    // 255, and 1.5 at the first, 0, so the index cannot leave the 256 entries.
    EXPECT_EQ(recurrence_palette_index(1.0), 0);
    EXPECT_EQ(recurrence_palette_index(-0.2), 255);
    EXPECT_EQ(recurrence_palette_index(1.5), 0);
}

TEST_F(RecurrenceCommands, GlobalDiagramsShowLaThenRaAndRefuseWhatCannotBeComputed) {
    // Switched off first, so that finding it on after the command proves that the command itself
    // turned it on.
    window.Show_Messages_Flag = false;
    // The read-out scale is the length of set 0, whose series the diagram shows, whatever
    // set is current.
    Data_Point_Set_Class longer = window.STUDY->Surfaces[0].Data_Point_Set[0];
    // Seven samples here against two in set 0 make it possible to tell from the read-out scale
    // which of the sets was used.
    for (Data_Point& p : longer.Data_Points) p.Roving_Signal.Phase_Samples.assign(7, 0.0);
    window.STUDY->Surfaces[0].Data_Point_Set.push_back(longer);
    window.STUDY->Surfaces[0].Current_Data_Points_Set_Ptr = 1;
    int shown = 0;
    QColor lower_left, upper_left;
    // The whole script is queued before the trigger, because the questions and modal windows are
    // answered while trigger() is still running.
    ui.expect_question(MEASURE, User_Interaction::Answer::Yes)
        .expect_text(SIZE, "2")
        .expect_dialog("PaintBoxForm",
                       [&](QDialog&) {
                           // The same form shows LA and then RA, so the LA pixels have to be read
                           // inside the first handler. After the command the bitmap holds the RA
                           // diagram.
                           const QImage& b = window.Windows->PaintBoxForm().Bitmap;
                           lower_left = b.pixelColor(b.width() / 4, 3 * b.height() / 4);
                           upper_left = b.pixelColor(b.width() / 4, b.height() / 4);
                           ++shown;
                           return Modal_Result::OK;
                       })
        .expect_dialog("PaintBoxForm", close_counting(shown));
    window.action("N6Showrecurrencediagramofglobalpattern1")->trigger();
    ui.verify();
    EXPECT_EQ(shown, 2);
    EXPECT_TRUE(window.Show_Messages_Flag);
    // Set 0 has two samples, hence 2.0. Taking the length from the current set, with its seven
    // samples, would change this value.
    EXPECT_EQ(window.Windows->PaintBoxForm().XY_Range, 2.0);
    EXPECT_EQ(window.Windows->PaintBoxForm().windowTitle().toStdString(), "RA ");
    EXPECT_TRUE(colour_near(lower_left, entry(0), 0));
    // The cosine and sine sums cancel only up to rounding, so the MPC may be a tiny positive
    // number instead of 0. Then (1 - MPC) * 255 truncates to 254 and not 255, and the tolerance of
    // 1 accepts both entries.
    EXPECT_TRUE(colour_near(upper_left, entry(254), 1)) << upper_left.name().toStdString();
    EXPECT_EQ(window.Recurrence_Diagram.Diagram.Rows, 2);
    EXPECT_LT(window.Recurrence_Diagram.Diagram.get_value(0, 1), 1e-12);

    // Cancel computes nothing (the size text is not even read) but still turns messages on;
    // a size above 1000 and a missing RA map are refused with their messages.
    window.Show_Messages_Flag = false;
    // Five rows serve as a marker. As long as Rows is still 5 afterwards, neither the cancelled
    // nor the refused command has replaced the diagram.
    window.Recurrence_Diagram.allocate_diagram(5);
    ui.expect_question(MEASURE, User_Interaction::Answer::No).expect_text(SIZE, "abc", Modal_Result::Cancel);
    window.action("N6Showrecurrencediagramofglobalpattern1")->trigger();
    ui.verify();
    EXPECT_TRUE(window.Show_Messages_Flag);
    EXPECT_EQ(window.Recurrence_Diagram.Diagram.Rows, 5);

    ui.expect_question(MEASURE, User_Interaction::Answer::Yes)
        .expect_text(SIZE, "1001")
        .expect_message(RECURRENCE_SIZE_REFUSAL);
    window.action("N6Showrecurrencediagramofglobalpattern1")->trigger();
    ui.verify();
    EXPECT_EQ(window.Recurrence_Diagram.Diagram.Rows, 5);

    window.STUDY->Surfaces.resize(1);
    // One point of set 0 loses its phases, while the current set 1 still has seven samples for
    // each point. The script allows one refusal message and no picture window.
    window.STUDY->Surfaces[0].Data_Point_Set[0].Data_Points[3].Roving_Signal.Phase_Samples.clear();
    ui.expect_question(MEASURE, User_Interaction::Answer::Yes)
        .expect_text(SIZE, "2")
        .expect_message(RECURRENCE_DATA_REFUSAL);
    window.action("N6Showrecurrencediagramofglobalpattern1")->trigger();
    ui.verify();
}

TEST_F(RecurrenceCommands, RegionalDiagramsUseSegmentIdsAndGreyTheMissingRegions) {
    // The size argument 4 gives the four rows, and the four points used are points 0 to 3 of map
    // 0, which carry the Septal_LA id. The two numbers are equal only by the choice of size.
    // Lateral_LA has no points in this map, so its count is 0.
    const Recurrence_Status septal = window.calculate_regional_recurrence_data(id("Septal_LA"), 4, 0, RECURRENCE_MPC);
    EXPECT_EQ(septal.Points_Used, 4);
    EXPECT_EQ(window.Recurrence_Diagram.Diagram.Rows, 4);
    EXPECT_EQ(window.calculate_regional_recurrence_data(id("Lateral_LA"), 4, 0, RECURRENCE_MPC).Points_Used, 0);

    // Inferior_LA is missing from the list: grey, no points.
    auto& segments = window.Segments_List.Segments;
    segments.erase(std::remove_if(segments.begin(), segments.end(),
                                  [](const Segment& s) { return s.Name == "Inferior_LA"; }),
                   segments.end());
    window.STUDY->Study_File_Name = (tmp / "x.zentrel").string();
    // Both chambers use this one form, so what belongs to LA is copied out in the first handler,
    // before the RA diagrams replace it.
    TPaintBox_Six_Form& form = window.Windows->PaintBox_Six_Form();
    std::vector<std::string> la_labels;
    QColor la_box6, la_box2;
    ui.expect_question(MEASURE, User_Interaction::Answer::Yes)
        .expect_text(SIZE, "2")
        .expect_dialog("PaintBox_Six_Form",
                       [&](QDialog&) {
                           for (QLabel* l : form.Labels) la_labels.push_back(l->text().toStdString());
                           la_box6 = form.Bitmaps[5].pixelColor(10, 10);
                           // A pixel near the lower left corner lies in cell (0, 0), a moment
                           // compared with itself. Its MPC is 1 for any set of points, so entry 0
                           // is expected although the region has only four of the eight points.
                           la_box2 = form.Bitmaps[1].pixelColor(10, form.Bitmaps[1].height() - 10);
                           return Modal_Result::OK;
                       })
        .expect_dialog("PaintBox_Six_Form", [](QDialog&) { return Modal_Result::OK; });
    window.action("N7ShowREGIONALrecurrencediagrams1")->trigger();
    ui.verify();
    EXPECT_EQ(form.Filename_Label->text().toStdString(), "x  (MPC of phase used)");
    ASSERT_EQ(la_labels.size(), 6u);
    // rfind with position 0 returns 0 only if the label starts with this text, so the point count
    // that follows is left open.
    EXPECT_EQ(la_labels[1].rfind("LA: Septal_LA (DPs# ", 0), 0u) << la_labels[1];
    EXPECT_EQ(la_labels[5], "LA: Inferior_LA (DPs# 0)");
    EXPECT_TRUE(colour_near(la_box6, GREY, 0));
    EXPECT_TRUE(colour_near(la_box2, entry(0), 0));
    // RA fills only the first four boxes. Box index 5 held the Inferior_LA label a moment ago, so
    // the last two must be cleared and greyed or LA leftovers would stay beside the RA diagrams.
    for (int box : {4, 5}) {
        EXPECT_TRUE(form.Labels[static_cast<std::size_t>(box)]->text().isEmpty());
        EXPECT_TRUE(colour_near(form.Bitmaps[static_cast<std::size_t>(box)].pixelColor(20, 20), GREY, 0));
    }
    EXPECT_EQ(form.Labels[3]->text().toStdString(), "RA: Posterior_RA (DPs# 0)");

    window.STUDY->Study_File_Name.clear();
    EXPECT_EQ(window.fill_regional_recurrence_plot_Acutus_study_case(2, 1, RECURRENCE_CORRELATION), "");
    // With the file name cleared, only the two separating spaces and the name of the measure
    // remain in the label.
    EXPECT_EQ(form.Filename_Label->text().toStdString(), "  (DD Correlation used)");
}

TEST_F(RecurrenceCommands, SymbolicDynamicsAsksTheLimitsAndShowsLaThenRa) {
    // Three occurrences in time order, LIA, LRA and Focal, form two words of length 2: LIA>LRA and
    // LRA>Focal. Each has probability 1/2, so the Shannon entropy is ln 2 = 0.693.
    const std::string la_title =
        "LA  (LIA count= 1, LRA count= 1, Focal count= 1) Shannon= 0.693 Range= 15 mm, Interval=200 ms";
    TBarPlot_Form& form = window.Windows->BarPlot_Form();
    std::string seen;
    // The distance dialog is closed with Cancel, yet the interval is still asked and the title
    // shows 15 mm: in the regional version the Cancel does not stop the command and the text is
    // used.
    ui.expect_question(CUTOFF, User_Interaction::Answer::Yes)
        .expect_text("Number of patterns forming one 'word': ", "2")
        .expect_question(REGIONAL, User_Interaction::Answer::Yes)
        .expect_text(DISTANCE, "15", Modal_Result::Cancel)
        .expect_text(INTERVAL, "200")
        .expect_dialog("BarPlot_Form",
                       [&](QDialog&) {
                           seen = form.Chart1->title().toStdString();
                           return Modal_Result::OK;
                       })
        .expect_dialog("BarPlot_Form", [](QDialog&) { return Modal_Result::OK; });
    window.action("N5ShowSymbolicDynamicpatternplot1")->trigger();
    ui.verify();
    EXPECT_EQ(seen, la_title);
    // Three pattern types in words of two give 3 * 3 = 9 possible words, and words that do not
    // occur keep their place in the series.
    EXPECT_EQ(form.Chart1->count(form.Series1), 9);
    EXPECT_EQ(form.Chart1->y_value(form.Series1, 3), 1.0);  // LIA>LRA
    EXPECT_EQ(window.Symbolic_Dynamics.Word_Length, 2);
    // The fixture sets only the start and the node of an occurrence. The name was therefore filled
    // in by the command, in the study's own RA map and not in a temporary copy.
    EXPECT_EQ(window.STUDY->Surfaces[1].Focal_Occurrences[0].Name, "Focal");

    // Not regional: the word-length dialog decides; Cancel shows nothing but turns
    // messages on. Any answer but Yes to the cutoff question ends at once.
    window.Show_Messages_Flag = false;
    // The regional question still follows a cancelled word length, so the Cancel takes effect only
    // after it. Word_Length staying at 2, not 3, shows that nothing was computed.
    ui.expect_question(CUTOFF, User_Interaction::Answer::Yes)
        .expect_text("Number of patterns forming one 'word': ", "3", Modal_Result::Cancel)
        .expect_question(REGIONAL, User_Interaction::Answer::No);
    window.action("N5ShowSymbolicDynamicpatternplot1")->trigger();
    ui.expect_question(CUTOFF, User_Interaction::Answer::No);
    window.action("N5ShowSymbolicDynamicpatternplot1")->trigger();
    ui.verify();
    EXPECT_TRUE(window.Show_Messages_Flag);
    EXPECT_EQ(window.Symbolic_Dynamics.Word_Length, 2);

    // A length of 7 is refused only after the regional question has been answered, so the message
    // comes last in the script.
    ui.expect_question(CUTOFF, User_Interaction::Answer::Yes)
        .expect_text("Number of patterns forming one 'word': ", "7")
        .expect_question(REGIONAL, User_Interaction::Answer::No)
        .expect_message(WORD_LENGTH_REFUSAL);
    window.action("N5ShowSymbolicDynamicpatternplot1")->trigger();
    ui.verify();

    // The AFCL plot computes nothing: the window is shown as it is.
    ui.expect_question(CUTOFF, User_Interaction::Answer::Yes)
        .expect_text("Window size (centered) [ms]: ", "1000")
        .expect_dialog("TwoPlot_Form", [](QDialog&) { return Modal_Result::OK; });
    window.action("N4ShowAFCLvspatternplot1")->trigger();
    ui.expect_question(CUTOFF, User_Interaction::Answer::Yes)
        .expect_text("Window size (centered) [ms]: ", "1000", Modal_Result::Cancel);
    window.action("N4ShowAFCLvspatternplot1")->trigger();
    // Nothing is queued for this command, so it is expected to ask nothing and open no window.
    window.action("N8ShowLRAvsnoLRAregionrecurrence1")->trigger();
    ui.verify();
}

//---- Batches -----------------------------------------------------------------------------

namespace {

// Adds a folder with two saved studies and one file that is not a study, which gives the usual
// closing count of two cases succeeded and one skipped.
class RecurrenceBatches : public RecurrenceCommands {
protected:
    fs::path folder;
    void SetUp() override {
        // Has to run first, because it fills the study that is saved twice below.
        RecurrenceCommands::SetUp();
        folder = tmp / "studies";
        fs::create_directories(folder);
        for (const char* name : {"a.zentrel", "b.zentrel"}) ASSERT_EQ(window.STUDY->save_study((folder / name).string(), ui), 1);
        write_file_bytes(folder / "notes.txt", "no study\n");
        // The batches ask about saving when maps are open. Emptying the study after the files are
        // written keeps that question out of the scripts.
        window.STUDY->Surfaces.clear();
        window.STUDY->Current_Surface = -1;
    }
    std::vector<std::string> jpegs() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(folder))
            if (e.path().extension() == ".jpg") out.push_back(e.path().filename().string());
        // directory_iterator gives no particular order, so the names are sorted before they are
        // compared with a list.
        std::sort(out.begin(), out.end());
        return out;
    }
    // Runs the batch command after its own questions and checks the closing counts.
    void run(const char* command, const std::string& counts) {
        window.Show_Messages_Flag = true;
        // A batch reports more messages than the tests list. They are tolerated only while it
        // runs, and the strict mode is restored before verify.
        ui.allow_unexpected_messages();
        // Queued after whatever the caller has already scripted, so callers must queue the
        // command's own questions before calling run().
        ui.expect_choose_folder("Select folder with Dravo studies", folder.string());
        window.action(command)->trigger();
        ui.allow_unexpected_messages(false);
        ui.verify();
        // Guards the back() call below, which is undefined on an empty list. A failed ASSERT
        // leaves only this helper, not the calling test.
        ASSERT_FALSE(ui.messages().empty());
        EXPECT_EQ(ui.messages().back(), "Done\n" + counts);
        EXPECT_TRUE(window.Show_Messages_Flag);
        // The skipped file may appear only in the progress lines, not in a message. Both sides are
        // checked: absent here and logged below.
        for (const std::string& line : ui.messages()) EXPECT_EQ(line.find("notes.txt"), std::string::npos) << line;
        bool logged = false;
        for (const std::string& line : ui.progress_lines())
            logged = logged || line.find((folder / "notes.txt").string()) != std::string::npos;
        EXPECT_TRUE(logged);
        ui.clear_messages();
    }
    Decoded decode(const std::string& name) const {
        // The leading :: is needed, since inside the class the plain name finds this member and
        // hides the free function that takes a path.
        const Decoded d = ::decode(folder / name);
        EXPECT_EQ(d.components, 3);
        EXPECT_FALSE(d.progressive);
        return d;
    }
};

}  // namespace

TEST_F(RecurrenceBatches, GlobalPicturesOfEveryStudy) {
    // The density dialog is closed with Cancel, but the batch still runs and uses 2, as the
    // quarter-point colours below confirm.
    ui.expect_text("Diagram density", "2", Modal_Result::Cancel);
    run("Createrecurrencediagrampics1", "2 cases succeeded, 1 skipped, 0 failed");
    EXPECT_EQ(jpegs(), (std::vector<std::string>{"a.zentrel LA RECURRENCE DIAGRAM.jpg", "a.zentrel RA RECURRENCE DIAGRAM.jpg",
                                                 "b.zentrel LA RECURRENCE DIAGRAM.jpg", "b.zentrel RA RECURRENCE DIAGRAM.jpg"}));
    TPaintBoxForm& form = window.Windows->PaintBoxForm();
    EXPECT_EQ(form.Top_Label->text().toStdString(), "b.zentrel RA");
    const Decoded d = decode("a.zentrel LA RECURRENCE DIAGRAM.jpg");
    // The picture shows the form's whole client area and not just the diagram, so positions inside
    // the paint box must first be mapped to client coordinates.
    EXPECT_EQ(QSize(d.width, d.height), form.Client->size());
    const QPoint box = form.PaintBox1->mapTo(form.Client, QPoint(0, 0));
    const int side = form.Bitmap.width();
    // The tolerance of 16 allows for JPEG loss. The probes are at the centres of the four
    // quarters, away from cell borders where compression mixes neighbouring colours.
    EXPECT_TRUE(colour_near(d.at(box.x() + side / 4, box.y() + 3 * side / 4), entry(0), 16));
    EXPECT_TRUE(colour_near(d.at(box.x() + 3 * side / 4, box.y() + side / 4), entry(0), 16));
    EXPECT_TRUE(colour_near(d.at(box.x() + side / 4, box.y() + side / 4), entry(254), 16));

    // With maps open the close question comes first; Cancel loads nothing.
    fill_acq_study(*window.STUDY, {recurrence_map(1, 2)});
    ui.expect_text("Diagram density", "2")
        .expect_choose_folder("Select folder with Dravo studies", folder.string())
        .expect_question(SAVE_QUESTION, User_Interaction::Answer::Cancel);
    window.action("Createrecurrencediagrampics1")->trigger();
    ui.verify();
    // The single map opened above is still there, so the cancelled batch neither closed it nor
    // replaced it with a study from the folder.
    EXPECT_EQ(window.STUDY->Surfaces.size(), 1u);
}

TEST_F(RecurrenceBatches, RegionalPicturesGreyTheMissingRaBoxes) {
    ui.expect_text("Diagram density", "2").expect_question(MEASURE, User_Interaction::Answer::No);
    run("CreateREGIONALrecurrencediagrampics1", "2 cases succeeded, 1 skipped, 0 failed");
    EXPECT_EQ(jpegs(), (std::vector<std::string>{
                           "a.zentrel REGIONAL LA RECURRENCE DIAGRAM.jpg", "a.zentrel REGIONAL RA RECURRENCE DIAGRAM.jpg",
                           "b.zentrel REGIONAL LA RECURRENCE DIAGRAM.jpg", "b.zentrel REGIONAL RA RECURRENCE DIAGRAM.jpg"}));
    TPaintBox_Six_Form& form = window.Windows->PaintBox_Six_Form();
    const Decoded d = decode("b.zentrel REGIONAL RA RECURRENCE DIAGRAM.jpg");
    EXPECT_EQ(QSize(d.width, d.height), form.Client->size());
    for (int box : {4, 5}) {
        QWidget* w = form.PaintBoxes[static_cast<std::size_t>(box)];
        // The centre of an unused RA box is probed, far from its frame, so the grey is not
        // disturbed by neighbouring colours in the JPEG.
        const QPoint centre = w->mapTo(form.Client, QPoint(w->width() / 2, w->height() / 2));
        EXPECT_TRUE(colour_near(d.at(centre.x(), centre.y()), GREY, 16)) << box;
    }
}

TEST_F(RecurrenceBatches, WordPicturesForBothLengthsAndAFailedWriteFailsItsCaseOnly) {
    ui.expect_message("At the moment, wihtout thresholding/outliers removal")
        .expect_question(REGIONAL, User_Interaction::Answer::No);
    run("Createsymbolicdynamicspics1", "2 cases succeeded, 1 skipped, 0 failed");
    std::vector<std::string> expected;
    // Two studies, two maps and two word lengths give eight pictures. The names begin with the
    // word length, so this loop order is not alphabetical and the list is sorted afterwards.
    for (const char* study : {"a", "b"})
        for (const char* map : {"LA", "RA"})
            for (int L : {2, 3})
                expected.push_back("Word_L= " + std::to_string(L) + " " + study + ".zentrel " + map +
                                   " SYMBOLIC DYNAMIC WORDS.jpg");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(jpegs(), expected);
    TBarPlot_Form& form = window.Windows->BarPlot_Form();
    // Without the regional limits the title carries no range.
    const std::string title = form.Chart1->title().toStdString();
    EXPECT_EQ(title.rfind("RA  (LIA count= ", 0), 0u) << title;
    EXPECT_EQ(title.find("Range"), std::string::npos) << title;
    const Decoded d = decode("Word_L= 3 a.zentrel LA SYMBOLIC DYNAMIC WORDS.jpg");
    EXPECT_EQ(QSize(d.width, d.height), form.Client->size());

    // A picture that cannot be written fails its case; the other case goes on.
    fs::remove(folder / "notes.txt");
    // Of the eight pictures seven remain, and with notes.txt gone these are exactly the seven
    // skipped entries in the closing message.
    fs::remove(folder / "Word_L= 2 a.zentrel LA SYMBOLIC DYNAMIC WORDS.jpg");
    window.STUDY->Surfaces.clear();
    window.STUDY->Current_Surface = -1;
    // A directory now stands where the picture should go, and its child keeps it from being
    // removed as an empty one, so the write fails on any platform and without changing
    // permissions.
    fs::create_directories(folder / "Word_L= 2 a.zentrel LA SYMBOLIC DYNAMIC WORDS.jpg" / "blocked");
    ui.expect_message("At the moment, wihtout thresholding/outliers removal")
        .expect_question(REGIONAL, User_Interaction::Answer::Yes)
        .expect_text(DISTANCE, "20")
        .expect_text(INTERVAL, "200", Modal_Result::Cancel);
    // The steps of run() are repeated by hand, because run() expects notes.txt in the progress
    // lines and a closing message that ends with the counts.
    window.Show_Messages_Flag = true;
    ui.allow_unexpected_messages();
    ui.expect_choose_folder("Select folder with Dravo studies", folder.string());
    window.action("Createsymbolicdynamicspics1")->trigger();
    ui.allow_unexpected_messages(false);
    ui.verify();
    ASSERT_FALSE(ui.messages().empty());
    // The first run's pictures are tried as cases and skipped.
    const std::string closing = ui.messages().back();
    // Study a fails on its blocked picture and b succeeds. Only the start of the message is
    // compared, up to the failed path, so the wording of the error stays free.
    EXPECT_EQ(closing.rfind("Done\n1 cases succeeded, 7 skipped, 1 failed\n" + (folder / "a.zentrel").string() + ": ", 0), 0u)
        << closing;
    // The title comes from a case completed after the failure. It carries 200 ms although the
    // interval dialog was closed with Cancel, so here too the text is used.
    EXPECT_NE(form.Chart1->title().toStdString().find("Range= 20 mm, Interval=200 ms"), std::string::npos);
}
