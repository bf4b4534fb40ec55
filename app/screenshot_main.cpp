// zentrel_screenshot <picture.png>: the program's picture for the README. Starts the
// program's windows as the program does, imports a synthetic CARTO export (three
// spherical maps with electrograms, written to a scratch folder) through the File menu,
// shows the activation times of the first map with the first point's electrograms, and
// writes the main window as a PNG file. Runs on an X display (scripts/screenshot).

#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTabWidget>
#include <QWindow>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "bench/silent_user_interaction.h"
#include "tests/support/carto_sphere_folder.h"
#include "ui/forms/application_start.h"
#include "ui/forms/modal_runner.h"
#include "ui/mainform/program_windows.h"

namespace {

// Chooses the sample folder and its first map; every other question is answered No and
// every other dialog cancelled (the benchmarks' silent interaction), without showing
// anything.
class Sample_Interaction : public Silent_User_Interaction {
public:
    explicit Sample_Interaction(std::string folder) : folder_(std::move(folder)) {}
    void message(const std::string&) override {}
    std::optional<std::string> choose_folder(const std::string&, const std::string&) override { return folder_; }
    int select_from_list(const std::string&, std::vector<std::string>& items, const std::vector<std::string>&) override {
        return items.empty() ? -1 : 0;
    }

private:
    std::string folder_;
};

class Closed_Modal_Runner : public Modal_Runner {
public:
    Modal_Result run(QDialog&) override { return Modal_Result::OK; }
};

// Lets the window draw for a while.
void let_draw(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zentrel_screenshot <picture.png>\n");
        return 2;
    }
    const std::string picture = argv[1];
    auto app = start_application(argc, argv);
    namespace fs = std::filesystem;
    const fs::path sample = fs::temp_directory_path() / "zentrel_screenshot_sample";
    fs::remove_all(sample);
    carto_sphere::write_folder(sample, {.maps = 3, .levels = 4, .points = 150, .rows = 2500, .sites = 8});

    Sample_Interaction ui(sample.string());
    Closed_Modal_Runner modal;
    int code = 0;
    {
        Program_Windows windows(ui, modal, program_paths_of_running_application());
        TMain_Application_Window& window = windows.Main_Application_Window();
        window.resize(1280, 800);
        window.show();
        QElapsedTimer waited;
        waited.start();
        while (!(window.windowHandle() && window.windowHandle()->isExposed()) && waited.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

        window.action("ImportCARTOexportfolder1")->trigger();
        QComboBox& values = *window.Displayed_Value_Selection_ComboBox_1;
        const int lat = values.findText("Local Activation Time");
        if (lat >= 0) {
            values.setCurrentIndex(lat);
            emit values.activated(lat);
        }
        window.Right_PageControl->setCurrentWidget(window.GroupedEGMs);
        let_draw(3000);
        if (!window.grab().save(QString::fromStdString(picture))) {
            std::fprintf(stderr, "cannot write %s\n", picture.c_str());
            code = 1;
        }
        window.hide();
    }
    std::error_code ignored;
    fs::remove_all(sample, ignored);
    return code;
}
