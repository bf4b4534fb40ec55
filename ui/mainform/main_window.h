#pragma once
// The main window of the program. Its handlers are thin: each runs its work through
// run_command and talks to the person only through User_Interaction and Modal_Runner.
// The class is split by feature over several files (main_window_*.cpp).

#include <QMainWindow>
#include <string>

#include "numerics/program_paths.h"

class QAction;
class QMenu;
class QMenuBar;
class Modal_Runner;
class User_Interaction;

class TMain_Application_Window : public QMainWindow {
    Q_OBJECT
public:
    TMain_Application_Window(User_Interaction& ui, Modal_Runner& modal, const Program_Paths& paths,
                             QWidget* parent = nullptr);

    // Menu bar and menus.
    QMenuBar* MainMenuResearch = nullptr;
    QMenu* Help1 = nullptr;
    QAction* About1 = nullptr;

    // The first word of "version.txt" in the program folder ("" when it cannot be read).
    std::string App_Version;
    Program_Paths Paths;

    // Help > About: shows "Zentrel app version " and the version.
    void About1Click();

    // Fills App_Version from "version.txt".
    void read_app_version();

private:
    void build_menus();

    User_Interaction& UI;
    Modal_Runner& Modal;
};
