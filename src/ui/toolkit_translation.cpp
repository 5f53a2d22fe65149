/*
 * Loads the toolkit's Polish "qtbase" catalogue from the toolkit's translations folder and
 * installs it for the whole application; when loading fails, the translator is deleted and nothing
 * is installed.
 */
#include "ui/toolkit_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace kortie::ui {

QTranslator* InstallToolkitTranslation(QCoreApplication& app)
{
    auto* translator = new QTranslator(&app);
    if (!translator->load(QLocale(QLocale::Polish, QLocale::Poland), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return nullptr;
    }
    QCoreApplication::installTranslator(translator);
    return translator;
}

}  // namespace kortie::ui
