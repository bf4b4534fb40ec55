/*
 * Holds the shared pieces the dialogs are built from: fonts, the dialog base, a radio group
 * addressed by index, a placer that stacks labelled controls, and checked reading of number
 * fields. Each Form_Placer call creates a control at the current position and then moves down, so
 * the order of calls is the order on screen. The caption given to an edit also becomes its
 * accessible name, which the reading functions use to name the field when a text is bad.
 */
#include "ui/forms/form_widgets.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include "numerics/conversions.h"

// Qt's own button values are bits (1, 2, 4), so they are mapped and not cast. Any other button
// gives -1.
int mouse_button_code(Qt::MouseButton button) {
    switch (button) {
        case Qt::LeftButton: return 0;
        case Qt::RightButton: return 1;
        case Qt::MiddleButton: return 2;
        default: return -1;
    }
}

QFont sans_font(int pixel_size) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // A size in pixels keeps the text in step with the fixed pixel geometry used by the placer.
    font.setPixelSize(pixel_size);
    return font;
}

QFont fixed_font(int pixel_size) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The hint steers the font matching to another monospaced face if the system's family cannot
    // be used.
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(pixel_size);
    return font;
}

//---------------------------------------------------------------------------

Zentrel_Dialog::Zentrel_Dialog(const QString& object_name, const QString& caption, QWidget* parent)
    : QDialog(parent) {
    setObjectName(object_name);
    setWindowTitle(caption);
}

void Zentrel_Dialog::finish(Modal_Result result) {
    // done() hides the dialog and makes the value the return of exec().
    done(static_cast<int>(result));
}

// QDialog calls this for Escape and for closing the window, so both end with the same result as a
// Cancel button.
void Zentrel_Dialog::reject() {
    finish(Modal_Result::Cancel);
}

//---------------------------------------------------------------------------

namespace {
constexpr int radio_item_height = 22;
constexpr int radio_title_height = 24;
}  // namespace

Radio_Group_Box::Radio_Group_Box(const QString& object_name, const QString& title,
                                 const QStringList& items, int item_index, QWidget* parent)
    : QGroupBox(title, parent), Buttons(new QButtonGroup(this)) {
    setObjectName(object_name);
    Buttons->setExclusive(true);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        button->setObjectName(object_name + "_Item_" + QString::number(i));
        // The width of 10 is provisional; resizeEvent stretches the buttons once the group has its
        // size.
        button->setGeometry(10, radio_title_height + i * radio_item_height, 10, radio_item_height);
        // The id is the item's index, which lets item_index, set_item_index and item_text work
        // without a lookup table.
        Buttons->addButton(button, i);
    }
    set_item_index(item_index);
}

int Radio_Group_Box::item_index() const {
    // -1 when no button is checked.
    return Buttons->checkedId();
}

// An index without a button, such as -1, clears the selection.
void Radio_Group_Box::set_item_index(int index) {
    if (QAbstractButton* button = Buttons->button(index)) {
        button->setChecked(true);
        return;
    }
    // An exclusive group never unchecks its last button by itself.
    if (QAbstractButton* checked = Buttons->checkedButton()) {
        // Exclusivity is lifted just for the uncheck and restored at once, or several items could
        // be checked later.
        Buttons->setExclusive(false);
        checked->setChecked(false);
        Buttons->setExclusive(true);
    }
}

int Radio_Group_Box::item_count() const {
    return static_cast<int>(Buttons->buttons().size());
}

QString Radio_Group_Box::item_text(int index) const {
    QAbstractButton* button = Buttons->button(index);
    return button ? button->text() : QString();
}

int Radio_Group_Box::full_height() const {
    // Three items need 24 + 3 * 22 + 6 = 96 pixels.
    return radio_title_height + item_count() * radio_item_height + 6;
}

void Radio_Group_Box::resizeEvent(QResizeEvent* event) {
    QGroupBox::resizeEvent(event);
    for (QAbstractButton* button : Buttons->buttons()) button->resize(std::max(10, width() - 20), radio_item_height);
}

//---------------------------------------------------------------------------

Form_Placer::Form_Placer(QWidget* parent, int x, int y, int label_width, int field_width,
                         int row_height)
    : parent_(parent), x_(x), y_(y), label_width_(label_width), field_width_(field_width),
      row_height_(row_height) {}

namespace {

QLabel* make_field_label(QWidget* parent, const char* name, const QString& text, QWidget* field) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name) + "_Label");
    // The buddy lets a shortcut in the label move the focus to the field.
    label->setBuddy(field);
    field->setAccessibleName(text);
    return label;
}

}  // namespace

QLineEdit* Form_Placer::edit(const char* name, const QString& label, const QString& text) {
    auto* edit = new QLineEdit(text, parent_);
    edit->setObjectName(QString::fromLatin1(name));
    QLabel* caption = make_field_label(parent_, name, label, edit);
    caption->setGeometry(x_, y_, label_width_, row_height_ - 4);
    edit->setGeometry(x_ + label_width_ + gap, y_, field_width_, row_height_ - 4);
    y_ += row_height_;
    return edit;
}

QCheckBox* Form_Placer::check(const char* name, const QString& caption, bool checked) {
    auto* box = new QCheckBox(caption, parent_);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(checked);
    box->setGeometry(x_, y_, width(), row_height_ - 4);
    y_ += row_height_;
    return box;
}

QComboBox* Form_Placer::combo(const char* name, const QString& label, const QStringList& items,
                              int index) {
    auto* box = new QComboBox(parent_);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(false);
    box->addItems(items);
    // Has to follow addItems, as there is nothing to select in an empty list. The index counts
    // from 0.
    box->setCurrentIndex(index);
    QLabel* caption = make_field_label(parent_, name, label, box);
    caption->setGeometry(x_, y_, label_width_, row_height_ - 4);
    box->setGeometry(x_ + label_width_ + gap, y_, field_width_, row_height_ - 4);
    y_ += row_height_;
    return box;
}

Radio_Group_Box* Form_Placer::radio(const char* name, const QString& title, const QStringList& items,
                                    int index) {
    auto* group = new Radio_Group_Box(QString::fromLatin1(name), title, items, index, parent_);
    const int height = group->full_height();
    group->setGeometry(x_, y_, width(), height);
    y_ += height + 6;
    return group;
}

QLabel* Form_Placer::note(const char* name, const QString& text) {
    auto* label = new QLabel(text, parent_);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(x_, y_, width(), row_height_ - 4);
    y_ += row_height_;
    return label;
}

QGroupBox* Form_Placer::begin_group(const char* name, const QString& title) {
    auto* group = new QGroupBox(title, parent_);
    group->setObjectName(QString::fromLatin1(name));
    // Only the position is set. The height is unknown until the rows are in, so every begin_group
    // needs its end_group.
    group->move(x_, y_);
    return group;
}

void Form_Placer::end_group(QGroupBox* group, const Form_Placer& inner) {
    // With inner.y() at 150 the box becomes 156 high and this placer moves down by 162.
    const int height = inner.y() + 6;
    group->resize(width(), height);
    y_ += height + 6;
}

int label_width_needed(QWidget* parent, const QString& text) {
    // The probe is a child of parent so that it takes on its font and style, and it is polished
    // before measuring so that these count. Being a local, it removes itself from parent on
    // return.
    QLabel probe(text, parent);
    probe.ensurePolished();
    return probe.sizeHint().width();
}

QPushButton* make_button(QWidget* parent, const char* name, const QString& caption, int x, int y,
                         int w, int h) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    // Push buttons in a QDialog are auto-default, so Enter could press whichever has the focus; a
    // dialog names its default button itself.
    button->setAutoDefault(false);
    button->setGeometry(x, y, w, h);
    return button;
}

void set_digits_only(QLineEdit* edit, bool allow_point) {
    // The whole text has to match. With a point allowed "12.5" passes, while "-1" and "1e3" do
    // not; an empty text matches both patterns.
    const QString pattern = allow_point ? QStringLiteral("[0-9]*\\.?[0-9]*") : QStringLiteral("[0-9]*");
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit));
}

//---------------------------------------------------------------------------

std::string field_name(const QLineEdit& edit) {
    // Prefers the caption the user sees next to the field and falls back to the object name for an
    // edit without one.
    const QString name = edit.accessibleName().isEmpty() ? edit.objectName() : edit.accessibleName();
    return to_8bit(name.trimmed());
}

double checked_double(const QLineEdit& edit) {
    // A text that is not a number throws, with the field's name passed along for the message, so
    // callers never get a substitute value.
    return to_double_or_throw(to_8bit(edit.text()), field_name(edit));
}

double checked_double_in_range(const QLineEdit& edit, double low, double high) {
    // The limits go along with the text, so a number outside them is refused in the same way as a
    // bad text.
    return to_double_in_range_or_throw(to_8bit(edit.text()), field_name(edit), low, high);
}

int checked_int(const QLineEdit& edit) {
    return to_int_or_throw(to_8bit(edit.text()), field_name(edit));
}
