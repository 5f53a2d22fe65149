// The scene record: the 15 × 10 fields of element codes, column by column, with the
// wizard's position and direction, packed into the 619 bytes that are also a scene file.
// Field coordinates are 0-based; the wizard's position in the record is 1-based. The
// reserved header bytes mean nothing to us and are carried through unchanged.
#pragma once

#include "world/element_code.h"

#include <QByteArray>
#include <QPoint>
#include <QRect>
#include <array>
#include <cstdint>
#include <vector>

namespace kortie::world {

inline constexpr int SceneColumns = 15;
inline constexpr int SceneRows = 10;
inline constexpr int SceneFields = SceneColumns * SceneRows;
inline constexpr int SceneWidth = SceneColumns * ItemWidth;   // 585
inline constexpr int SceneHeight = SceneRows * ItemHeight;    // 290

enum tDirection : int16_t { East = 1, South = 2, West = 3, North = 4 };

// The field step of a direction 1..4 (east, south, west, north); other values step nowhere.
QPoint DirectionStep(int direction);

struct tScene {
    static constexpr int RecordSize = 619;

    std::array<uint8_t, 4> reserved0;
    int16_t reserved1;
    int16_t direction;
    int16_t reserved2;
    int16_t wizardX;  // 1..15
    int16_t wizardY;  // 1..10
    uint8_t reserved3;
    int16_t columns;
    int16_t rows;
    std::array<tElementCode, SceneFields> fields;  // entry x × 10 + y

    tScene() { Clear(); }

    // A cleared scene: the header of a new scene, every field −1, the wizard at (1, 10)
    // facing east.
    void Clear();
    void ClearFields() { fields.fill(ClearedCode); }

    static bool InGrid(int x, int y) { return x >= 0 && y >= 0 && x < SceneColumns && y < SceneRows; }
    // The stored code (−1 outside the grid).
    tElementCode Field(int x, int y) const { return InGrid(x, y) ? fields[size_t(x * SceneRows + y)] : ClearedCode; }
    // Stores a code; a field outside the grid is never written.
    void SetField(int x, int y, tElementCode code)
    {
        if (InGrid(x, y))
            fields[size_t(x * SceneRows + y)] = code;
    }
    // The code as a program reads it: 151 (the edge) outside the grid, 0 for a stored −1.
    tElementCode CodeAt(int x, int y) const;

    // The wizard's field, 0-based.
    QPoint WizardField() const { return QPoint(wizardX - 1, wizardY - 1); }
    // The field next to the wizard in his direction, 0-based; may lie outside the grid.
    QPoint FieldInFront() const { return WizardField() + DirectionStep(direction); }
    // Brings a direction outside 1..4 to 1, a column outside 1..15 to 1 and a row outside
    // 1..10 to 10, as drawing the wizard requires.
    void NormaliseWizard();

    QByteArray ToBytes() const;
    // Reads a whole record; false (and the scene unchanged) when `bytes` is shorter than
    // a record. Codes are taken as they are; see ValidateFieldCodes.
    bool FromBytes(QByteArrayView bytes);
    // Empties (−1) every field whose code no item can have: below 0, above 199,999, or
    // whose number part is 0 or above 150.
    void ValidateFieldCodes();

    bool operator==(const tScene&) const = default;
};

// A bank read as a scene: the field in column i and row j holds bank × 1000 + i + j × 15 + 1,
// so the bank shows as its own 15 × 10 grid.
tScene SceneFromBank(int bank);

// A rectangle of scene pixels as a program gives it: up to four numbers x1, y1, x2, y2.
// Missing numbers are 0, 0, 584, 289; every number is clamped into the scene and turned
// into a field coordinate. The order of the corners is kept: x2 < x1 mirrors.
struct tFieldSpan {
    int x1, y1, x2, y2;  // fields, inclusive, in the order given
    static tFieldSpan FromPixels(const std::vector<int>& numbers);
    QRect Fields() const;  // normalised, in fields
};

// Copies field codes pairwise from a span of one record to a span of another, each side
// stepping in the direction its own corners give, stopping along an axis as soon as
// either side passes its end. Returns the destination fields written, in copy order.
std::vector<QPoint> TransferFieldCodes(const tScene& source, const tFieldSpan& from, tScene& destination,
                                       const tFieldSpan& to);

}  // namespace kortie::world
