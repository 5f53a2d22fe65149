/*
 * Maps face names to one of three DejaVu typefaces, turns point sizes into pixel sizes, and reads
 * style letters. tTextFont builds a QFont that draws without antialiasing, kerning or font
 * merging, and is fully hinted. Its constructor calls TextFontsReady, which loads the faces once
 * if a graphical application exists. Without one the font has no metrics: LineHeight gives 1, the
 * other measures give 0, and Draw paints nothing. Draw renders the line into a transparent scratch
 * image, then copies its solid pixels as opaque ink, shifting rows for italic and clipping to the
 * area InkBox allows.
 */
#include "gfx/text_font.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>

namespace kortie::gfx {

namespace {

// The faces of the DejaVu core set: upright and bold of each typeface.
constexpr std::array<const char*, 6> CoreFaceFiles = {
    "DejaVuSans.ttf",      "DejaVuSans-Bold.ttf",  "DejaVuSansMono.ttf",
    "DejaVuSansMono-Bold.ttf", "DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf",
};

// Where the faces may be: beside the program first, so that a copy shipped with it wins.
QStringList FaceFolders()
{
    QStringList folders;
    // applicationDirPath needs an application object, so the folder beside the program is only
    // tried when one exists.
    if (QCoreApplication::instance())
        folders << QCoreApplication::applicationDirPath() + QStringLiteral("/fonts");
    folders << QStringLiteral("/usr/share/fonts/truetype/dejavu") << QStringLiteral("/usr/share/fonts/dejavu")
            << QStringLiteral("/usr/share/fonts/TTF") << QStringLiteral("/usr/local/share/fonts/dejavu");
    return folders;
}

// Adds the core faces from the first folder that holds the regular sans face. Without them
// the families are still asked for by name, which the system may or may not satisfy.
void LoadCoreFaces()
{
    for (const QString& folder : FaceFolders()) {
        const QDir dir(folder);
        // A folder counts only if it holds the regular sans face. The other faces are then added
        // if present in that same folder.
        if (!QFileInfo::exists(dir.filePath(QLatin1String(CoreFaceFiles[0]))))
            continue;
        for (const char* file : CoreFaceFiles) {
            const QString path = dir.filePath(QLatin1String(file));
            if (QFileInfo::exists(path))
                QFontDatabase::addApplicationFont(path);
        }
        // The search stops at the first qualifying folder, so faces never come from two folders.
        return;
    }
}

bool HasGuiApplication()
{
    // This is null for a core-only application and when no application exists.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

bool Contains(const QString& s, const char* part)
{
    return s.contains(QLatin1String(part));
}

}  // namespace

tTypeface TypefaceOf(QStringView face)
{
    const QString name = face.trimmed().toString().toLower();
    static const std::array<const char*, 9> monoFaces = {
        "fixedsys", "terminal", "lucida console", "consolas", "lucida sans typewriter",
        "ocr a extended", "monaco", "andale mono", "letter gothic",
    };
    static const std::array<const char*, 13> serifFaces = {
        "georgia", "garamond", "book antiqua", "bookman old style", "palatino linotype", "century",
        "century schoolbook", "cambria", "constantia", "ms serif", "roman", "bodoni", "baskerville",
    };
    // Order matters: mono is tested first, so "DejaVu Sans Mono" is Mono. Sans comes before serif,
    // so "MS Sans Serif" is Sans even though it contains "serif".
    if (Contains(name, "courier") || Contains(name, "mono") || Contains(name, "fixed") ||
        std::any_of(monoFaces.begin(), monoFaces.end(), [&](const char* f) { return name == QLatin1String(f); }))
        return tTypeface::Mono;
    if (Contains(name, "sans"))
        return tTypeface::Sans;
    if (Contains(name, "times") || Contains(name, "serif") ||
        std::any_of(serifFaces.begin(), serifFaces.end(), [&](const char* f) { return name == QLatin1String(f); }))
        return tTypeface::Serif;
    return tTypeface::Sans;
}

QString FamilyOf(tTypeface typeface)
{
    switch (typeface) {
    case tTypeface::Mono:
        return QStringLiteral("DejaVu Sans Mono");
    case tTypeface::Serif:
        return QStringLiteral("DejaVu Serif");
    case tTypeface::Sans:
        break;
    }
    return QStringLiteral("DejaVu Sans");
}

int PixelSizeOfPoints(int points)
{
    // Widening to 64 bits lets INT_MIN be negated without overflow.
    const int64_t p = points < 0 ? -int64_t(points) : int64_t(points);
    // Adding 36 (half of 72) rounds to nearest. For example, 10 points gives (960 + 36) / 72 = 13,
    // and 0 points gives 0, which the clamp raises to 1.
    const int64_t pixels = (p * ScreenDotsPerInch + 36) / 72;
    return int(std::clamp<int64_t>(pixels, 1, 10000));
}

tTextStyle StyleOfLetters(QByteArrayView letters)
{
    tTextStyle s;
    for (char c : letters) {
        switch (c) {
        case 'B': case 'b': s.bold = true; break;
        case 'I': case 'i': s.italic = true; break;
        case 'U': case 'u': s.underline = true; break;
        case 'S': case 's': s.strikeOut = true; break;
        default: break;
        }
    }
    return s;
}

bool IsStyleLetters(QByteArrayView letters)
{
    if (letters.isEmpty())
        return false;
    return std::all_of(letters.begin(), letters.end(), [](char c) {
        return c == 'B' || c == 'I' || c == 'U' || c == 'S' || c == 'b' || c == 'i' || c == 'u' || c == 's';
    });
}

bool TextFontsReady()
{
    if (!HasGuiApplication())
        return false;
    // Calls made without a graphical application return false before reaching this, so a later
    // call can still do the one-time load.
    static const bool loaded = [] {
        LoadCoreFaces();
        return true;
    }();
    return loaded;
}

tTextFont::tTextFont(QStringView face, int points, tTextStyle style)
    : mTypeface(TypefaceOf(face)), mPixelSize(PixelSizeOfPoints(points)), mStyle(style)
{
    // The font is left default and its metrics empty, so Valid reports false.
    if (!TextFontsReady())
        return;
    mFont = QFont(FamilyOf(mTypeface));
    mFont.setPixelSize(mPixelSize);
    // Without font merging, glyphs missing from the DejaVu face are not borrowed from other system
    // fonts.
    mFont.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoFontMerging));
    mFont.setHintingPreference(QFont::PreferFullHinting);
    mFont.setStretch(QFont::Unstretched);
    mFont.setWeight(style.bold ? QFont::Bold : QFont::Normal);
    // Upright always: a slanted face of the system would be found on some machines only.
    mFont.setItalic(false);
    mFont.setUnderline(style.underline);
    mFont.setStrikeOut(style.strikeOut);
    mFont.setKerning(false);
    mMetrics.emplace(mFont);
}

int tTextFont::LineHeight() const
{
    return mMetrics ? std::max(1, mMetrics->height()) : 1;
}

int tTextFont::Ascent() const
{
    return mMetrics ? mMetrics->ascent() : 0;
}

int tTextFont::Width(const QString& text) const
{
    return mMetrics ? mMetrics->horizontalAdvance(text) : 0;
}

int tTextFont::Width(const QString& text, int length) const
{
    return mMetrics ? mMetrics->horizontalAdvance(text, std::clamp<int>(length, 0, int(text.size()))) : 0;
}

QRect tTextFont::InkBox(QPoint at, const QString& text) const
{
    if (!mMetrics || text.isEmpty())
        return QRect();
    const int height = LineHeight();
    // The right edge widens by the slant of the ascent rows, and the left by the leftward shift of
    // rows below the baseline. For example, ascent 10 and height 13 give 2 pixels right and ceil(3
    // · 0.2) = 1 left.
    const int slant = mStyle.italic ? int(std::ceil(Ascent() * ItalicSlant)) : 0;
    const int overhang = std::max(0, mMetrics->maxWidth() / 2);
    const int left = at.x() - overhang - (mStyle.italic ? int(std::ceil((height - Ascent()) * ItalicSlant)) : 0);
    const int right = at.x() + Width(text) + overhang + slant;
    return QRect(QPoint(left, at.y()), QPoint(right, at.y() + height - 1));
}

QRect tTextFont::Draw(tSurface& surface, QPoint at, const QString& text, QRgb colour, const QRect& clip) const
{
    // The area is empty when the clip misses, the text is empty, or metrics are missing, since
    // InkBox is then empty.
    const QRect area = clip.intersected(surface.Rect()).intersected(InkBox(at, text));
    if (!mMetrics || area.isEmpty())
        return QRect();
    // The visible part of the line is drawn upright into a scratch picture whose pixels are
    // either set or not; italic then shifts each row right by the slant times its height
    // above the baseline, in whole pixels, as a slanted pixel font looks.
    const int maxShift = mStyle.italic ? int(std::ceil(LineHeight() * ItalicSlant)) + 1 : 0;
    // Widened by the largest shift on both sides so rows shifted either way still have scratch
    // pixels over the whole area.
    const QRect painted(area.left() - maxShift, area.top(), area.width() + 2 * maxShift, area.height());
    QImage scratch(painted.size(), QImage::Format_ARGB32_Premultiplied);
    scratch.fill(Qt::transparent);
    {
        QPainter painter(&scratch);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setFont(mFont);
        painter.setPen(QColor::fromRgb(colour));
        // The baseline sits Ascent pixels below `at`, converted into scratch coordinates.
        painter.drawText(at.x() - painted.left(), at.y() + Ascent() - painted.top(), text);
    }
    const QRgb ink = colour | 0xFF000000u;
    for (int y = 0; y < scratch.height(); ++y) {
        const int sy = painted.top() + y;
        // The row just above the baseline is 0, and rows below are negative, so they shift left.
        // For example, at.y = 0 and ascent 10 make row 0 count 9, which shifts by floor(1.8 + 0.5)
        // = 2.
        const int aboveBaseline = at.y() + Ascent() - 1 - sy;
        const int shift = mStyle.italic ? int(std::floor(aboveBaseline * ItalicSlant + 0.5)) : 0;
        const QRgb* row = reinterpret_cast<const QRgb*>(scratch.constScanLine(y));
        // The scratch rows match area's rows, so sy always names a row inside the surface.
        QRgb* target = surface.Line(sy);
        for (int x = 0; x < scratch.width(); ++x) {
            const int sx = painted.left() + x + shift;
            // Alpha 128 splits drawn from undrawn pixels. Only columns inside the area are
            // written.
            if (qAlpha(row[x]) >= 128 && sx >= area.left() && sx <= area.right())
                target[sx] = ink;
        }
    }
    return area;
}

}  // namespace kortie::gfx
