// Typefaces as programs, the editor and the painter name them, drawn with the DejaVu faces:
// sans for "System", "Arial", "MS Sans Serif" and every face not known here, mono for
// "FixedSys", "Courier New" and the other fixed-pitch faces, serif for "Times New Roman" and
// its kin. The faces are loaded once from their own files, sizes are points at 96 dots per
// inch, and text is drawn without antialiasing and fully hinted; italic is the upright face
// slanted, because the core faces have none. So one text gives the same pixels everywhere.
#pragma once

#include "gfx/surface.h"

#include <QByteArrayView>
#include <QFont>
#include <QFontMetrics>
#include <QString>
#include <optional>

namespace kortie::gfx {

enum class tTypeface { Sans, Mono, Serif };

// The typeface that stands for a face name (case and surrounding blanks do not matter).
tTypeface TypefaceOf(QStringView face);
// The family name of a typeface's DejaVu face.
QString FamilyOf(tTypeface typeface);

inline constexpr int ScreenDotsPerInch = 96;
// Points at 96 dots per inch, rounded; sizes are taken positive, and 0 gives 1 pixel.
int PixelSizeOfPoints(int points);

struct tTextStyle {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    bool operator==(const tTextStyle&) const = default;
};

// "B" bold, "I" italic, "U" underline, "S" strike-out, in either case; other characters are
// ignored.
tTextStyle StyleOfLetters(QByteArrayView letters);
// Whether `letters` is not empty and holds style letters only.
bool IsStyleLetters(QByteArrayView letters);

// Loads the faces the first time it is asked. False when no text can be drawn at all: the
// process has no graphical application object (fonts need one).
bool TextFontsReady();

// One face at one size and style, with its metrics; draws single lines onto a surface.
class tTextFont {
public:
    // The slant of italic text: x moves right by this much per pixel above the baseline.
    static constexpr double ItalicSlant = 0.2;

    tTextFont(QStringView face, int points, tTextStyle style = {});

    // False when fonts are not available (TextFontsReady); it then measures and draws nothing.
    bool Valid() const { return mMetrics.has_value(); }
    tTypeface Typeface() const { return mTypeface; }
    int PixelSize() const { return mPixelSize; }
    const tTextStyle& Style() const { return mStyle; }
    // The font as drawn (upright even for italic).
    const QFont& Font() const { return mFont; }

    // The height of a line: the height of the letter "I" with the face's full ascent and descent.
    int LineHeight() const;
    int Ascent() const;
    // The advance of a text, in pixels.
    int Width(const QString& text) const;
    // The advance of the first `length` characters of a text.
    int Width(const QString& text, int length) const;

    // Draws one line with the top of its box at `at` in `colour`, clipped to `clip` and the
    // surface. Returns the part of the surface it may have touched.
    QRect Draw(tSurface& surface, QPoint at, const QString& text, QRgb colour, const QRect& clip) const;
    // The box that a line drawn at `at` may touch: its advance box, widened by the slant of
    // italic text and by glyphs that reach past their advance.
    QRect InkBox(QPoint at, const QString& text) const;

private:
    tTypeface mTypeface;
    int mPixelSize;
    tTextStyle mStyle;
    QFont mFont;
    std::optional<QFontMetrics> mMetrics;
};

}  // namespace kortie::gfx
