/*
 * Splits the text of a table entry into a resolved file and up to two numbers, and a launch text
 * into a target and its arguments. Names are split off by double quotes or a space, with an
 * unquoted entry name also ending at a comma. Relative names are joined to the project folder and
 * matched without regard to case. Launch parameters have their folder placeholders replaced before
 * being split into words. Launch starts or opens the target and throws when nothing started;
 * StartsProgram judges whether the target would run code, and CommandLine joins target and
 * arguments into one quoted line.
 */
#include "runtime/file_entry.h"

#include "base/error.h"
#include "base/paths.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>

namespace kortie::runtime {

namespace {

// Absolute means a leading slash or backslash, or a drive letter with a colon such as "C:"; any
// other name is taken relative to the project folder.
bool IsAbsoluteName(const QString& name)
{
    return name.startsWith(u'/') || name.startsWith(u'\\') || (name.size() >= 2 && name[1] == u':' && name[0].isLetter());
}

QString Resolve(const QString& name, const QString& projectFolder)
{
    QString n = name;
    n.replace(u'\\', u'/');
    if (!IsAbsoluteName(name))
        n = QDir(projectFolder).filePath(n);
    // When no existing path matches (an empty result), the joined path is kept, so a file yet to
    // be created still gets a name.
    const QString existing = FindPathCaseInsensitive(n);
    return existing.isEmpty() ? n : existing;
}

// The name (in double quotes, or up to the first space) and what follows it.
std::pair<QString, QString> SplitName(const QString& text)
{
    const QString t = text.trimmed();
    if (t.startsWith(u'"')) {
        const qsizetype close = t.indexOf(u'"', 1);
        // The search starts after the opening quote, so a found close is always above 0; an
        // unclosed quote makes the whole remainder the name with nothing after it.
        if (close > 0)
            return {t.mid(1, close - 1), t.mid(close + 1).trimmed()};
        return {t.mid(1), QString()};
    }
    const qsizetype space = t.indexOf(u' ');
    return space < 0 ? std::pair{t, QString()} : std::pair{t.left(space), t.mid(space + 1).trimmed()};
}

// Words of a parameter text; double quotes group words and are removed.
QStringList SplitArguments(const QString& text)
{
    QStringList args;
    QString current;
    // `any` marks a started word, so a pair of quotes with nothing between them still gives an
    // empty argument: a "" b gives "a", "" and "b".
    bool quoted = false, any = false;
    for (QChar c : text) {
        if (c == u'"') {
            quoted = !quoted;
            any = true;
        } else if (c.isSpace() && !quoted) {
            if (any)
                args << current;
            current.clear();
            any = false;
        } else {
            current += c;
            any = true;
        }
    }
    if (any)
        args << current;
    return args;
}

QString ReplacePlaceholders(const QString& text, const QString& projectFolder, const QString& tempFolder)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // "*\" becomes the project folder's absolute path with a slash, and "?\" the temporary
        // folder's. A doubled mark escapes it, so "**\x" gives "*\x": the second mark and the
        // backslash are stepped over by the `i += 2`.
        if (c == u'*' || c == u'?') {
            if (i + 2 < text.size() && text[i + 1] == c && text[i + 2] == u'\\') {
                out += c;
                out += u'\\';
                i += 2;
                continue;
            }
            if (i + 1 < text.size() && text[i + 1] == u'\\') {
                out += QDir(c == u'*' ? projectFolder : tempFolder).absolutePath() + u'/';
                i += 1;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// Kinds of file whose default application runs what they hold.
constexpr const char* RunnableKinds[] = {
    "application/x-executable",       "application/x-pie-executable", "application/x-sharedlib",
    "application/x-shellscript",      "application/x-desktop",        "application/x-ms-dos-executable",
    "application/x-msdownload",       "application/x-msi",            "application/x-ms-shortcut",
    "application/x-bat",              "application/x-java-archive",   "application/x-java-jnlp-file",
    "application/x-perl",             "application/x-ruby",           "application/x-php",
    "text/x-python",                  "text/x-python3",               "application/x-python-bytecode",
    "application/javascript",         "text/javascript",              "application/x-csh",
    "text/x-tcl",                     "text/x-lua",                   "application/vnd.appimage",
    "application/x-iso9660-appimage", "application/vnd.debian.binary-package",
    "application/x-rpm",              "application/vnd.flatpak",      "application/vnd.flatpak.ref",
};

// Endings of programs, scripts and installers, this system's and others' (which an emulator
// would run), for files whose content tells nothing.
constexpr const char* RunnableSuffixes[] = {
    "exe", "com", "bat", "cmd", "pif", "scr", "msi", "lnk", "vbs", "vbe", "js", "jse", "wsf", "wsh", "ps1",
    "sh", "bash", "zsh", "csh", "ksh", "fish", "py", "pyw", "pyc", "pl", "rb", "php", "lua", "tcl", "jar",
    "jnlp", "desktop", "appimage", "run", "bin", "deb", "rpm", "flatpak", "flatpakref", "snap", "command",
    "reg",
};

// Whether a file's first bytes are those of a program, a script or a desktop entry.
bool RunnableContent(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Only the first 512 bytes are looked at; the desktop entry header may stand anywhere in them,
    // the other marks only at the start.
    const QByteArray head = file.read(512);
    return head.startsWith("#!") || head.startsWith("\x7f" "ELF") || head.startsWith("MZ") ||
           head.contains("[Desktop Entry]");
}

}  // namespace

tEntryFile SplitEntry(const QString& text)
{
    tEntryFile entry;
    auto [name, rest] = SplitName(text);
    // A name written without quotes ends at a comma as well.
    if (!text.trimmed().startsWith(u'"')) {
        // With `song.mp3,100,800` the name is "song.mp3" and the rest ",100,800 ", whose leading
        // comma is dropped below.
        const qsizetype comma = name.indexOf(u',');
        if (comma >= 0) {
            rest = name.mid(comma) + u' ' + rest;
            name = name.left(comma);
        }
    }
    if (name.isEmpty())
        return entry;
    entry.file = name;
    // Numbers stand apart by spaces or commas; nothing between two commas is a number not
    // given, so ", , 800" is an end alone.
    QStringList parts;
    QStringList fields = rest.trimmed().split(u',');
    // Dropping the field before a leading comma makes the first field the first number; ", , 800"
    // splits to "", " " and " 800", leaves " " and " 800", and so gives no start and an end of
    // 800.
    if (rest.trimmed().startsWith(u','))
        fields.removeFirst();
    for (const QString& field : fields) {
        const QStringList words = field.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        // An empty field adds an empty part, which fails to parse and leaves its number unset
        // while keeping the places of the numbers after it.
        if (words.isEmpty())
            parts << QString();
        parts << words;
    }
    // Only the first two parts are read; later ones are ignored, and a part that is not an integer
    // leaves its number as it was.
    for (int i = 0; i < 2 && i < parts.size(); ++i) {
        bool ok = false;
        const qint64 v = parts[i].toLongLong(&ok);
        if (ok)
            entry.numbers[i] = v;
    }
    return entry;
}

tEntryFile ResolveEntryFile(const QString& text, const QString& projectFolder)
{
    tEntryFile entry = SplitEntry(text);
    if (!entry.file.isEmpty())
        entry.file = Resolve(entry.file, projectFolder);
    return entry;
}

std::optional<int> FileSlot(int64_t n, int currentSlot)
{
    // Zero means the current slot; a number of either sign, up to NamedFileSlot + 1 in magnitude,
    // gives its magnitude less one, so 3 and -3 both give slot 2.
    if (n == 0)
        return currentSlot;
    if (n < -(NamedFileSlot + 1) || n > NamedFileSlot + 1)
        return std::nullopt;
    return int(n < 0 ? -n : n) - 1;
}

std::optional<tLaunch> PrepareLaunch(const QString& text, const QString& projectFolder, const QString& tempFolder)
{
    const auto [name, parameters] = SplitName(text);
    if (name.isEmpty())
        return std::nullopt;
    tLaunch launch;
    // A name beginning with letters or digits followed by "://" is an address and is kept as
    // written rather than resolved as a file.
    static const QRegularExpression address(QStringLiteral("^[A-Za-z0-9]+://"));
    launch.target = address.match(name).hasMatch() ? name : Resolve(name, projectFolder);
    launch.arguments = SplitArguments(ReplacePlaceholders(parameters, projectFolder, tempFolder));
    return launch;
}

void Launch(const tLaunch& launch)
{
    const QFileInfo info(launch.target);
    bool started = false;
    // An existing executable file starts detached in its own folder; any other existing path goes
    // to the desktop's default handler, and a missing target containing "://" is opened as an
    // address.
    if (info.exists() && info.isFile() && info.isExecutable())
        started = QProcess::startDetached(info.absoluteFilePath(), launch.arguments, info.absolutePath());
    else if (info.exists())
        started = QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
    else if (launch.target.contains(QStringLiteral("://")))
        started = QDesktopServices::openUrl(QUrl(launch.target));
    if (!started)
        throw tError(tErrorKind::Program, TextCannotStartApplication);
}

bool StartsProgram(const tLaunch& launch)
{
    const QFileInfo info(launch.target);
    // A missing target runs nothing unless it is an address, and then only web addresses (http or
    // https) are taken as not starting a program.
    if (!info.exists()) {
        if (!launch.target.contains(QStringLiteral("://")))
            return false;
        const QString scheme = QUrl(launch.target).scheme().toLower();
        return scheme != QStringLiteral("http") && scheme != QStringLiteral("https");
    }
    if (info.isDir())
        return false;
    // The checks run from cheapest to costliest: executable bit, suffix, first bytes, then the
    // MIME type with its parent types.
    if (info.isExecutable())
        return true;
    const QString suffix = info.suffix().toLower();
    for (const char* runnable : RunnableSuffixes) {
        if (suffix == QLatin1String(runnable))
            return true;
    }
    if (RunnableContent(info.absoluteFilePath()))
        return true;
    const QMimeType kind = QMimeDatabase().mimeTypeForFile(info);
    for (const char* runnable : RunnableKinds) {
        if (kind.inherits(QLatin1String(runnable)))
            return true;
    }
    return false;
}

QString CommandLine(const tLaunch& launch)
{
    QStringList words{launch.target};
    words << launch.arguments;
    for (QString& word : words) {
        // Words that are empty or hold a space, tab or quote are wrapped in double quotes, with
        // inner double quotes backslash-escaped: a"b becomes "a\"b".
        if (word.isEmpty() || word.contains(u' ') || word.contains(u'\t') || word.contains(u'"') || word.contains(u'\''))
            word = u'"' + word.replace(u'"', QStringLiteral("\\\"")) + u'"';
    }
    return words.join(u' ');
}

}  // namespace kortie::runtime
