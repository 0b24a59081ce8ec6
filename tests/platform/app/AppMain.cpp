// These tests need the program's application object (its notify() is under test), so they start
// zuk::Application instead of the plain QApplication of the common test main.
#include "platform/app/Application.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    zuk::Application app(argc, argv);
    app.setApplicationName(QStringLiteral("test_app"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
