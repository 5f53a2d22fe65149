// Program blocks on the clipboard. Our own flavour ("Kortie Program", MIME type
// application/x-kortie-program) is "KPB", a version byte, a 32-bit length of what follows,
// the element count and codes, then for every element that has one, in element order, its
// code and its text (a comment's or literal's text, a named symbol's entry) as a short
// string, and a 0 code. The plain-text flavour is the text form of programs. Readers trust
// no length they read: damaged or foreign data is refused with a message, never half-used.
#pragma once

#include "editor/block_ops.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

class QMimeData;

namespace kortie::editor {

inline constexpr char ClipboardFormatName[] = "Kortie Program";
inline constexpr char ClipboardMimeType[] = "application/x-kortie-program";
inline constexpr int ClipboardVersion = 1;

// A block as it travels: its codes and, per element, the text it carries (named symbols
// of banks 202..210, comments and literals) or none.
struct tClipboardBlock {
    std::vector<tElementCode> codes;
    std::vector<QByteArray> texts;  // one per element, empty where there is none
    std::vector<bool> hasText;      // one per element

    bool operator==(const tClipboardBlock&) const = default;
};

// The elements of [block.start, block.end) with their texts and symbol entries.
tClipboardBlock TakeBlock(const language::tProgram& program, tBlock block);

QByteArray EncodeBlock(const tClipboardBlock& block);
// Raises a tError of kind File with a Polish message when the bytes are not a sound block.
tClipboardBlock DecodeBlock(QByteArrayView bytes);

// The plain-text flavour: the block as a program in the text form, carrying the symbol
// entries and texts it uses.
QString BlockText(const language::tProgram& program, tBlock block);
// Reads the text form back; raises a tError when it is not a program or holds no element
// or more than a program can.
tClipboardBlock BlockFromText(const QString& text);

// Both flavours of a block, ready for the clipboard.
std::unique_ptr<QMimeData> BlockMimeData(const language::tProgram& program, tBlock block);
// Whether the data offers a program block (our flavour, or text in the text form).
bool HoldsBlock(const QMimeData& data);
// Our flavour when present, otherwise the text; raises a tError when neither is sound.
tClipboardBlock BlockFromMimeData(const QMimeData& data);

enum class tPasteResult {
    Pasted,
    TooLarge,        // the program would pass 32000 elements: nothing is said
    NoSymbolSlots,   // a constant or variable found no place of its shape
    NoTextKeys,      // the comments and literals found no free text keys
};

// Pastes at `target` (after a new hard line end when `lineEnd`), or in place of the block
// when `replaceBlock`. The length check comes first; named symbols take the entry of the
// same bank and shape with the same name, else a free one; comments and literals get text
// keys of their own. Anything but Pasted leaves program, symbols and texts unchanged.
tPasteResult PasteBlock(tProgramEdit& edit, const tClipboardBlock& block, int target, bool lineEnd,
                        bool replaceBlock);
// The message box caption and text for a refused paste; empty for Pasted and TooLarge.
QString PasteCaption();
QString PasteMessage(tPasteResult result);

// The numbers of one bank that share a symbol's shape (plain, array, keyed list, pair,
// quadruple), within which pasted symbols find their place.
struct tShapeRange {
    int first = 1;
    int last = 150;
};
tShapeRange ShapeRangeOf(int bank, int number);

}  // namespace kortie::editor
