// The help window's link and the address of the help page; the help and welcome
// windows' buttons.

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

#include <filesystem>
#include <string>
#include <vector>

#include "forms_test_tools.h"
#include "numerics/help_address.h"
#include "numerics/program_paths.h"
#include "ui/forms/about_window_form.h"
#include "ui/forms/common_forms.h"
#include "ui/forms/help_form.h"

TEST(Forms, Help) {
    // The address is the file URL of help.html in the program folder.
    Program_Paths paths;
    paths.Program_Folder = "/opt/zen trel/bin";
    EXPECT_EQ(help_page_address(paths), "file:///opt/zen%20trel/bin/help.html");
    EXPECT_EQ(QUrl(QString::fromStdString(help_page_address(paths))).toLocalFile().toStdString(),
              "/opt/zen trel/bin/help.html");

    // The page ships beside the executable, with its FAQ section.
    Program_Paths here;
    here.Program_Folder = std::filesystem::canonical("/proc/self/exe").parent_path();
    const QString local = QUrl(QString::fromStdString(help_page_address(here))).toLocalFile();
    ASSERT_TRUE(QFileInfo::exists(local)) << local.toStdString();
    QFile page(local);
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_TRUE(page.readAll().contains("id=\"faq\""));

    // A click on the link opens the address through the opener; Close gives OK.
    Common_Forms forms;
    forms.set_program_paths(here);
    THelp_Form& help = forms.Help_Form();
    EXPECT_EQ(help.LinkLabel->text().toStdString(), help_page_address(here));
    std::vector<std::string> opened;
    help.set_url_opener([&](const QUrl& url) {
        opened.push_back(url.toString().toStdString());
        return false;  // a failing shell is not reported
    });
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(help.LinkLabel, &press);
    QApplication::sendEvent(help.LinkLabel, &release);
    help.LinkLabelClick();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(QUrl(QString::fromStdString(opened[0])).toLocalFile(), local);
    EXPECT_EQ(opened[0], opened[1]);

    EXPECT_EQ(exec_with(help, [&] { help.Close_Button->click(); }), Modal_Result::OK);
    TAbout_Window_Form1& about = forms.About_Window_Form1();
    EXPECT_EQ(exec_with(about, [&] { about.Close_Button->click(); }), Modal_Result::OK);
    EXPECT_EQ(about.Application_Path, here.Program_Folder.string());
}
