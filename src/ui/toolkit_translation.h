// The toolkit's own words in Kortie's language: the file dialogs' "Szukaj w", "Nazwa pliku"
// and "Anuluj", the colour and font choosers, the standard buttons. Kortie speaks Polish
// everywhere, so the toolkit's Polish translation is installed once at start-up.
#pragma once

class QCoreApplication;
class QTranslator;

namespace kortie::ui {

// Installs the toolkit's Polish translation into `app` and returns it (owned by `app`);
// null when it is not on the system (the dialogs then keep the toolkit's own words).
QTranslator* InstallToolkitTranslation(QCoreApplication& app);

}  // namespace kortie::ui
