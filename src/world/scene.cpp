/*
 * Keeps the wizard's state and the field grid, and reads and writes them as one fixed-size byte
 * record in a fixed order. Field codes can be checked and cleared, a bank can be laid out as a
 * scene, and rectangles of fields can be copied between scenes after turning pixel rectangles into
 * field spans.
 */
#include "world/scene.h"

#include "base/byte_reader.h"
#include "base/byte_writer.h"

#include <algorithm>

namespace kortie::world {

QPoint DirectionStep(int direction)
{
    switch (direction) {
    case East: return QPoint(1, 0);
    case South: return QPoint(0, 1);
    case West: return QPoint(-1, 0);
    case North: return QPoint(0, -1);
    default: return QPoint(0, 0);
    }
}

void tScene::Clear()
{
    reserved0 = {50, 119, 35, 69};
    reserved1 = 5;
    direction = East;
    reserved2 = 0;
    wizardX = 1;
    // The wizard's position counts from 1, so this is column 1 of the bottom row.
    wizardY = SceneRows;
    reserved3 = 0;
    columns = SceneColumns;
    rows = SceneRows;
    ClearFields();
}

tElementCode tScene::CodeAt(int x, int y) const
{
    // Outside the grid reads as the edge code 151, and a cleared field (−1) reads as empty (0).
    if (!InGrid(x, y))
        return EdgeCode;
    const tElementCode code = Field(x, y);
    return code == ClearedCode ? EmptyCode : code;
}

void tScene::NormaliseWizard()
{
    if (direction < East || direction > North)
        direction = East;
    if (wizardX < 1 || wizardX > SceneColumns)
        wizardX = 1;
    if (wizardY < 1 || wizardY > SceneRows)
        wizardY = SceneRows;
}

QByteArray tScene::ToBytes() const
{
    tByteWriter w(RecordSize);
    for (uint8_t b : reserved0)
        w.U8(b);
    w.I16(reserved1);
    w.I16(direction);
    w.I16(reserved2);
    w.I16(wizardX);
    w.I16(wizardY);
    w.U8(reserved3);
    w.I16(columns);
    w.I16(rows);
    for (tElementCode c : fields)
        w.I32(c);
    return w.Take();
}

bool tScene::FromBytes(QByteArrayView bytes)
{
    if (bytes.size() < RecordSize)
        return false;
    tByteReader r(bytes);
    // Reads into a fresh scene and assigns it only once every field is read.
    tScene s;
    for (uint8_t& b : s.reserved0)
        b = r.U8();
    s.reserved1 = r.I16();
    s.direction = r.I16();
    s.reserved2 = r.I16();
    s.wizardX = r.I16();
    s.wizardY = r.I16();
    s.reserved3 = r.U8();
    s.columns = r.I16();
    s.rows = r.I16();
    for (tElementCode& c : s.fields)
        c = r.I32();
    *this = s;
    return true;
}

void tScene::ValidateFieldCodes()
{
    for (tElementCode& c : fields) {
        // Code 5000 has number 0 and 5151 has number 151, so both are cleared, while 5150 stays;
        // negative codes and banks above 199 are cleared too.
        const int number = c % 1000;
        if (c < 0 || c > LastUserBank * 1000 + 999 || number == 0 || number > ItemsPerBank)
            c = ClearedCode;
    }
}

tScene SceneFromBank(int bank)
{
    tScene s;
    for (int i = 0; i < SceneColumns; ++i)
        for (int j = 0; j < SceneRows; ++j)
            s.SetField(i, j, bank * 1000 + i + j * SceneColumns + 1);
    return s;
}

tFieldSpan tFieldSpan::FromPixels(const std::vector<int>& numbers)
{
    // Missing numbers default to the whole scene, and each is clamped before the division; with
    // ItemWidth 39, a pixel x of 100 becomes field column 2.
    const int defaults[4] = {0, 0, SceneWidth - 1, SceneHeight - 1};
    int v[4];
    for (int i = 0; i < 4; ++i) {
        v[i] = i < int(numbers.size()) ? numbers[size_t(i)] : defaults[i];
        const int limit = (i % 2 == 0) ? SceneWidth - 1 : SceneHeight - 1;
        v[i] = std::clamp(v[i], 0, limit);
    }
    return {v[0] / ItemWidth, v[1] / ItemHeight, v[2] / ItemWidth, v[3] / ItemHeight};
}

QRect tFieldSpan::Fields() const
{
    return QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2)));
}

std::vector<QPoint> TransferFieldCodes(const tScene& source, const tFieldSpan& from, tScene& destination,
                                       const tFieldSpan& to)
{
    // Each span runs from its first corner toward its second, so reversed corners copy in reverse;
    // in each direction the copy stops when either span runs out.
    auto step = [](int a, int b) { return b < a ? -1 : 1; };
    auto within = [](int v, int a, int b) { return v >= std::min(a, b) && v <= std::max(a, b); };
    const int sxStep = step(from.x1, from.x2), syStep = step(from.y1, from.y2);
    const int dxStep = step(to.x1, to.x2), dyStep = step(to.y1, to.y2);

    // Read everything first, so that a transfer within one scene sees the old codes.
    const tScene original = source;
    std::vector<QPoint> written;
    for (int sx = from.x1, dx = to.x1; within(sx, from.x1, from.x2) && within(dx, to.x1, to.x2);
         sx += sxStep, dx += dxStep) {
        for (int sy = from.y1, dy = to.y1; within(sy, from.y1, from.y2) && within(dy, to.y1, to.y2);
             sy += syStep, dy += dyStep) {
            destination.SetField(dx, dy, original.Field(sx, sy));
            written.emplace_back(dx, dy);
        }
    }
    return written;
}

}  // namespace kortie::world
