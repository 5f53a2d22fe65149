// catalogue: the element catalogue as JSON lines, one per catalogued bank-200 code, with its
// help topic, its tooltip (empty when it has none) and the token class it reports standing
// alone, so that the language's table can be read and compared without the editor.
#include "cli.h"

#include "language/element_catalogue.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace kortie::cli {

namespace {

using namespace kortie::language;

// A JSON string literal, quotes included, escaped by Qt's own writer.
QString JsonString(const QString& text)
{
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

int Catalogue(const QStringList& args)
{
    if (!args.isEmpty())
        return Fail(QStringLiteral("użycie: kortie-cli catalogue"));
    const tTextStore noTexts;
    QStringList lines;
    for (const tElementInfo& e : ElementCatalogue()) {
        // Concatenated rather than formatted with arg(), so that no text is read as a placeholder.
        lines << QStringLiteral("{\"code\":") + QString::number(e.code) + QStringLiteral(",\"help\":")
                     + JsonString(HelpTopic(e.code, noTexts)) + QStringLiteral(",\"description\":")
                     + JsonString(ElementDescription(e.code)) + QStringLiteral(",\"class\":")
                     + QString::number(int(TokenOf(e.code, noTexts).cls)) + u'}';
    }
    Print(lines.join(u'\n'));
    return 0;
}

const tRegistration catalogue({"catalogue", "",
                               "Wypisuje katalog elementów języka: kod, temat pomocy, opis i klasę, wiersz JSON na element.",
                               Catalogue});

}  // namespace

}  // namespace kortie::cli
