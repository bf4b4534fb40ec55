#include "ui/mainform/main_window.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

TMain_Application_Window::TMain_Application_Window(User_Interaction& ui, Modal_Runner& modal,
                                                   const Program_Paths& paths, QWidget* parent)
    : QMainWindow(parent), Paths(paths), UI(ui), Modal(modal) {
    setObjectName(QStringLiteral("Main_Application_Window"));
    setWindowTitle(QStringLiteral("Zentrel"));
    resize(1280, 800);
    build_menus();
    read_app_version();
}

void TMain_Application_Window::build_menus() {
    MainMenuResearch = new QMenuBar(this);
    MainMenuResearch->setObjectName(QStringLiteral("MainMenuResearch"));
    setMenuBar(MainMenuResearch);

    Help1 = MainMenuResearch->addMenu(QStringLiteral("Help"));
    Help1->setObjectName(QStringLiteral("Help1"));
    About1 = Help1->addAction(QStringLiteral("About"));
    About1->setObjectName(QStringLiteral("About1"));
    connect(About1, &QAction::triggered, this, [this] { About1Click(); });
}
