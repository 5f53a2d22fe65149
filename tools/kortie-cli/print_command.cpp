// print: a program's grid printed as the print dialog prints it, into BMP files (one a
// page, named as the dialog proposes them) or into one PDF file with a page per page.
#include "cli.h"

#include "base/paths.h"
#include "base/text.h"
#include "editor/options.h"
#include "formats/bank_file.h"
#include "language/program.h"
#include "shell/program_print.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <optional>

namespace kortie::cli {

namespace {

// Usage text returned for every malformed argument list that is not a --block range problem,
// including a bad --scale or --page-height value.
const char Usage[] =
    "użycie: kortie-cli print PROGRAM [--block PIERWSZY OSTATNI] [--scale N] [--no-black] [--no-empty] "
    "[--no-orange] [--frame] [--page-numbers] [--page-height PIKSELE] (--bmp FOLDER | --pdf WYJŚCIE.pdf)";

// Returns true and leaves value untouched when the option is absent, so a default set by the
// caller survives. Otherwise it parses the next argument: "--scale 3" gives 3 and true, while
// "--scale x" or a trailing "--scale" with nothing after it gives 0 and false.
bool IntOption(const QStringList& args, const QString& name, int& value)
{
    const qsizetype i = args.indexOf(name);
    if (i < 0)
        return true;
    bool ok = false;
    value = i + 1 < args.size() ? args[i + 1].toInt(&ok) : 0;
    return ok;
}

int PrintProgram(const QStringList& args)
{
    const QString bmp = OptionValue(args, QStringLiteral("--bmp"));
    const QString pdf = OptionValue(args, QStringLiteral("--pdf"));
    // Each option listed here has its next argument skipped as a value. --block is listed once, so
    // only its first value is skipped.
    const QStringList pos = Positional(args, {QStringLiteral("--bmp"), QStringLiteral("--pdf"), QStringLiteral("--scale"),
                                              QStringLiteral("--page-height"), QStringLiteral("--block")});
    // --block takes two values; the second is left among the positional arguments.
    const qsizetype blockAt = args.indexOf(QStringLiteral("--block"));
    QStringList programs = pos;
    // Removes the second --block value from the positional list. For example, "print p.bpr --block
    // 3 7" leaves p.bpr and 7 among the positionals, and removing "7" leaves only p.bpr.
    if (blockAt >= 0 && blockAt + 2 < args.size())
        programs.removeOne(args[blockAt + 2]);
    // Exactly one output kind is required: the test is true both when neither --bmp nor --pdf is
    // given and when both are.
    if (programs.size() != 1 || bmp.isEmpty() == pdf.isEmpty())
        return Fail(QString::fromUtf8(Usage));

    shell::tPrintSettings settings;
    settings.look.frame = args.contains(QStringLiteral("--frame"));
    settings.look.noBlack = args.contains(QStringLiteral("--no-black"));
    settings.look.noEmpty = args.contains(QStringLiteral("--no-empty"));
    settings.look.noOrange = args.contains(QStringLiteral("--no-orange"));
    settings.pageNumbers = args.contains(QStringLiteral("--page-numbers"));
    // Without --scale, the scale from tPrintSettings is kept and still has to fall in 1..1000.
    if (!IntOption(args, QStringLiteral("--scale"), settings.scale) || settings.scale < 1 || settings.scale > 1000)
        return Fail(QString::fromUtf8(Usage));
    // A page height of the caller's in place of the sink's own (rows of pixels, at least 0).
    std::optional<int> pageHeight;
    // A page height of 0 passes this check; only negative or unparsable values are rejected.
    if (args.contains(QStringLiteral("--page-height"))) {
        int rows = 0;
        if (!IntOption(args, QStringLiteral("--page-height"), rows) || rows < 0)
            return Fail(QString::fromUtf8(Usage));
        pageHeight = rows;
    }

    language::tProgram program;
    QString error;
    if (!LoadAnyProgram(programs[0], program, &error))
        return Fail(error);
    // Banks are looked up by the program's folder and base name, with the application folder as
    // the second place to look.
    formats::tBankFileLoader loader(DocumentPrefix(programs[0]), QCoreApplication::applicationDirPath());
    world::tBankTable banks(world::tBankTable::RunTimeLastBank, &loader);
    shell::tPrintSource source;
    source.program = &program;
    source.banks = &banks;
    // Drawn as a new editor draws it: commands joined, error marks shown.
    const editor::tOptions editorDefaults;
    source.wholeCommands = editorDefaults.wholeCommands;
    source.showErrors = editorDefaults.showErrors;
    const shell::tProgramPrinter printer(source);

    // The default range is the whole program; --block replaces both ends with element indices.
    shell::tPrintRange range = printer.WholeProgram();
    if (blockAt >= 0) {
        bool firstOk = false, lastOk = false;
        range.first = blockAt + 1 < args.size() ? args[blockAt + 1].toInt(&firstOk) : 0;
        range.last = blockAt + 2 < args.size() ? args[blockAt + 2].toInt(&lastOk) : 0;
        // For a program of 10 elements, "--block 2 9" passes, while "--block 2 10" or "--block 5
        // 4" fails and the message names 9 as the last index.
        if (!firstOk || !lastOk || range.first < 0 || range.last >= program.Count() || range.last < range.first)
            return Fail(QStringLiteral("--block: elementy od 0 do %1, pierwszy nie dalej niż ostatni")
                            .arg(program.Count() - 1));
    }
    // An empty range is refused before any sink or folder is created.
    if (range.IsEmpty())
        return Fail(Text(TextPrintEmpty));

    shell::tPrintResult result;
    if (!pdf.isEmpty()) {
        shell::tPdfFileSink sink(pdf);
        if (pageHeight)
            sink.SetHeightLimit(*pageHeight);
        result = shell::PrintPages(printer, range, settings, sink);
    } else {
        // mkpath also creates missing parent folders and succeeds when the folder already exists.
        if (!QDir().mkpath(bmp))
            return Fail(QStringLiteral("nie można utworzyć folderu %1").arg(bmp));
        // The first proposed name is the program's base name in capitals plus "01.BMP", so
        // "gra.bpr" gives "GRA01.BMP" inside the chosen folder.
        settings.lastFileName = QDir(bmp).filePath(QFileInfo(programs[0]).completeBaseName().toUpper() + "01.BMP");
        // The naming callback returns each proposal unchanged, so every page is written under the
        // name proposed for it. Without --page-height, the sink's default page height limit is
        // used.
        shell::tBmpFilesSink sink([](const QString& proposal, int) { return proposal; },
                                  pageHeight.value_or(shell::DefaultPageHeightLimit));
        result = shell::PrintPages(printer, range, settings, sink);
        // The written file paths are listed before the error check, so pages saved before a
        // failure are still reported.
        for (const QString& written : sink.Written())
            cli::Print(written);
    }
    if (!result.error.isEmpty())
        return Fail(result.error);
    cli::Print(Text(TextPrintPrinted).arg(result.pages));
    return 0;
}

const tRegistration print({"print",
                           "PROGRAM [--block PIERWSZY OSTATNI] [--scale N] [--no-black] [--no-empty] [--no-orange] "
                           "[--frame] [--page-numbers] [--page-height PIKSELE] (--bmp FOLDER | --pdf WYJŚCIE.pdf)",
                           "Drukuje siatkę programu jak okno \"Druk\": strony BMP albo jeden plik PDF.", PrintProgram});

}  // namespace

}  // namespace kortie::cli
