#pragma once
// Modal_Runner for tests: a dialog is not run modally; the next expectation of the
// Scripted_User_Interaction (expect_dialog with the dialog's objectName) sets its
// controls or clicks its buttons and says how it closed.
//
//   ui.expect_dialog("Ask_For_Single_Item_Form1", [](QDialog& d) {
//       d.findChild<QLineEdit*>("Edit_Box")->setText("12");
//       return Modal_Result::OK;
//   });
//
// The dialog is shown (its show handlers run) before the action and closed with the
// result after it, unless the action closed it already.

#include <QObject>
#include <gtest/gtest.h>

#include "support/scripted_user_interaction.h"
#include "ui/forms/modal_runner.h"

class Scripted_Modal_Runner : public Modal_Runner {
public:
    explicit Scripted_Modal_Runner(Scripted_User_Interaction& ui) : ui_(ui) {}
    Modal_Result run(QDialog& dialog) override;

private:
    Scripted_User_Interaction& ui_;
};

// The child of type T named object_name; fails the test (and gives nullptr) when there
// is none.
template <class T>
T* child(const QObject& parent, const char* object_name) {
    T* found = parent.findChild<T*>(QString::fromUtf8(object_name));
    if (!found) ADD_FAILURE() << "No child named " << object_name;
    return found;
}
