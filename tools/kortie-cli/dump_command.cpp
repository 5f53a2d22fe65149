// dump: what a bank, scene, program or variables file holds, as JSON, so files can be
// checked from outside without a window.
#include "cli.h"

#include "base/cp1250.h"
#include "base/error.h"
#include "base/text.h"
#include "formats/bank_file.h"
#include "formats/program_file.h"
#include "formats/scene_file.h"
#include "formats/variables_file.h"
#include "formats/midi_file.h"
#include "formats/wave_file.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace kortie::cli {

namespace {

using namespace kortie::language;

// Reads the bank file and lists, for each of ItemsPerBank items in order, its transparent value
// and its attribute. When a PNG path is given the bank picture is also saved there. A failed save
// is thrown as a file error, so Dump reports it like a read failure.
QJsonObject DumpBank(const QString& path, const QString& png)
{
    world::tItemBank bank;
    formats::ReadBankFile(path, bank);
    QJsonArray transparent, attribute;
    for (int i = 0; i < world::ItemsPerBank; ++i) {
        transparent.append(bank.transparent[size_t(i)]);
        attribute.append(bank.attribute[size_t(i)]);
    }
    if (!png.isEmpty()) {
        const tSaveResult saved = SavePngFile(png, bank.picture->ToImage());
        if (!saved.ok)
            throw tError::WithMessage(tErrorKind::File, saved.error);
    }
    return {{QStringLiteral("transparent"), transparent}, {QStringLiteral("attribute"), attribute}};
}

// Fields are written column by column, so fields[x][y] in the JSON matches scene.Field(x, y).
QJsonObject DumpScene(const QString& path)
{
    world::tScene scene;
    formats::LoadSceneFile(path, scene);
    QJsonArray columns;
    for (int x = 0; x < world::SceneColumns; ++x) {
        QJsonArray column;
        for (int y = 0; y < world::SceneRows; ++y)
            column.append(scene.Field(x, y));
        columns.append(column);
    }
    return {{QStringLiteral("wizard"), QJsonObject{{QStringLiteral("column"), scene.wizardX},
                                                   {QStringLiteral("row"), scene.wizardY},
                                                   {QStringLiteral("direction"), scene.direction}}},
            {QStringLiteral("fields"), columns}};
}

// Lists the element codes in program order, the text records with their texts converted from
// CP1250, the symbols that differ from their defaults, and the groups of the file table.
QJsonObject DumpProgram(const QString& path)
{
    tProgram program;
    formats::LoadProgram(path, program);
    QJsonArray elements;
    for (tElementCode c : program.Elements())
        elements.append(c);
    QJsonArray texts;
    for (const tTextRecord& r : program.Texts().Records())
        texts.append(QJsonObject{{QStringLiteral("key"), r.key}, {QStringLiteral("text"), FromCp1250(r.text)}});
    QJsonArray symbols;
    // Symbol n of a bank is item n - 1. It is listed only when its text differs from DefaultText
    // or its tag differs from n, so a program with untouched symbols gives an empty list.
    for (int bank = FirstSymbolBank; bank <= LastSymbolBank; ++bank) {
        for (int n = 1; n <= tSymbolTable::EntriesPerBank; ++n) {
            const tElementCode code = world::ItemCode(bank, n - 1);
            const QByteArray text = program.Symbols().SymbolText(code);
            if (text != tSymbolTable::DefaultText(bank, n) || program.Symbols().SymbolTag(code) != n)
                symbols.append(QJsonObject{{QStringLiteral("code"), code},
                                           {QStringLiteral("text"), FromCp1250(text)},
                                           {QStringLiteral("tag"), program.Symbols().SymbolTag(code)}});
        }
    }
    QJsonArray groups;
    for (const auto& group : program.FileTable().groups) {
        QJsonArray entries;
        for (const QByteArray& e : group)
            entries.append(FromCp1250(e));
        groups.append(entries);
    }
    return {{QStringLiteral("elements"), elements}, {QStringLiteral("texts"), texts},
            {QStringLiteral("symbols"), symbols}, {QStringLiteral("files"), groups}};
}

// Each record of a variables file: its code, index, kind and value (a number or a text, or
// a list of them for two-part and four-part values).
QJsonObject DumpVariables(const QString& path)
{
    // An empty optional means the file was not read as a variables file. It becomes a file error
    // naming the path, which Dump prints before exiting with 1.
    const std::optional<std::vector<formats::tVariableRecord>> records = formats::ReadVariables(path);
    if (!records)
        throw tError::WithMessage(tErrorKind::File, QStringLiteral("\"%1\" nie jest plikiem zmiennych").arg(path));
    QJsonArray out;
    for (const formats::tVariableRecord& r : *records) {
        QJsonArray parts;
        // Each of the record's parts is a text when IsString() holds and a number otherwise.
        for (int p = 0; p < r.parts; ++p) {
            if (r.IsString())
                parts.append(FromCp1250(r.texts[size_t(p)]));
            else
                parts.append(r.numbers[size_t(p)]);
        }
        // A one-part value is written as a plain number or string; two-part and four-part values
        // stay arrays.
        out.append(QJsonObject{{QStringLiteral("code"), r.code},
                               {QStringLiteral("index"), r.index},
                               {QStringLiteral("kind"), r.kind},
                               {QStringLiteral("value"), r.parts == 1 ? parts[0] : QJsonValue(parts)}});
    }
    return {{QStringLiteral("records"), out}};
}

// Reports the header information only: format, channels, rate, frame count, where the sample data
// starts and the playing length in milliseconds.
QJsonObject DumpWave(const QString& path)
{
    const formats::tWaveInfo info = formats::ReadWaveInfo(path);
    QJsonObject out;
    out[QStringLiteral("format")] = info.Describe();
    out[QStringLiteral("channels")] = info.channels;
    out[QStringLiteral("sample_rate")] = info.sampleRate;
    out[QStringLiteral("frames")] = qint64(info.Frames());
    out[QStringLiteral("data_offset")] = qint64(info.dataOffset);
    out[QStringLiteral("length_ms")] = qint64(info.LengthMs());
    return out;
}

// Reports counts rather than contents: tracks, events, tempo changes, the last tick and the
// playing length.
QJsonObject DumpMidi(const QString& path)
{
    const formats::tMidiFile file = formats::ReadMidiFile(path);
    QJsonObject out;
    out[QStringLiteral("format")] = file.Describe();
    out[QStringLiteral("tracks")] = file.tracks;
    out[QStringLiteral("events")] = qint64(file.events.size());
    out[QStringLiteral("tempo_changes")] = qint64(file.tempos.size());
    out[QStringLiteral("end_tick")] = qint64(file.endTick);
    out[QStringLiteral("length_ms")] = qint64(file.LengthMs());
    return out;
}

int Dump(const QStringList& args)
{
    // The --png value is read first and then removed with its option from the positionals, which
    // must leave exactly the file kind and the path.
    const QString png = OptionValue(args, QStringLiteral("--png"));
    const QStringList pos = Positional(args, {QStringLiteral("--png")});
    if (pos.size() != 2)
        return Fail(QStringLiteral("użycie: kortie-cli dump (bank|scene|program|vars|wave|midi) PLIK [--png OBRAZ.png]"));
    QJsonObject out;
    // Readers report problems by throwing tError. Any of them, including a failed PNG save, ends
    // as a message on standard error with exit code 1 and nothing on standard output.
    try {
        if (pos[0] == QStringLiteral("bank"))
            out = DumpBank(pos[1], png);
        else if (pos[0] == QStringLiteral("scene"))
            out = DumpScene(pos[1]);
        else if (pos[0] == QStringLiteral("program"))
            out = DumpProgram(pos[1]);
        else if (pos[0] == QStringLiteral("vars"))
            out = DumpVariables(pos[1]);
        else if (pos[0] == QStringLiteral("wave"))
            out = DumpWave(pos[1]);
        else if (pos[0] == QStringLiteral("midi"))
            out = DumpMidi(pos[1]);
        else
            return Fail(QStringLiteral("nieznany rodzaj pliku \"%1\" (bank, scene, program, vars, wave albo midi)").arg(pos[0]));
    } catch (const tError& e) {
        return Fail(e.Message());
    }
    // Printing the object compactly keeps each dump on a single line of JSON.
    Print(QString::fromUtf8(QJsonDocument(out).toJson(QJsonDocument::Compact)));
    return 0;
}

const tRegistration dump({"dump", "(bank|scene|program|vars|wave|midi) PLIK [--png OBRAZ.png]",
                          "Wypisuje zawartość pliku banku, sceny, programu, zmiennych, dźwięku WAVE albo muzyki MIDI jako JSON.", Dump});

}  // namespace

}  // namespace kortie::cli
