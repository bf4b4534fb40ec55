// Main of the GUI test executables. The application is started the way the program
// starts it (number locale included), but only when tests run: listing the tests
// (test discovery) needs no display.

#include <gtest/gtest.h>

#include "ui/forms/application_start.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    auto app = start_application(argc, argv);
    return RUN_ALL_TESTS();
}
