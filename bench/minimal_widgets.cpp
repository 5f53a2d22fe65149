// The smallest widgets program: a QApplication that shows one empty QWidget and quits as
// soon as its event loop runs. startup_bench.sh times it beside Kortie's evaluation run,
// so that the start-up cost of Qt itself is the yardstick for Kortie's own.
#include <QApplication>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(320, 200);
    window.show();
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}
