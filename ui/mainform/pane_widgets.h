#pragma once
// Small widgets of the main window: a paint box that shows a picture drawn by its
// owner and reports the mouse in the program's button codes, the folder list of the
// batch commands, and the guard that shows the wait cursor.

#include <QListWidget>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "numerics/user_interaction.h"
#include "ui/forms/form_widgets.h"  // mouse_button_code

class QMouseEvent;

// A box painted by a callback (which usually copies the pane's bitmap into it) and
// whose mouse presses, moves and releases go to callbacks with the button code and the
// position in logical pixels from the top left. Buttons other than the three are ignored.
class Paint_Box : public QWidget {
    Q_OBJECT
public:
    Paint_Box(const QString& object_name, QWidget* parent);

    std::function<void(QPainter&)> On_Paint;
    std::function<void(int button, int x, int y)> On_Mouse_Down;
    std::function<void(int x, int y)> On_Mouse_Move;
    std::function<void(int button, int x, int y)> On_Mouse_Up;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// Reports the mouse presses on a widget (a table's viewport) in the program's button
// codes; the press goes on to the widget.
class Mouse_Press_Filter : public QObject {
    Q_OBJECT
public:
    Mouse_Press_Filter(QWidget* watched, std::function<void(int button, int x, int y)> on_press);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(int, int, int)> on_press_;
};

// The folder list of the batch commands: item 0 the parent of the root folder with a
// trailing separator, item 1 the root folder's name, items 2... its subfolders in
// listing order. So item 0 + item 1 + separator + item b is the path of subfolder b at
// any depth.
class Directory_List : public QListWidget {
    Q_OBJECT
public:
    Directory_List(const QString& object_name, QWidget* parent);

    // Lists folder as above; a folder that cannot be read gives only items 0 and 1.
    void set_directory(const std::filesystem::path& folder);
    const std::filesystem::path& directory() const { return directory_; }
    int count_items() const { return count(); }
    std::string item_text(int index) const;
    // The listed subfolders (items 2 on) joined to the listed folder (items 0 and 1), in
    // listing order.
    std::vector<std::filesystem::path> subfolder_paths() const;

private:
    std::filesystem::path directory_;
};

// Shows the wait cursor for as long as it lives.
class Wait_Cursor {
public:
    Wait_Cursor();
    ~Wait_Cursor();
    Wait_Cursor(const Wait_Cursor&) = delete;
    Wait_Cursor& operator=(const Wait_Cursor&) = delete;
};

// What the main window's shared open and save dialogs keep between commands: a command
// sets the title, filter index and file name, asks through the user interface with
// request(), and the state stays for the next command.
struct File_Dialog_State {
    std::string Title;
    int Filter_Index = 1;  // 1-based entry of Filter, as File_Request takes it
    std::string File_Name;
    std::string Filter;    // "VTK (*.vtk);;..."
    std::string Initial_Dir;

    // The request for the user interface from this state.
    User_Interaction::File_Request request() const;
    // The chosen file becomes File_Name, proposed the next time.
    void remember(const std::string& chosen) { File_Name = chosen; }
};
