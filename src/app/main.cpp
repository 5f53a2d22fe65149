// Kortie's entry point: starts the application and opens its window.
#include "platform/sound_player.h"
#include "ui/wizard_window.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kortie"));
    kortie::ui::tWizardWindow window(kortie::platform::CreateSoundPlayer());
    window.show();
    return app.exec();
}
