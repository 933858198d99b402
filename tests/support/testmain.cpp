// Test programs run headless, with the platform's real widgets.

#include "application.h"
#include "qtwarnings.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char **argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::testing::InitGoogleTest(&argc, argv);
    QtWarnings::install();
    Application app(argc, argv);
    return RUN_ALL_TESTS();
}
