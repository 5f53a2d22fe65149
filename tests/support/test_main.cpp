// Runs every test of one layer inside a Qt application object, so that pictures,
// fonts and (for the ui layer) widgets behave as in the program.
#include <gtest/gtest.h>

#ifdef KORTIE_TEST_WIDGETS
#include <QApplication>
using tTestApplication = QApplication;
#else
#include <QGuiApplication>
using tTestApplication = QGuiApplication;
#endif

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    ::testing::InitGoogleTest(&argc, argv);
    tTestApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
