#pragma once
// The modal runner of the window benchmarks: no window is shown, and every modal window
// ends at once with the one result given (Cancel unless said otherwise).

#include "ui/forms/modal_runner.h"

class Silent_Modal_Runner : public Modal_Runner {
public:
    explicit Silent_Modal_Runner(Modal_Result result = Modal_Result::Cancel) : result_(result) {}
    Modal_Result run(QDialog&) override { return result_; }

private:
    Modal_Result result_;
};
