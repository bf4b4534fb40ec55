/*
 * Carries painting, mouse input and folder names between Qt and the main window. Paint_Box and
 * Mouse_Press_Filter turn Qt events into plain calls of stored callbacks, and a callback that is
 * not set is skipped. Directory_List keeps its folder as text items: set_directory writes them and
 * subfolder_paths later builds paths from the same items, so both must agree on what items 0 and 1
 * hold.
 */
#include "ui/mainform/pane_widgets.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <system_error>

#include "io/import_support.h"

Paint_Box::Paint_Box(const QString& object_name, QWidget* parent) : QWidget(parent) {
    setObjectName(object_name);
}

void Paint_Box::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (On_Paint) On_Paint(painter);
}

// The base handler is not called, so the press stays accepted and does not go on to the parent
// widget, even when its button is not reported.
void Paint_Box::mousePressEvent(QMouseEvent* event) {
    const int button = mouse_button_code(event->button());
    if (button < 0) return;
    const QPoint p = event->position().toPoint();
    if (On_Mouse_Down) On_Mouse_Down(button, p.x(), p.y());
}

void Paint_Box::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (On_Mouse_Move) On_Mouse_Move(p.x(), p.y());
}

void Paint_Box::mouseReleaseEvent(QMouseEvent* event) {
    const int button = mouse_button_code(event->button());
    if (button < 0) return;
    const QPoint p = event->position().toPoint();
    if (On_Mouse_Up) On_Mouse_Up(button, p.x(), p.y());
}

Mouse_Press_Filter::Mouse_Press_Filter(QWidget* watched, std::function<void(int, int, int)> on_press)
    : QObject(watched), on_press_(std::move(on_press)) {
    watched->installEventFilter(this);
}

bool Mouse_Press_Filter::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const int button = mouse_button_code(mouse->button());
        const QPoint p = mouse->position().toPoint();
        if (button >= 0 && on_press_) on_press_(button, p.x(), p.y());
    }
    // The filter sees every event of the watched widget; returning true would keep the event from
    // it.
    return false;
}

Directory_List::Directory_List(const QString& object_name, QWidget* parent) : QListWidget(parent) {
    setObjectName(object_name);
}

void Directory_List::set_directory(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    directory_ = folder;
    clear();
    const fs::path normal = folder.lexically_normal();
    // A path ending in a separator has an empty file name: use the folder above it.
    const fs::path root = normal.has_filename() ? normal : normal.parent_path();
    // Item 0 ends in one separator: with "/" as separator, "/data/maps" gives "/data" and then
    // "/data/", while "/data" gives "/", which stays as it is.
    std::string parent = root.parent_path().string();
    if (parent.empty() || parent.back() != fs::path::preferred_separator)
        parent += fs::path::preferred_separator;
    addItem(QString::fromStdString(parent));
    addItem(QString::fromStdString(root.filename().string()));
    // The order of the folder listings of the importers.
    for (const std::string& name : subfolder_names(root)) addItem(QString::fromStdString(name));
}

std::string Directory_List::item_text(int index) const {
    const QListWidgetItem* entry = item(index);
    // item() gives null for an index out of range, which becomes an empty text here.
    return entry ? entry->text().toStdString() : std::string();
}

std::vector<std::filesystem::path> Directory_List::subfolder_paths() const {
    // The texts can be joined directly because item 0 ends in a separator: "/data/" and "maps"
    // give "/data/maps". A list that was never filled gives no paths.
    const std::filesystem::path root = item_text(0) + item_text(1);
    std::vector<std::filesystem::path> subfolders;
    for (int index = 2; index < count(); ++index) subfolders.push_back(root / item_text(index));
    return subfolders;
}

// Qt keeps override cursors on a stack, so these guards may nest; each destructor takes off one
// level.
Wait_Cursor::Wait_Cursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
Wait_Cursor::~Wait_Cursor() { QApplication::restoreOverrideCursor(); }

User_Interaction::File_Request File_Dialog_State::request() const {
    User_Interaction::File_Request r;
    r.title = Title;
    r.filters = Filter;
    r.filter_index = Filter_Index;
    r.start_folder = Initial_Dir;
    r.preset_name = File_Name;
    return r;
}
