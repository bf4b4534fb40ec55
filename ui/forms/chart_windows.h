#pragma once
// The chart and picture windows that analysis commands fill and show: created once at
// start, hidden, reused; they keep their series, values and pictures between showings.
// Each window's controls sit on its client widget (below the menu bar where it has one),
// at their design places; four save that client area as a JPEG picture.

#include <QImage>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "ui/forms/form_widgets.h"
#include "ui/forms/zentrel_chart.h"

class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QTextEdit;
class QAction;

// A chart or picture window: its client widget, an optional "File" menu with one
// command, and the JPEG picture of its client area.
class Result_Window : public Zentrel_Dialog {
    Q_OBJECT
public:
    Result_Window(const QString& object_name, const QString& caption, int client_width, int client_height,
                  QWidget* parent);

    QWidget* Client;
    QMenuBar* Main_Menu = nullptr;  // MainMenu1 where the window has one

    // Raises and repaints the window, grabs its client area and writes it as a JPEG
    // (quality 90, baseline) to file_name (UTF-8), replacing it atomically. Throws
    // File_Write_Error when it cannot be written; the file is then untouched.
    void save_window_to_jpg(const std::string& file_name);

protected:
    // A "File" menu holding one command; returns the command's action.
    QAction* add_file_menu(const char* menu_name, const char* item_name, const QString& caption);
    void resizeEvent(QResizeEvent* event) override;
    virtual void FormResize() {}
    // Width and height of the client area, the sizes the layouts work from.
    int client_width() const;
    int client_height() const;
};

class TBarPlot_Form : public Result_Window {
    Q_OBJECT
public:
    explicit TBarPlot_Form(QWidget* parent = nullptr);

    QLabel* Top_Label;
    Zentrel_Chart* Chart1;
    int Series1;  // the bar series' index in Chart1
    QAction* Exit1;

    void Exit1Click();

protected:
    void FormResize() override;
};

class THistogram_Form : public Result_Window {
    Q_OBJECT
public:
    explicit THistogram_Form(QWidget* parent = nullptr);

    Zentrel_Chart* Chart1;
    int Series1;
    QTextEdit* RichEdit1;
    QPushButton* Close_Button;

    void Close_ButtonClick();
};

// The picture box of the paint box windows: shows a bitmap at (0, 0) and reports mouse moves.
class Picture_Box : public QWidget {
    Q_OBJECT
public:
    Picture_Box(const QString& object_name, const QImage* bitmap, QWidget* parent);
    std::function<void(int x, int y)> On_Mouse_Move;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    const QImage* bitmap_;
};

class TPaintBoxForm : public Result_Window {
    Q_OBJECT
public:
    explicit TPaintBoxForm(QWidget* parent = nullptr);

    QImage Bitmap;
    Picture_Box* PaintBox1;
    QLabel* Top_Label;
    double XY_Range = 1.0;  // the data range across the picture's width and height
    QAction* File2;

    void File2Click();
    void PaintBox1MouseMove(int x, int y);
    // Shows Bitmap at (0, 0) of PaintBox1 now (callers that changed it).
    void PaintBox1Paint();

protected:
    void FormResize() override;
};

class TPaintBox_Six_Form : public Result_Window {
    Q_OBJECT
public:
    explicit TPaintBox_Six_Form(QWidget* parent = nullptr);

    std::array<QImage, 6> Bitmaps;
    std::array<Picture_Box*, 6> PaintBoxes;  // PaintBox1 .. PaintBox6
    std::array<QLabel*, 6> Labels;           // Label1 .. Label6
    QLabel* Filename_Label;
    QAction* File2;

    void File2Click();
    // Shows bitmap k at (0, 0) of paint box k, for all six, now.
    void FormPaint();
    // The side of each picture for a window `height` high: trunc(height / 2 - 100), at least 1.
    static int picture_side(int height);

protected:
    void FormResize() override;
    void showEvent(QShowEvent* event) override;
};

class TSingle_Plot_Form : public Result_Window {
    Q_OBJECT
public:
    explicit TSingle_Plot_Form(QWidget* parent = nullptr);

    Zentrel_Chart* Chart1;  // 13 line series: 0-11 black, 12 the red dashed marker
    QPushButton* Close_Button;
    QPushButton* Mark_and_close_Button;
    double Sampling_Rate = 2034.0;     // samples per second of the plotted signals
    std::int32_t Marked_Sample = -1;   // set by the mark button

    void Close_ButtonClick();
    void Mark_and_close_ButtonClick();

protected:
    void FormResize() override;
};

class TTwoPlot_Form : public Result_Window {
    Q_OBJECT
public:
    explicit TTwoPlot_Form(QWidget* parent = nullptr);

    Zentrel_Chart* First_Chart;
    Zentrel_Chart* One_Line_Chart_Top;
    Zentrel_Chart* Second_Chart;
    Zentrel_Chart* One_Line_Chart_Bottom;
    QPushButton* Close_Button;

    void Close_ButtonClick();

protected:
    void FormResize() override;
};
