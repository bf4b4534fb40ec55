#pragma once
// Building blocks shared by the common windows and dialogs: the dialog base that
// maps every way of closing to the program's modal results, fonts, the radio group,
// a placer that lays out labelled controls row by row, and the checked readers of
// number edits.

#include <QDialog>
#include <QFont>
#include <QGroupBox>
#include <QString>
#include <QStringList>

#include <string>

#include "numerics/user_interaction.h"
#include "ui/forms/text_conversion.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The program's button code of a Qt button: 0 left, 1 right, 2 middle; -1 for any other.
int mouse_button_code(Qt::MouseButton button);

// The system sans-serif and fixed-pitch fonts at a pixel height.
QFont sans_font(int pixel_size);
QFont fixed_font(int pixel_size);

// A dialog whose title-bar close and Esc give Cancel (2), never Qt's Rejected (0).
// Handlers end it with finish(Modal_Result::OK) or finish(Modal_Result::Cancel).
class Zentrel_Dialog : public QDialog {
    Q_OBJECT
public:
    Zentrel_Dialog(const QString& object_name, const QString& caption, QWidget* parent);

    // Ends a modal show with the given result and hides the window.
    void finish(Modal_Result result);
    // Esc and the title-bar close: Cancel.
    void reject() override;
};

// A titled group of radio buttons with a current item index (-1 for none); the
// buttons' ids in Buttons are the item indices.
class Radio_Group_Box : public QGroupBox {
    Q_OBJECT
public:
    Radio_Group_Box(const QString& object_name, const QString& title, const QStringList& items,
                    int item_index, QWidget* parent);

    int item_index() const;
    // Checks item index; any index outside the items clears the group.
    void set_item_index(int index);
    int item_count() const;
    QString item_text(int index) const;
    // The height that shows the title and every item.
    int full_height() const;

    QButtonGroup* Buttons;

protected:
    // The items take the box's width, so that their text shows whoever sizes the box.
    void resizeEvent(QResizeEvent* event) override;
};

// Lays out labelled controls in a column, row by row, on a parent widget. Every
// edit and combo box gets a label (objectName "<name>_Label") whose buddy it is,
// and the label text as its accessible name, which names the field in messages.
class Form_Placer {
public:
    Form_Placer(QWidget* parent, int x, int y, int label_width, int field_width, int row_height = 28);

    QLineEdit* edit(const char* name, const QString& label, const QString& text);
    QCheckBox* check(const char* name, const QString& caption, bool checked);
    QComboBox* combo(const char* name, const QString& label, const QStringList& items, int index);
    Radio_Group_Box* radio(const char* name, const QString& title, const QStringList& items, int index);
    QLabel* note(const char* name, const QString& text);
    // A titled group box across the column; place its rows with the returned placer,
    // then close it with end_group.
    QGroupBox* begin_group(const char* name, const QString& title);
    void end_group(QGroupBox* group, const Form_Placer& inner);
    // The placer for the rows inside a group begun here.
    Form_Placer inside(QGroupBox* group) const {
        return Form_Placer(group, 10, 24, label_width_ - 20, field_width_, row_height_);
    }
    void skip(int pixels) { y_ += pixels; }

    int x() const { return x_; }
    int y() const { return y_; }
    int width() const { return label_width_ + gap + field_width_; }
    int label_width() const { return label_width_; }
    int field_width() const { return field_width_; }

    static constexpr int gap = 8;

private:
    QWidget* parent_;
    int x_, y_, label_width_, field_width_, row_height_;
};

// The width a field label of this text needs to show whole in parent's font (its size
// hint), for columns laid out before their labels exist.
int label_width_needed(QWidget* parent, const QString& text);

// A push button with a caption at a given place.
QPushButton* make_button(QWidget* parent, const char* name, const QString& caption, int x, int y,
                         int w, int h);
// Accepts digits only; with allow_point also one '.'.
void set_digits_only(QLineEdit* edit, bool allow_point);

// The name of an edit's field in messages: its label, else its objectName.
std::string field_name(const QLineEdit& edit);
// The edit's text as a number; throws Conversion_Error naming the field and the text.
double checked_double(const QLineEdit& edit);
// As checked_double; a number outside [low, high] throws Conversion_Error too.
double checked_double_in_range(const QLineEdit& edit, double low, double high);
int checked_int(const QLineEdit& edit);
