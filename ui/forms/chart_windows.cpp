/*
 * Builds the windows that show charts and pictures, on one shared frame that holds a client
 * widget, an optional menu bar and the JPEG export. Constructors put the controls on the client
 * widget, and Qt's parent-child ownership later deletes them. A resize first refits the menu bar
 * and client, then calls FormResize, where a window may lay out its own controls. Picture boxes
 * paint from images that their window owns, so a caller changes the image and then asks for a
 * repaint. Buttons and menu commands end a showing through finish() with OK or Cancel, and the
 * objects keep their state for the next one.
 */
#include "ui/forms/chart_windows.h"

#include <QAction>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>

#include "numerics/conversions.h"
#include "ui/forms/jpeg_picture.h"

//---- Shared window frame ---------------------------------------------------------------

Result_Window::Result_Window(const QString& object_name, const QString& caption, int client_width,
                             int client_height, QWidget* parent)
    : Zentrel_Dialog(object_name, caption, parent), Client(new QWidget(this)) {
    Client->setObjectName(object_name + "_Client");
    // Qt holds back the resize event of a hidden window until just before it is shown. FormResize
    // therefore first runs when the derived constructor has already created the controls it lays
    // out.
    resize(client_width, client_height);
    Client->setGeometry(0, 0, client_width, client_height);
}

// Makes the window taller by the height of the menu bar, so the client keeps its design size. With
// a bar 22 pixels high, a 1112 by 551 client gives a window of 1112 by 573. Main_Menu must be set
// for later resizes to leave room for the bar.
QAction* Result_Window::add_file_menu(const char* menu_name, const char* item_name, const QString& caption) {
    Main_Menu = new QMenuBar(this);
    Main_Menu->setObjectName("MainMenu1");
    QMenu* file = Main_Menu->addMenu("File");
    file->setObjectName(menu_name);
    QAction* item = file->addAction(caption);
    item->setObjectName(item_name);
    // Asked for only after the "File" menu is in the bar, because the size hint depends on the
    // bar's entries.
    const int menu_height = Main_Menu->sizeHint().height();
    const QSize client = Client->size();
    resize(client.width(), client.height() + menu_height);
    Main_Menu->setGeometry(0, 0, width(), menu_height);
    Client->setGeometry(0, menu_height, width(), height() - menu_height);
    return item;
}

int Result_Window::client_width() const { return width(); }
int Result_Window::client_height() const { return height() - (Main_Menu ? Main_Menu->height() : 0); }

// Overrides of FormResize run last, when the client already has its new size. Those here work from
// width() and height() of the whole window, so their height includes the menu bar, while the
// positions they set are relative to the client.
void Result_Window::resizeEvent(QResizeEvent* event) {
    Zentrel_Dialog::resizeEvent(event);
    const int menu_height = Main_Menu ? Main_Menu->height() : 0;
    if (Main_Menu) Main_Menu->setGeometry(0, 0, width(), menu_height);
    Client->setGeometry(0, menu_height, width(), height() - menu_height);
    FormResize();
}

// The charts are repainted first and directly, so the grab shows their present data even if no
// event loop has run since it changed. Only the client is grabbed, which keeps the menu bar out of
// the picture.
void Result_Window::save_window_to_jpg(const std::string& file_name) {
    raise();
    for (Zentrel_Chart* chart : Client->findChildren<Zentrel_Chart*>()) chart->repaint_chart();
    repaint();
    // At a device pixel ratio of 2, a 985 by 613 client is grabbed as 1970 by 1226 pixels and then
    // scaled back to 985 by 613, so the file's size does not depend on the screen.
    QImage picture = Client->grab().toImage();
    // On a high-density screen the grab has more pixels than the client area has.
    if (picture.size() != Client->size()) picture = picture.scaled(Client->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Going through u8string makes the path read the bytes as UTF-8. A plain std::string would be
    // read in the platform's narrow encoding, which can spoil non-ASCII names on Windows.
    const std::filesystem::path path = std::filesystem::path(std::u8string(file_name.begin(), file_name.end()));
    // An empty reason means success; any other text becomes the exception's message together with
    // the path.
    const std::string reason = write_jpeg_picture(path, picture);
    if (!reason.empty()) throw File_Write_Error(path, reason);
}

namespace {

QLabel* make_label(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h,
                   int font_pixels) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(x, y, w, h);
    label->setFont(sans_font(font_pixels));
    return label;
}

Zentrel_Chart* make_chart(QWidget* parent, const char* name, int x, int y, int w, int h) {
    auto* chart = new Zentrel_Chart(name, parent);
    chart->setGeometry(x, y, w, h);
    return chart;
}

void title_font(Zentrel_Chart* chart, const QColor& colour, int pixels, bool bold) {
    QFont font = sans_font(pixels);
    font.setBold(bold);
    chart->chart()->setTitleFont(font);
    chart->chart()->setTitleBrush(colour);
}

}  // namespace

//---- Bar plot ----------------------------------------------------------------------------

TBarPlot_Form::TBarPlot_Form(QWidget* parent) : Result_Window("BarPlot_Form", "", 1112, 551, parent) {
    Exit1 = add_file_menu("File1", "Exit1", "Exit");
    // The window is the connection's context object, so Qt drops the connection when the window is
    // destroyed and the captured pointer is not used after that.
    connect(Exit1, &QAction::triggered, this, [this] { Exit1Click(); });
    Top_Label = make_label(Client, "Top_Label", "Top_Label", 16, 8, 95, 25, 21);
    Chart1 = make_chart(Client, "Chart1", 8, 39, 1096, 498);
    Chart1->set_title("title");
    title_font(Chart1, Qt::black, 19, false);
    Chart1->set_bottom_increment(1.0);
    // add_series returns an index, which later calls on the same chart need to address this
    // series.
    Series1 = Chart1->add_series(Series_Kind::Bar, "Series1");
    Chart1->set_bar_width_fraction(Series1, 0.8);
}

void TBarPlot_Form::Exit1Click() { finish(Modal_Result::OK); }

// The chart starts at y = 39, below the label, and takes four fifths of the window height less 10.
// For a window 573 high this is 458.4 - 10, truncated to 448.
void TBarPlot_Form::FormResize() {
    Chart1->setGeometry(3, 39, width() - 10, trunc_to_int32(height() * 0.8 - 10));
}

//---- Histogram ---------------------------------------------------------------------------

THistogram_Form::THistogram_Form(QWidget* parent) : Result_Window("Histogram_Form", "Histogram", 985, 613, parent) {
    // This window has no menu and no FormResize of its own, so its controls stay at these places
    // when it is resized. The text box and the button share the right edge 977 (775 + 202 and 854
    // + 123).
    Chart1 = make_chart(Client, "Chart1", 8, 8, 761, 545);
    Chart1->set_title("TChart");
    Chart1->set_bottom_title("unit");
    Chart1->set_left_title("unit");
    Series1 = Chart1->add_series(Series_Kind::Bar, "Series1");
    Chart1->set_bar_width_fraction(Series1, 1.0);
    Chart1->set_value_marks(Series1, false);
    RichEdit1 = new QTextEdit(Client);
    RichEdit1->setObjectName("RichEdit1");
    RichEdit1->setGeometry(775, 8, 202, 545);
    RichEdit1->setFont(sans_font(16));
    RichEdit1->setPlainText("RichEdit1");
    Close_Button = make_button(Client, "Close_Button", "CLOSE", 854, 564, 123, 41);
    connect(Close_Button, &QPushButton::clicked, this, [this] { Close_ButtonClick(); });
}

// hide() only takes the window off the screen; the object, its series and its text remain for the
// next showing.
void THistogram_Form::Close_ButtonClick() {
    finish(Modal_Result::OK);
    hide();
}

//---- Picture windows -----------------------------------------------------------------------

Picture_Box::Picture_Box(const QString& object_name, const QImage* bitmap, QWidget* parent)
    : QWidget(parent), bitmap_(bitmap) {
    // bitmap_ points to the owner's QImage and is no copy. The owner may assign a new image to
    // that same variable, but the variable must stay at its address for as long as the box can
    // paint.
    setObjectName(object_name);
    // Without tracking, Qt reports moves only while a mouse button is held down.
    setMouseTracking(true);
}

// Draws without scaling: a larger bitmap is cut at the box's edge, a smaller one leaves the rest
// of the box unpainted. This is why the windows keep box and bitmap at the same size.
void Picture_Box::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, *bitmap_);
}

// Positions are relative to the box. An unset callback is skipped, as in the six-picture window,
// which assigns none.
void Picture_Box::mouseMoveEvent(QMouseEvent* event) {
    if (On_Mouse_Move) On_Mouse_Move(event->position().toPoint().x(), event->position().toPoint().y());
}

namespace {
// The sides are at least 1 because a QImage with a zero side is null and cannot be painted on. The
// fill is needed since a new QImage has undefined pixels.
QImage blank_bitmap(int w, int h) {
    QImage image(std::max(1, w), std::max(1, h), QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}
}  // namespace

TPaintBoxForm::TPaintBoxForm(QWidget* parent) : Result_Window("PaintBoxForm", "PaintBoxForm", 613, 645, parent) {
    File2 = add_file_menu("File1", "File2", "Close");
    connect(File2, &QAction::triggered, this, [this] { File2Click(); });
    Bitmap = blank_bitmap(600, 600);
    PaintBox1 = new Picture_Box("PaintBox1", &Bitmap, Client);
    PaintBox1->setGeometry(8, 40, 600, 600);
    PaintBox1->On_Mouse_Move = [this](int x, int y) { PaintBox1MouseMove(x, y); };
    Top_Label = make_label(Client, "Top_Label", "Top_Label", 24, 8, 95, 25, 21);
}

void TPaintBoxForm::File2Click() { finish(Modal_Result::OK); }

// repaint() draws at once, where update() would wait for the event loop, so a running command can
// show its progress.
void TPaintBoxForm::PaintBox1Paint() { PaintBox1->repaint(); }

// Turns a position in the box into data coordinates, with y counted upwards from the bottom edge.
// In a 600 by 600 box with XY_Range 100, the point (150, 150) gives 150 / 600 * 100 = 25 and 450 /
// 600 * 100 = 75, shown as "XY: [25,75]".
void TPaintBoxForm::PaintBox1MouseMove(int x, int y) {
    const double w = PaintBox1->width();
    const double h = PaintBox1->height();
    if (w <= 0 || h <= 0) return;
    const int a = trunc_to_int32(x / w * XY_Range);
    const int b = trunc_to_int32((h - y) / h * XY_Range);
    Top_Label->setText(QString("XY: [%1,%2]").arg(a).arg(b));
}

// Does not resize the box, only matches the bitmap to it. A replaced bitmap is blank, so its
// content has to be drawn again; at an equal size the picture is kept.
void TPaintBoxForm::FormResize() {
    if (Bitmap.size() != PaintBox1->size()) Bitmap = blank_bitmap(PaintBox1->width(), PaintBox1->height());
}

TPaintBox_Six_Form::TPaintBox_Six_Form(QWidget* parent)
    : Result_Window("PaintBox_Six_Form", "PaintBox_Six_Form", 1069, 681, parent) {
    File2 = add_file_menu("File1", "File2", "Close");
    connect(File2, &QAction::triggered, this, [this] { File2Click(); });
    Filename_Label = make_label(Client, "Filename_Label", "Filename_Label", 3, 3, 300, 25, 21);
    for (std::size_t k = 0; k < 6; ++k) {
        const std::string n = std::to_string(k + 1);
        Bitmaps[k] = blank_bitmap(226, 208);
        Labels[k] = make_label(Client, ("Label" + n).c_str(), k < 4 ? "Top_Label1" : "empty", 3, 3, 300, 25, 21);
        // The address stays valid when a bitmap is replaced, because assigning to an array element
        // does not move it.
        PaintBoxes[k] = new Picture_Box(QString::fromStdString("PaintBox" + n), &Bitmaps[k], Client);
        PaintBoxes[k]->resize(226, 208);
    }
}

void TPaintBox_Six_Form::File2Click() { finish(Modal_Result::OK); }

void TPaintBox_Six_Form::FormPaint() {
    for (Picture_Box* box : PaintBoxes) box->repaint();
}

// Below a window height of 202 the formula gives no area; the pictures keep one pixel
// so their bitmaps stay valid.
int TPaintBox_Six_Form::picture_side(int height) { return std::max(1, trunc_to_int32(height * 0.5 - 100)); }

// Each showing fits the window to the free area of its screen, so an earlier size is not kept.
// With no screen at all it stays as it is.
void TPaintBox_Six_Form::showEvent(QShowEvent* event) {
    if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) setGeometry(s->availableGeometry());
    Result_Window::showEvent(event);
}

// Lays out two rows of three square pictures, each below its label; only the window height sets
// their side. With labels 25 high and a height of 1000, the side is 400, the columns start at 3,
// 406 and 809, and the rows at 61 and 496. Every step reads positions set by earlier ones, so the
// order matters.
void TPaintBox_Six_Form::FormResize() {
    const int c = picture_side(height());
    const int g = c + 3;
    // Changes box and bitmap together. A new side leaves a blank bitmap that the caller must fill
    // again, while an unchanged side keeps the picture.
    const auto place = [&](std::size_t k, int left, int top) {
        PaintBoxes[k]->setGeometry(left, top, c, c);
        if (Bitmaps[k].size() != QSize(c, c)) Bitmaps[k] = blank_bitmap(c, c);
    };
    Filename_Label->move(3, 3);
    Labels[0]->move(3, Filename_Label->y() + Filename_Label->height() + 3);
    const int row1 = Labels[0]->y() + Labels[0]->height() + 5;
    place(0, Labels[0]->x(), row1);
    Labels[1]->move(PaintBoxes[0]->x() + g, Labels[0]->y());
    place(1, Labels[1]->x(), row1);
    Labels[2]->move(PaintBoxes[1]->x() + g, Labels[0]->y());
    place(2, Labels[2]->x(), row1);
    Labels[3]->move(3, PaintBoxes[0]->y() + PaintBoxes[0]->height() + 5);
    const int row2 = Labels[3]->y() + Labels[3]->height() + 5;
    place(3, Labels[3]->x(), row2);
    Labels[4]->move(PaintBoxes[3]->x() + g, Labels[3]->y());
    place(4, Labels[4]->x(), row2);
    Labels[5]->move(PaintBoxes[4]->x() + g, Labels[3]->y());
    place(5, Labels[5]->x(), row2);
}

//---- Single plot ---------------------------------------------------------------------------

namespace {

// The mark button's design size: too narrow for its caption in common fonts, which the
// button would show cut at both ends.
const QSize MARK_BUTTON_DESIGN(200, 38);

// A push button at least as large as its caption needs in its own font and style (its
// size hint), and never smaller than its design size: sized so when it is made, when its
// font or style changes, and by its window's layout.
class Caption_Button : public QPushButton {
public:
    Caption_Button(QWidget* parent, const char* name, const QString& caption, int x, int y, const QSize& design)
        : QPushButton(caption, parent), Design(design) {
        setObjectName(QString::fromLatin1(name));
        // Enter can press an auto-default button in a QDialog; with this off, a stray Enter does
        // not set a mark.
        setAutoDefault(false);
        move(x, y);
        fit_caption();
    }
    // Takes the larger value for width and height separately: a hint of 290 by 30 against the
    // design 200 by 38 gives 290 by 38.
    void fit_caption() { resize(Design.expandedTo(sizeHint())); }

protected:
    void changeEvent(QEvent* event) override {
        QPushButton::changeEvent(event);  // forgets the size hint of the old font
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) fit_caption();
    }

private:
    QSize Design;
};

}  // namespace

TSingle_Plot_Form::TSingle_Plot_Form(QWidget* parent) : Result_Window("Single_Plot_Form", "Plot", 1075, 380, parent) {
    Chart1 = make_chart(Client, "Chart1", 8, 8, 1059, 301);
    title_font(Chart1, QColor(0, 0, 64), 16, false);
    Chart1->set_bottom_title("[s] (from segment start)");
    Chart1->set_left_title("[]");
    // Code that fills the chart goes by index, so the order of adding counts, not the name: index
    // 0 is "Series2", index 1 "Series1", and from index 2 on the number is k + 1, up to "Series13"
    // for the marker.
    for (int k = 0; k < 13; ++k) {
        // Member names in index order: Series2, Series1, Series3 ... Series13.
        const int number = k == 0 ? 2 : k == 1 ? 1 : k + 1;
        const int s = Chart1->add_series(Series_Kind::Line, QString("Series%1").arg(number));
        Chart1->set_colour(s, k < 12 ? QColor(Qt::black) : QColor(Qt::red));
        if (k == 12) {
            Chart1->set_pen_width(s, 3);
            Chart1->set_style(s, Line_Style::Dash);
        }
    }
    Close_Button = make_button(Client, "Close_Button", "CLOSE", 8, 315, 131, 57);
    Mark_and_close_Button =
        new Caption_Button(Client, "Mark_and_close_Button", "Mark as Tachy termination and close", 145, 315,
                           MARK_BUTTON_DESIGN);
    connect(Close_Button, &QPushButton::clicked, this, [this] { Close_ButtonClick(); });
    connect(Mark_and_close_Button, &QPushButton::clicked, this, [this] { Mark_and_close_ButtonClick(); });
}

// Cancel tells the caller that no mark was made. Marked_Sample is left alone and may still hold
// the value of an earlier showing, so the result has to be checked first.
void TSingle_Plot_Form::Close_ButtonClick() { finish(Modal_Result::Cancel); }

// Marks the sample at the lower end of the bottom axis, which counts seconds from the segment
// start: 1.5 s at 2034 samples per second gives 3051. The value is stored before finish(), so it
// is ready when the caller gets the result.
void TSingle_Plot_Form::Mark_and_close_ButtonClick() {
    Marked_Sample = trunc_to_int32(Chart1->bottom_min() * Sampling_Rate);
    finish(Modal_Result::OK);
}

// Leaves the height of the Close button plus 100 pixels below the chart. With a window 380 high
// and a button 57 high, the chart gets 223 and the buttons start at y = 226.
void TSingle_Plot_Form::FormResize() {
    Chart1->setGeometry(1, 1, width() - 5, height() - Close_Button->height() - 100);
    Close_Button->move(1, Chart1->y() + Chart1->height() + 2);
    Mark_and_close_Button->move(Close_Button->x() + Close_Button->width() + 15, Close_Button->y());
    // The cast holds because the constructor stores a Caption_Button here. The header declares a
    // plain QPushButton, since the class is local to this source file.
    static_cast<Caption_Button*>(Mark_and_close_Button)->fit_caption();
}

//---- Two plots -----------------------------------------------------------------------------

namespace {

// One colour for each line after the first, so the table has to grow with the number of lines in
// fill_large_chart.
const QColor LINE_COLOURS[10] = {QColor(255, 0, 0),   QColor(0, 0, 255),     QColor(57, 198, 75),
                                 QColor(255, 0, 255), QColor(128, 128, 0),   QColor(255, 128, 0),
                                 QColor(192, 192, 192), QColor(128, 128, 128), QColor(128, 128, 255),
                                 QColor(128, 255, 255)};

// Eleven lines (the first 5 wide in the automatic colour) and three point series.
void fill_large_chart(Zentrel_Chart* chart, const std::array<QColor, 3>& points) {
    for (int k = 0; k < 11; ++k) {
        const int s = chart->add_series(Series_Kind::Line, QString("Series%1").arg(k + 1));
        chart->set_pen_width(s, k == 0 ? 5 : 2);
        if (k > 0) chart->set_colour(s, LINE_COLOURS[k - 1]);
        chart->set_rectangle_marks(s, true);
    }
    // On a new chart these follow the eleven lines, as indices 11 to 13 with the names "Series12"
    // to "Series14".
    for (int k = 0; k < 3; ++k) {
        const int s = chart->add_series(Series_Kind::Point, QString("Series%1").arg(12 + k));
        chart->set_colour(s, points[static_cast<std::size_t>(k)]);
    }
}

void fill_strip_chart(Zentrel_Chart* chart) {
    chart->chart()->setBackgroundBrush(Qt::white);
    const QColor colours[3] = {QColor(236, 231, 19), QColor(0, 255, 0), QColor(255, 0, 255)};
    for (int k = 0; k < 3; ++k) {
        const int s = chart->add_series(Series_Kind::Line, QString("Series%1").arg(k + 1));
        chart->set_pen_width(s, 2);
        chart->set_colour(s, colours[k]);
        chart->set_rectangle_marks(s, true);
    }
}

}  // namespace

TTwoPlot_Form::TTwoPlot_Form(QWidget* parent)
    : Result_Window("TwoPlot_Form", "AcQMap regional AFCL plots", 1114, 1055, parent) {
    move(0, 231);
    First_Chart = make_chart(Client, "First_Chart", 7, 7, 1066, 340);
    First_Chart->set_legend(true, Qt::AlignBottom);
    First_Chart->set_title("Inter-catheter coherence");
    title_font(First_Chart, Qt::black, 16, true);
    fill_large_chart(First_Chart, {QColor(255, 0, 255), QColor(0, 255, 64), QColor(255, 255, 0)});
    One_Line_Chart_Top = make_chart(Client, "One_Line_Chart_Top", 6, 348, 1066, 129);
    fill_strip_chart(One_Line_Chart_Top);
    Second_Chart = make_chart(Client, "Second_Chart", 7, 482, 1066, 340);
    Second_Chart->set_legend(true, Qt::AlignBottom);
    Second_Chart->set_title("Inter-catheter coherence");
    title_font(Second_Chart, Qt::black, 17, true);
    // The second point colour differs from the first chart's, which is why the colours are passed
    // in.
    fill_large_chart(Second_Chart, {QColor(255, 0, 255), QColor(0, 255, 0), QColor(255, 255, 0)});
    One_Line_Chart_Bottom = make_chart(Client, "One_Line_Chart_Bottom", 7, 824, 1066, 129);
    fill_strip_chart(One_Line_Chart_Bottom);
    Close_Button = make_button(Client, "Close_Button", "Close", 922, 958, 150, 25);
    connect(Close_Button, &QPushButton::clicked, this, [this] { Close_ButtonClick(); });
}

void TTwoPlot_Form::Close_ButtonClick() { finish(Modal_Result::OK); }

// Only the widths follow the window, 1064 for a window 1114 wide; heights, positions and the
// button stay as designed.
void TTwoPlot_Form::FormResize() {
    const int w = width() - 50;
    for (Zentrel_Chart* chart : {First_Chart, Second_Chart, One_Line_Chart_Top, One_Line_Chart_Bottom}) {
        chart->resize(w, chart->height());
    }
}
