// disasm and asm: a program file as text and back. The text is UTF-8; asm writes the
// program file atomically, so a failed run never leaves half a file behind.
#include "cli.h"

#include "base/error.h"
#include "base/safe_save.h"
#include "base/text.h"
#include "formats/program_file.h"
#include "language/program_text.h"

#include <QStringDecoder>
#include <QTextStream>
#include <cstdio>

namespace kortie::cli {

namespace {

// The message number for text that is not valid UTF-8, looked up through Text like the other
// messages.
enum : int {
    TextNotUtf8 = 9429,
};

const QString OutputOption = QStringLiteral("-o");

int Disassemble(const QStringList& args)
{
    const QString out = OptionValue(args, OutputOption);
    const QStringList pos = Positional(args, {OutputOption});
    // Giving -o with no value is an error. Leaving -o out sends the text to standard output.
    if (pos.size() != 1 || (args.contains(OutputOption) && out.isEmpty()))
        return Fail(QStringLiteral("użycie: kortie-cli disasm PLIK.bpr [-o PLIK.txt]"));
    language::tProgram program;
    try {
        formats::LoadProgram(pos[0], program);
    } catch (const tError& e) {
        return Fail(e.Message());
    }
    const QString text = language::DisassembleProgram(program);
    if (!out.isEmpty()) {
        // The text is saved as UTF-8 through an atomic save, so a failed save leaves no partial
        // file at out.
        const tSaveResult saved = SaveFileAtomically(out, text.toUtf8());
        if (!saved.ok)
            return Fail(saved.error);
        return 0;
    }
    QTextStream(stdout) << text;
    return 0;
}

int Assemble(const QStringList& args)
{
    const QString out = OptionValue(args, OutputOption);
    const QStringList pos = Positional(args, {OutputOption});
    if (pos.size() != 1 || out.isEmpty())
        return Fail(QStringLiteral("użycie: kortie-cli asm PLIK.txt -o PLIK.bpr"));
    language::tProgram program;
    try {
        const QByteArray bytes = ReadWholeFile(pos[0]);
        // A decoder is used instead of QString::fromUtf8 because it reports invalid bytes through
        // hasError, and the file is then refused instead of being assembled from replacement
        // characters.
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString text = decoder.decode(bytes);
        if (decoder.hasError())
            return Fail(pos[0] + QStringLiteral(": ") + Text(TextNotUtf8));
        program = language::AssembleProgram(text);
    } catch (const tError& e) {
        // Only syntax errors are prefixed with the text file's name; other errors, such as a
        // failed read, are shown as their own message.
        return Fail(e.Kind() == tErrorKind::Syntax ? pos[0] + QStringLiteral(": ") + e.Message() : e.Message());
    }
    // The assembled program is written only after the whole text has assembled without an
    // exception.
    const tSaveResult saved = formats::SaveProgram(program, out);
    if (!saved.ok)
        return Fail(saved.error);
    return 0;
}

const tRegistration disasm({"disasm", "PLIK.bpr [-o PLIK.txt]",
                            "Wypisuje program w postaci tekstowej (UTF-8), którą polecenie asm odczytuje z powrotem.",
                            Disassemble});
const tRegistration assemble({"asm", "PLIK.txt -o PLIK.bpr",
                              "Zapisuje program z postaci tekstowej jako plik programu Kortiego.", Assemble});

}  // namespace

}  // namespace kortie::cli
