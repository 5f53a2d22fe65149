// The transfer statements: copies between the screen (the run-time scene with its layer, or
// one of the run window's four margins), the project's scene files, its item banks and
// picture files. Between scene-like operands (the screen, a scene file, a bank read as a
// scene) field codes are copied; every other pairing copies pixels, plain or stretched,
// opaque or leaving out a transparent colour, combined by a draw mode.
//
// The whole statement is read before anything happens, and how far the cursor moves never
// depends on a value, so measuring ends exactly where executing does. Only executing opens,
// writes or replaces anything; every missing or broken file is a question to the user, and
// a file is written whole (through a safe save) or not at all.
#include "runtime/transfer.h"
#include "runtime/text_output.h"

#include "base/text.h"

#include "base/cp1250.h"
#include "base/paths.h"
#include "formats/bank_file.h"
#include "formats/picture_file.h"
#include "formats/scene_file.h"
#include "language/operators.h"
#include "language/run_errors.h"
#include "runtime/colours.h"
#include "runtime/drawing.h"
#include "runtime/file_entry.h"
#include "runtime/positions.h"
#include "runtime/readers.h"
#include "runtime/run_codes.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <optional>

namespace kortie::runtime {

namespace {

using language::ElComma;
using language::OpAssign;
using language::OpLess;
using language::OpMinus;
using language::tResourceFamily;
using language::ResourceCaption;
using world::tScene;

// The run error "Nie można przydzielać plików obrazowych.".
constexpr int RunErrorPictureFiles = 18;

// The screen element followed by one of these names a margin of the run window.
constexpr int FirstMarginNumber = 6666;
constexpr std::array<QSize, 4> MarginSizes = {QSize(625, 20), QSize(625, 20), QSize(20, 290), QSize(20, 290)};

constexpr int PictureTableGroup = 4;
constexpr int PictureEntries = 200;

const QSize SceneSize(world::SceneWidth, world::SceneHeight);

enum class tOperandKind { Screen, Margin, Scene, Bank, Picture };

// Up to four pixel coordinates x1, y1, x2, y2 as the program gave them; missing ones are
// filled in from the operand's extent when the rectangle is used.
struct tPixelRect {
    std::array<std::optional<int>, 4> v;
    bool Any() const { return std::any_of(v.begin(), v.end(), [](const auto& c) { return c.has_value(); }); }
};

struct tOperand {
    tOperandKind kind = tOperandKind::Screen;
    int position = 0;                  // the operand's element, where its problems point
    int margin = 0;                    // 0..3: top, bottom, left, right
    std::optional<int64_t> number;     // scene, bank or picture table number, without its sign
    std::optional<QByteArray> name;    // a picture named by a text
    bool minus = false;                // a minus element or a negative number before the number
    tPixelRect rect;
    std::optional<int> transparency;   // set by a transparency element after the operand
    QPoint point;                      // ... for TransparencyAtPoint
    std::optional<int> drawMode;       // set by the xor-mode element after the operand
};

bool IsOperandElement(tElementCode code)
{
    return code == CmdScreen || code == CmdBuildScene || code == CmdSceneItems || code == CmdPicture;
}

int ClampedInt(int64_t v)
{
    return int(std::clamp<int64_t>(v, -1000000000, 1000000000));
}

// ---- reading ----

// A list of up to `count` numbers separated by commas, each of which may be left out.
void ReadNumberList(tRunContext& ctx, std::optional<int>* slots, int count)
{
    for (int i = 0; i < count; ++i) {
        if (StartsNumber(ctx))
            slots[i] = ClampedInt(ReadIntegerOr(ctx, 0));
        if (i + 1 < count && ctx.Expect(ElComma))
            continue;
        break;
    }
}

// What may follow a picture operand: a second transparency element (the lower-left pixel),
// a number (0 opaque, −1 the lower-left pixel, otherwise the picture's own colour), a
// colour, a position in the picture's own pixels, or nothing (its own colour).
int ReadTransparencyElement(tRunContext& ctx, QPoint& point)
{
    ++ctx.pos;
    if (ctx.Expect(CmdTransparent))
        return world::TransparencyLowerLeft;
    if (StartsNumber(ctx)) {
        const int64_t n = ReadIntegerOr(ctx, 1, true);
        return n == 0 ? world::TransparencyNone : n == -1 ? world::TransparencyLowerLeft : world::TransparencyOwn;
    }
    if (StartsColour(ctx)) {
        const tColourRead colour = ReadColour(ctx);
        return colour.value >= 0 ? colour.value : world::TransparencyNone;
    }
    if (ctx.Scan().cls == tTokenClass::Coordinate) {
        const tPositionRead p = ReadPosition(ctx, QPointF(0, 28), QPointF(0, 28));
        point = QPoint(language::SaturatedInt32(p.point.x()), language::SaturatedInt32(p.point.y()));
        return world::TransparencyAtPoint;
    }
    return world::TransparencyOwn;
}

// The operand whose element `code` stands at `position` (the cursor already past it).
tOperand ReadOperand(tRunContext& ctx, tElementCode code, int position)
{
    tOperand op;
    op.position = position;
    switch (code) {
    case CmdBuildScene: op.kind = tOperandKind::Scene; break;
    case CmdSceneItems: op.kind = tOperandKind::Bank; break;
    case CmdPicture: op.kind = tOperandKind::Picture; break;
    default: op.kind = tOperandKind::Screen; break;
    }

    if (op.kind == tOperandKind::Screen) {
        // The first number may name a margin, and the rectangle then follows it; which of
        // the two it is depends on its value, so up to five numbers are read either way.
        std::optional<int> slots[5];
        ReadNumberList(ctx, slots, 5);
        if (slots[0] && *slots[0] >= FirstMarginNumber && *slots[0] < FirstMarginNumber + 4) {
            op.kind = tOperandKind::Margin;
            op.margin = *slots[0] - FirstMarginNumber;
            std::copy(slots + 1, slots + 5, op.rect.v.begin());
        } else {
            std::copy(slots, slots + 4, op.rect.v.begin());
        }
    } else {
        op.minus = ctx.Code() == OpMinus;
        if (op.kind == tOperandKind::Picture && op.minus) {
            ++ctx.pos;
            if (!StartsString(ctx))
                --ctx.pos;
        }
        if (op.kind == tOperandKind::Picture && StartsString(ctx)) {
            op.name = ReadString(ctx).value_or(QByteArray());
        } else if (StartsNumber(ctx)) {
            const int64_t n = ReadIntegerOr(ctx, 0);
            op.minus = op.minus || n < 0;
            op.number = n < 0 ? (n == INT64_MIN ? INT64_MAX : -n) : n;
        }
        if (op.name || op.number)
            ctx.Expect(ElComma);
        ReadNumberList(ctx, op.rect.v.data(), 4);
    }

    for (;;) {
        if (ctx.Code() == CmdXorMode) {
            ++ctx.pos;
            op.drawMode = ReadDrawMode(ctx);
        } else if (ctx.Code() == CmdTransparent) {
            op.transparency = ReadTransparencyElement(ctx, op.point);
        } else {
            break;
        }
    }
    return op;
}

// A value written as text into a picture or the scene: read, so that the statement ends
// where it should.
void ReadPrintableValue(tRunContext& ctx)
{
    if (StartsString(ctx))
        ReadString(ctx);
    else if (StartsNumber(ctx))
        ReadNumber(ctx);
}

// ---- questions ----

[[noreturn]] void PictureQuestion(tRunContext& ctx, int position, const QString& text)
{
    ctx.RaiseQuestionAt(position, ResourceCaption(tResourceFamily::Pictures), text);
}

[[noreturn]] void PictureNotFound(tRunContext& ctx, int position, const QString& name)
{
    PictureQuestion(ctx, position, Text(TextPictureNotFound).arg(name));
}

[[noreturn]] void NoPictureNamed(tRunContext& ctx, int position)
{
    PictureQuestion(ctx, position, Text(TextNoPictureNamed));
}

[[noreturn]] void UnknownPictureFormat(tRunContext& ctx, int position)
{
    PictureQuestion(ctx, position, Text(TextUnknownPictureFormat));
}

[[noreturn]] void PictureCannotBeOpened(tRunContext& ctx, int position)
{
    PictureQuestion(ctx, position, Text(TextCannotOpenPicture));
}

[[noreturn]] void NoDestinationFile(tRunContext& ctx, int position)
{
    PictureQuestion(ctx, position, Text(TextNoPictureDestination));
}

[[noreturn]] void PictureNotSaved(tRunContext& ctx, int position, const QString& name)
{
    PictureQuestion(ctx, position, Text(TextCannotSavePicture).arg(name));
}

[[noreturn]] void NotBmpFile(tRunContext& ctx, int position, const QString& name)
{
    PictureQuestion(ctx, position,
                    Text(TextNotABmpFile).arg(name));
}

[[noreturn]] void BankNotSaved(tRunContext& ctx, int position)
{
    PictureQuestion(ctx, position, Text(TextCannotSaveBank));
}

[[noreturn]] void SceneCannotBeOpened(tRunContext& ctx, int position, const QString& name)
{
    ctx.RaiseQuestionAt(position, ResourceCaption(tResourceFamily::Scene),
                        Text(TextCannotOpenScene).arg(name));
}

[[noreturn]] void FileNotCreated(tRunContext& ctx, int position, const QString& name)
{
    ctx.RaiseQuestionAt(position, ResourceCaption(tResourceFamily::File),
                        Text(TextCannotCreateFile).arg(name));
}

// ---- files of the project ----

QString ProjectFolder(const tRunContext& ctx)
{
    return ctx.documentPrefix.isEmpty() ? QDir::currentPath() : QFileInfo(ctx.documentPrefix).absolutePath();
}

QString SceneFile(const tRunContext& ctx, int number)
{
    return formats::SceneFileName(QString(), ctx.documentPrefix, number);
}

QString BankFile(const tRunContext& ctx, int bank)
{
    return ctx.documentPrefix + formats::BankFileExtension(bank);
}

// A scene number of the operand: 0..99, else the run error 18.
int SceneNumber(tRunContext& ctx, const tOperand& op)
{
    const int64_t n = op.number.value_or(0);
    if (n > 99)
        ctx.RaiseRunErrorAt(op.position, RunErrorPictureFiles);
    return int(n);
}

// A bank number of the operand (0 when none is given): 0..199, else the run error 18.
int BankNumber(tRunContext& ctx, const tOperand& op)
{
    const int64_t n = op.number.value_or(0);
    if (n > world::LastUserBank)
        ctx.RaiseRunErrorAt(op.position, RunErrorPictureFiles);
    return int(n);
}

// A picture named by the program: by a text, or by an entry of the table of pictures,
// whose numbers (x1, y1, x2, y2) stand for the operand's rectangle when it gives none.
struct tPictureName {
    QString name;  // as the program or the table gives it; empty when none
    tPixelRect rect;
};

tPictureName PictureNameOf(tRunContext& ctx, const tOperand& op)
{
    tPictureName out;
    if (op.name) {
        out.name = FromCp1250(*op.name).trimmed();
        return out;
    }
    if (!op.number)
        return out;
    if (*op.number == 0)
        ctx.RaiseRunErrorAt(op.position, RunErrorPictureFiles);
    const auto& entries = ctx.program.Program().FileTable().groups[PictureTableGroup];
    const int64_t index = *op.number - 1;
    if (index >= PictureEntries || index >= int64_t(entries.size()))
        return out;
    const QString text = FromCp1250(entries[size_t(index)]).trimmed();
    QString rest;
    if (text.startsWith(u'"')) {
        const qsizetype close = text.indexOf(u'"', 1);
        out.name = close > 0 ? text.mid(1, close - 1) : text.mid(1);
        rest = close > 0 ? text.mid(close + 1) : QString();
    } else {
        const qsizetype comma = text.indexOf(u',');
        out.name = (comma < 0 ? text : text.left(comma)).trimmed();
        rest = comma < 0 ? QString() : text.mid(comma);
    }
    const QStringList parts = rest.split(u',');
    // The first part is what stands between the name and its first comma.
    for (int i = 1, slot = 0; i < parts.size() && slot < 4; ++i, ++slot) {
        bool ok = false;
        const int v = parts[i].trimmed().toInt(&ok);
        if (ok)
            out.rect.v[size_t(slot)] = v;
    }
    return out;
}

// A picture's file: "?\" names one of the run's own temporary folder, "*\" one of the
// project's folder, anything else is found as the table's entries are.
QString ResolvePicturePath(tRunContext& ctx, const QString& name)
{
    const bool temporary = name.startsWith(u"?\\") || name.startsWith(u"?/");
    const bool project = name.startsWith(u"*\\") || name.startsWith(u"*/");
    if (temporary || project) {
        const QString folder = temporary ? ctx.writeGuard.TempFolder() : ProjectFolder(ctx);
        if (!folder.isEmpty())
            return QDir(folder).filePath(name.mid(2).replace(u'\\', u'/'));
    }
    return ResolveEntryFile(QStringLiteral("\"%1\"").arg(name), ProjectFolder(ctx)).file;
}

bool HasExtension(const QString& name, QStringView extension)
{
    return QFileInfo(name).suffix().compare(extension, Qt::CaseInsensitive) == 0;
}

std::optional<int> BankExtensionOf(const QString& name)
{
    const QString suffix = QFileInfo(name).suffix();
    if (suffix.isEmpty())
        return std::nullopt;
    return formats::BankNumberFromExtension(QString(QStringLiteral(".") + suffix));
}

// ---- pictures in memory ----

// A picture as a source of pixels: true colour, and where some of it is transparent by
// nature (a bank's items, an icon's clear parts) a mask that is set there.
struct tPicture {
    QImage image;  // Format_RGB32
    std::vector<uint8_t> mask;
    bool HasMask() const { return !mask.empty(); }
    bool Masked(int x, int y) const { return HasMask() && mask[size_t(y) * size_t(image.width()) + size_t(x)]; }
};

tPicture BlackPicture(QSize size)
{
    tPicture p;
    p.image = QImage(size, QImage::Format_RGB32);
    p.image.fill(0xFF000000u);
    return p;
}

// A bank as a picture: each item drawn with its own transparent colour onto black, and
// the mask set where an item is transparent.
tPicture BankPicture(const world::tItemBank& bank)
{
    tPicture p = BlackPicture(SceneSize);
    p.mask.assign(size_t(world::SceneWidth) * world::SceneHeight, 0);
    if (!bank.picture)
        return p;
    const gfx::tIndexedPicture& picture = *bank.picture;
    for (int y = 0; y < world::SceneHeight; ++y) {
        auto* line = reinterpret_cast<QRgb*>(p.image.scanLine(y));
        for (int x = 0; x < world::SceneWidth; ++x) {
            const int item = (y / world::ItemHeight) * world::ItemsAcross + x / world::ItemWidth;
            const uint8_t own = bank.OwnTransparent(item);
            const QRgb colour = picture.ColourAt(x, y) | 0xFF000000u;
            if (own != world::NoTransparentColour && colour == (picture.Colour(own) | 0xFF000000u))
                p.mask[size_t(y) * world::SceneWidth + x] = 1;
            else
                line[x] = colour;
        }
    }
    return p;
}

// An image as it was read: its clear parts (alpha below one half) form the mask, and its
// colours are laid over black.
tPicture PictureFromImage(const QImage& read)
{
    tPicture p;
    if (!read.hasAlphaChannel()) {
        p.image = read.convertToFormat(QImage::Format_RGB32);
        return p;
    }
    const QImage argb = read.convertToFormat(QImage::Format_ARGB32);
    p.image = QImage(argb.size(), QImage::Format_RGB32);
    p.mask.assign(size_t(argb.width()) * size_t(argb.height()), 0);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(p.image.scanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            const int a = qAlpha(in[x]);
            out[x] = qRgb(qRed(in[x]) * a / 255, qGreen(in[x]) * a / 255, qBlue(in[x]) * a / 255);
            if (a < 128)
                p.mask[size_t(y) * size_t(argb.width()) + size_t(x)] = 1;
        }
    }
    return p;
}

// A scene record drawn as the scene layer would show it.
tPicture ScenePicture(tRunContext& ctx, const tScene& scene)
{
    tScene copy = scene;
    world::tDrawSettings plain;
    world::tSceneSurfaces surfaces(copy, ctx.banks, plain);
    surfaces.DrawScene();
    tPicture p;
    p.image = surfaces.Layer().Image().convertToFormat(QImage::Format_RGB32);
    return p;
}

// Reads a picture file: BMP (palette pictures too), ICO, a bank file as a picture of its
// 150 items. A metafile is recognised but cannot be drawn.
tPicture LoadPictureFile(tRunContext& ctx, int position, const QString& name)
{
    if (name.isEmpty())
        NoPictureNamed(ctx, position);
    const QString path = ResolvePicturePath(ctx, name);
    if (!QFileInfo(path).isFile())
        PictureNotFound(ctx, position, name);
    if (const std::optional<int> bank = BankExtensionOf(name)) {
        world::tItemBank slot(*bank);
        try {
            formats::ReadBankFile(path, slot);
        } catch (const tError&) {
            PictureCannotBeOpened(ctx, position);
        }
        return BankPicture(slot);
    }
    if (HasExtension(name, u"wmf")) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            PictureCannotBeOpened(ctx, position);
        const QByteArray head = file.read(22);
        if (!formats::LooksLikeMetafile(head))
            UnknownPictureFormat(ctx, position);
        const QSize size = formats::MetafileSize(head).value_or(QSize(0, 0));
        PictureQuestion(ctx, position,
                        Text(TextMetafileNotDrawn).arg(QFileInfo(path).fileName()).arg(size.width()).arg(size.height()));
    }
    const char* format = HasExtension(name, u"bmp") || HasExtension(name, u"dib") ? "bmp"
                         : HasExtension(name, u"ico")                          ? "ico"
                                                                               : nullptr;
    if (!format)
        UnknownPictureFormat(ctx, position);
    QFile file(path);
    const QImage image = file.open(QIODevice::ReadOnly) ? formats::DecodePictureFile(file, format) : QImage();
    if (image.isNull())
        PictureCannotBeOpened(ctx, position);
    return PictureFromImage(image);
}

// The scene of a scene file operand, or the question that names the file.
tScene LoadSceneOperand(tRunContext& ctx, const tOperand& op, int number)
{
    const QString name = SceneFile(ctx, number);
    const QString found = FindPathCaseInsensitive(name);
    if (found.isEmpty())
        SceneCannotBeOpened(ctx, op.position, name);
    tScene scene;
    try {
        formats::LoadSceneFile(found, scene);
    } catch (const tError&) {
        SceneCannotBeOpened(ctx, op.position, name);
    }
    return scene;
}

// A bank of the run that must be there: the run error 18 when it cannot be loaded.
const world::tItemBank& AvailableBank(tRunContext& ctx, const tOperand& op)
{
    const int bank = BankNumber(ctx, op);
    const world::tItemBank* slot = ctx.banks.Available(bank);
    if (!slot)
        ctx.RaiseRunErrorAt(op.position, RunErrorPictureFiles);
    return *slot;
}

// The pixels of a source operand.
tPicture SourcePicture(tRunContext& ctx, const tOperand& op)
{
    switch (op.kind) {
    case tOperandKind::Screen:
        return {ctx.surfaces.Layer().Image(), {}};
    case tOperandKind::Margin: {
        const QImage& margin = ctx.marginPictures[size_t(op.margin)];
        if (margin.isNull())
            return BlackPicture(MarginSizes[size_t(op.margin)]);
        return {margin.convertToFormat(QImage::Format_RGB32), {}};
    }
    case tOperandKind::Scene:
        if (!op.number)
            return BlackPicture(SceneSize);  // no scene: an empty one
        return ScenePicture(ctx, LoadSceneOperand(ctx, op, SceneNumber(ctx, op)));
    case tOperandKind::Bank:
        return BankPicture(AvailableBank(ctx, op));
    case tOperandKind::Picture:
        return LoadPictureFile(ctx, op.position, PictureNameOf(ctx, op).name);
    }
    return BlackPicture(SceneSize);
}

// ---- geometry ----

// A rectangle of an operand whose extent is `extent`: missing corners mean the whole width
// or height; ordered and clamped. Empty when it lies wholly outside.
QRect PixelRect(const tPixelRect& r, QSize extent)
{
    int x1 = r.v[0].value_or(0), y1 = r.v[1].value_or(0);
    int x2 = r.v[2].value_or(extent.width() - 1), y2 = r.v[3].value_or(extent.height() - 1);
    if (x2 < x1)
        std::swap(x1, x2);
    if (y2 < y1)
        std::swap(y1, y2);
    const QRect bounds(QPoint(0, 0), extent);
    const QRect given(QPoint(x1, y1), QPoint(x2, y2));
    return given.intersected(bounds);
}

// The destination rectangle of a resized copy: a destination that gives only the second
// corner's x takes its height from the source's proportions, one that gives only the y
// its width; otherwise the source is stretched onto the rectangle as given.
QRect ResizedDestination(const tPixelRect& r, QSize extent, const QRect& source)
{
    tPixelRect d = r;
    if (!source.isEmpty()) {
        const int x1 = d.v[0].value_or(0), y1 = d.v[1].value_or(0);
        if (d.v[2] && !d.v[3]) {
            const int64_t width = std::abs(int64_t(*d.v[2]) - x1) + 1;
            const int64_t height = std::max<int64_t>(1, int64_t(source.height()) * width / source.width());
            d.v[3] = ClampedInt(y1 + height - 1);
        } else if (d.v[3] && !d.v[2]) {
            const int64_t height = std::abs(int64_t(*d.v[3]) - y1) + 1;
            const int64_t width = std::max<int64_t>(1, int64_t(source.width()) * height / source.height());
            d.v[2] = ClampedInt(x1 + width - 1);
        }
    }
    return PixelRect(d, extent);
}

// How a pixel copy treats transparency: a mask of the source, a colour, or neither.
struct tKey {
    bool useMask = false;
    std::optional<QRgb> colour;
};

tKey ResolveKey(const tRunContext& ctx, int transparency, QPoint point, const tPicture& source, const QRect& rect)
{
    tKey key;
    auto pixel = [&](int x, int y) { return source.image.pixel(x, y); };
    switch (transparency) {
    case world::TransparencyNone:
        if (ctx.drawSettings.transparencyOverride >= 0)
            key.colour = ShownColour(ctx.drawSettings.transparencyOverride, 0);
        break;
    case world::TransparencyOwn:
        if (source.HasMask())
            key.useMask = true;
        else
            key.colour = pixel(rect.left(), rect.bottom());
        break;
    case world::TransparencyLowerLeft:
        key.colour = pixel(rect.left(), rect.bottom());
        break;
    case world::TransparencyAtPoint:
        if (point.x() >= 0 && point.y() >= 0 && point.x() < rect.width() && point.y() < rect.height())
            key.colour = pixel(rect.left() + point.x(), rect.top() + point.y());
        break;
    default:
        if (transparency >= 0)
            key.colour = ShownColour(transparency, 0);
        break;
    }
    return key;
}

// Copies `from` of the source onto `to` of the target, scaling when the two differ in
// size; transparent source pixels are left out, the others combined by `op`.
void CopyPixels(const tPicture& source, const QRect& from, QImage& target, const QRect& to, const tKey& key,
                gfx::tRasterOp op)
{
    if (from.isEmpty() || to.isEmpty())
        return;
    const QRgb keyColour = key.colour ? (*key.colour & 0x00FFFFFFu) : 0;
    for (int y = 0; y < to.height(); ++y) {
        const int sy = from.top() + int(int64_t(y) * from.height() / to.height());
        const auto* in = reinterpret_cast<const QRgb*>(source.image.constScanLine(sy));
        auto* out = reinterpret_cast<QRgb*>(target.scanLine(to.top() + y)) + to.left();
        for (int x = 0; x < to.width(); ++x) {
            const int sx = from.left() + int(int64_t(x) * from.width() / to.width());
            const QRgb s = in[sx];
            if (key.useMask && source.Masked(sx, sy))
                continue;
            if (key.colour && (s & 0x00FFFFFFu) == keyColour)
                continue;
            out[x] = gfx::ApplyRasterOp(op, s, out[x]);
        }
    }
}

// ---- the transfers ----

struct tMode {
    std::optional<int> transparency;
    QPoint point;
    int drawMode = world::DefaultDrawMode;
};

// The explicit modifiers of both operands (the source's win) and the current draw mode.
tMode ModeOf(const tRunContext& ctx, const tOperand& destination, const tOperand& source)
{
    tMode m;
    m.drawMode = ctx.drawMode;
    for (const tOperand* op : {&destination, &source}) {
        if (op->transparency) {
            m.transparency = op->transparency;
            m.point = op->point;
        }
        if (op->drawMode)
            m.drawMode = *op->drawMode;
    }
    return m;
}

// Fields between scene-like operands; `source` is empty for a scene operand without a
// number, which empties the destination's fields.
void CopyFields(tRunContext& ctx, const tOperand& destination, const tOperand& source, const tMode& mode)
{
    std::optional<tScene> from;
    switch (source.kind) {
    case tOperandKind::Screen:
        from = ctx.scene;
        break;
    case tOperandKind::Scene:
        if (source.number)
            from = LoadSceneOperand(ctx, source, SceneNumber(ctx, source));
        break;
    case tOperandKind::Bank:
        AvailableBank(ctx, source);
        from = world::SceneFromBank(BankNumber(ctx, source));
        break;
    default:
        return;
    }
    auto span = [](const tPixelRect& r) {
        std::vector<int> numbers = {r.v[0].value_or(0), r.v[1].value_or(0), r.v[2].value_or(world::SceneWidth - 1),
                                    r.v[3].value_or(world::SceneHeight - 1)};
        return world::tFieldSpan::FromPixels(numbers);
    };
    const world::tFieldSpan fromSpan = span(source.rect), toSpan = span(destination.rect);

    if (destination.kind == tOperandKind::Scene) {
        const int number = SceneNumber(ctx, destination);
        const QString name = SceneFile(ctx, number);
        const QString found = FindPathCaseInsensitive(name);
        tScene target;
        if (!found.isEmpty()) {
            try {
                formats::LoadSceneFile(found, target);
            } catch (const tError&) {
                SceneCannotBeOpened(ctx, destination.position, name);
            }
        }
        if (from) {
            world::TransferFieldCodes(*from, fromSpan, target, toSpan);
        } else {
            const QRect r = toSpan.Fields();
            for (int x = r.left(); x <= r.right(); ++x)
                for (int y = r.top(); y <= r.bottom(); ++y)
                    target.SetField(x, y, world::ClearedCode);
        }
        const std::optional<QString> path = ctx.writeGuard.Resolve(found.isEmpty() ? name : found);
        if (!path || !formats::SaveSceneFile(target, *path).ok)
            FileNotCreated(ctx, destination.position, name);
        return;
    }

    // Into the run-time scene: transparent when asked, or when the run's override is set.
    const bool transparent = mode.transparency
                                 ? *mode.transparency != world::TransparencyNone
                                 : source.minus || ctx.drawSettings.transparencyOverride != world::TransparencyNone;
    if (from) {
        ctx.surfaces.TransferFields(*from, fromSpan, toSpan, transparent, mode.drawMode);
    } else {
        const QPoint corner = ctx.surfaces.ClearFields(toSpan);
        ctx.draw.cursor = QPointF(corner);
    }
    ctx.schedule.ScheduleNow();
    ctx.wizard.EndAction();
}

// Saves a bank picture (the whole 585 × 290) as the bank file at `path`, keeping the
// transparent colours of `base`; the saved bank, or nothing when the save failed.
std::optional<world::tItemBank> SaveBankPicture(const QImage& picture, const world::tItemBank& base, const QString& path)
{
    world::tItemBank bank = base;
    bank.picture = std::make_shared<const gfx::tIndexedPicture>(world::BankPictureFromImage(picture));
    bank.fromProject = true;
    if (!formats::SaveBankFile(bank, path).ok)
        return std::nullopt;
    return bank;
}

QImage BankImage(const world::tItemBank* bank)
{
    if (bank && bank->picture && bank->picture->Width() == world::SceneWidth &&
        bank->picture->Height() == world::SceneHeight)
        return bank->picture->ToImage().convertToFormat(QImage::Format_RGB32);
    return BlackPicture(SceneSize).image;
}

// The rectangle of an operand: its own, or for an entry of the picture table without one,
// the entry's.
tPixelRect OperandRect(tRunContext& ctx, const tOperand& op)
{
    if (op.kind == tOperandKind::Picture && !op.rect.Any())
        return PictureNameOf(ctx, op).rect;
    return op.rect;
}

// Pixels from any source to any destination but a scene file, from `sourceRect` of the
// source to `destinationRect` of the destination.
void CopyPicture(tRunContext& ctx, const tOperand& destination, const tOperand& source, const tMode& mode,
                 bool resized, const tPixelRect& sourceRect, const tPixelRect& destinationRect)
{
    // The destination's name is checked before anything is read.
    tPictureName target;
    std::optional<int> targetBank;
    if (destination.kind == tOperandKind::Picture) {
        target = PictureNameOf(ctx, destination);
        if (target.name.isEmpty())
            NoDestinationFile(ctx, destination.position);
        targetBank = BankExtensionOf(target.name);
        if (!targetBank && !HasExtension(target.name, u"bmp"))
            NotBmpFile(ctx, destination.position, target.name);
    } else if (destination.kind == tOperandKind::Bank) {
        BankNumber(ctx, destination);
    }

    const tPicture picture = SourcePicture(ctx, source);
    const QRect from0 = PixelRect(sourceRect, picture.image.size());
    const QSize extent = destination.kind == tOperandKind::Margin ? MarginSizes[size_t(destination.margin)] : SceneSize;
    QRect from = from0;
    QRect to = resized ? ResizedDestination(destinationRect, extent, from0) : PixelRect(destinationRect, extent);
    if (from.isEmpty() || to.isEmpty())
        return;  // a region wholly outside: nothing to copy
    if (!resized) {
        const int w = std::min(from.width(), to.width()), h = std::min(from.height(), to.height());
        from.setSize(QSize(w, h));
        to.setSize(QSize(w, h));
    }
    const tKey key = ResolveKey(ctx, mode.transparency.value_or(source.minus ? world::TransparencyOwn
                                                                               : world::TransparencyNone),
                                mode.point, picture, from);
    const gfx::tRasterOp op = world::DrawModeTable[size_t(mode.drawMode & 15)];

    switch (destination.kind) {
    case tOperandKind::Screen: {
        CopyPixels(picture, from, ctx.surfaces.Layer().Image(), to, key, op);
        ctx.surfaces.MarkDirtyRect(to);
        ctx.surfaces.Flush();
        ctx.schedule.ScheduleNow();
        ctx.wizard.AddDelay();
        return;
    }
    case tOperandKind::Margin: {
        QImage& margin = ctx.marginPictures[size_t(destination.margin)];
        if (margin.size() != extent)
            margin = BlackPicture(extent).image;
        else if (margin.format() != QImage::Format_RGB32)
            margin = margin.convertToFormat(QImage::Format_RGB32);
        CopyPixels(picture, from, margin, to, key, op);
        ctx.schedule.ScheduleNow();
        ctx.wizard.AddDelay();
        return;
    }
    case tOperandKind::Bank: {
        const int bank = BankNumber(ctx, destination);
        const std::optional<QString> path = ctx.writeGuard.Resolve(BankFile(ctx, bank));
        if (!path)
            BankNotSaved(ctx, destination.position);
        const world::tItemBank* current = ctx.banks.Available(bank);
        QImage image = BankImage(current);
        CopyPixels(picture, from, image, to, key, op);
        const std::optional<world::tItemBank> saved =
            SaveBankPicture(image, current ? *current : world::tItemBank(bank), *path);
        if (!saved)
            BankNotSaved(ctx, destination.position);
        ctx.banks.Replace(bank, *saved);
        return;
    }
    case tOperandKind::Picture: {
        const std::optional<QString> writable = ctx.writeGuard.Resolve(ResolvePicturePath(ctx, target.name));
        if (!writable && targetBank)
            BankNotSaved(ctx, destination.position);
        if (!writable)
            PictureNotSaved(ctx, destination.position, target.name);
        const QString& path = *writable;
        if (targetBank) {
            // A bank file named as a picture: the region written into its bank picture.
            world::tItemBank base(*targetBank);
            const QString found = FindPathCaseInsensitive(path);
            if (!found.isEmpty()) {
                try {
                    formats::ReadBankFile(found, base);
                } catch (const tError&) {
                    base = world::tItemBank(*targetBank);
                }
            }
            QImage image = BankImage(&base);
            CopyPixels(picture, from, image, to, key, op);
            const std::optional<world::tItemBank> saved = SaveBankPicture(image, base, path);
            if (!saved)
                BankNotSaved(ctx, destination.position);
            // The project's own bank file: the run shows the new items from now on.
            const QString own = FindPathCaseInsensitive(BankFile(ctx, *targetBank));
            if (!own.isEmpty() && QFileInfo(own).absoluteFilePath() == QFileInfo(FindPathCaseInsensitive(path)).absoluteFilePath())
                ctx.banks.Replace(*targetBank, *saved);
            return;
        }
        // A new picture of the copied region's size.
        QImage image = BlackPicture(to.size()).image;
        CopyPixels(picture, from, image, QRect(QPoint(0, 0), to.size()), key, op);
        if (!formats::SavePictureFile(path, image, "BMP").ok)
            PictureNotSaved(ctx, destination.position, target.name);
        return;
    }
    case tOperandKind::Scene:
        break;
    }
}

bool SceneLikeSource(const tOperand& op)
{
    return op.kind == tOperandKind::Screen || op.kind == tOperandKind::Scene || op.kind == tOperandKind::Bank;
}

bool SceneLikeDestination(const tOperand& op)
{
    return op.kind == tOperandKind::Screen || op.kind == tOperandKind::Scene;
}

void CheckPictureNumber(tRunContext& ctx, const tOperand& op)
{
    if (op.kind == tOperandKind::Picture && !op.name && op.number && *op.number == 0)
        ctx.RaiseRunErrorAt(op.position, RunErrorPictureFiles);
}

// destination = source.
void Transfer(tRunContext& ctx, const tOperand& destination, const tOperand& source, bool resized)
{
    CheckPictureNumber(ctx, destination);
    CheckPictureNumber(ctx, source);
    const tMode mode = ModeOf(ctx, destination, source);
    if (!resized && SceneLikeDestination(destination) && SceneLikeSource(source)) {
        CopyFields(ctx, destination, source, mode);
        return;
    }
    if (destination.kind == tOperandKind::Scene)
        ctx.RaiseRunErrorAt(destination.position, RunErrorPictureFiles);  // a scene file holds no pixels
    CopyPicture(ctx, destination, source, mode, resized, OperandRect(ctx, source), OperandRect(ctx, destination));
}

// A single operand, shown on the screen: a scene or a bank replaces the fields of the
// run-time scene (in its rectangle), a picture is drawn whole at its rectangle.
void Show(tRunContext& ctx, const tOperand& op)
{
    CheckPictureNumber(ctx, op);
    tOperand screen;
    screen.position = op.position;
    switch (op.kind) {
    case tOperandKind::Screen:
        ctx.surfaces.Repaint();
        return;
    case tOperandKind::Margin:
        return;  // a margin shows its picture all the time
    case tOperandKind::Scene:
    case tOperandKind::Bank:
        screen.rect = op.rect;
        CopyFields(ctx, screen, op, ModeOf(ctx, screen, op));
        return;
    case tOperandKind::Picture:
        CopyPicture(ctx, screen, op, ModeOf(ctx, screen, op), false, {}, OperandRect(ctx, op));
        return;
    }
}

// destination = a value to print: the value written as text on the screen (at the output
// cursor), into a margin, or into a new picture file of the scene's size.
void PrintInto(tRunContext& ctx, const tOperand& destination, int start, int valuePosition)
{
    switch (destination.kind) {
    case tOperandKind::Screen:
        TextOutputStatement(ctx, valuePosition);
        return;
    case tOperandKind::Margin: {
        QImage& margin = ctx.marginPictures[size_t(destination.margin)];
        if (ctx.evaluating && margin.isNull())
            margin = BlackPicture(MarginSizes[size_t(destination.margin)]).image;
        WriteValueInto(ctx, valuePosition, margin);
        return;
    }
    case tOperandKind::Picture: {
        if (!ctx.evaluating) {
            ReadPrintableValue(ctx);
            return;
        }
        const tPictureName target = PictureNameOf(ctx, destination);
        if (target.name.isEmpty())
            NoDestinationFile(ctx, destination.position);
        if (!HasExtension(target.name, u"bmp"))
            NotBmpFile(ctx, destination.position, target.name);
        const std::optional<QString> path = ctx.writeGuard.Resolve(ResolvePicturePath(ctx, target.name));
        if (!path)
            PictureNotSaved(ctx, destination.position, target.name);
        QImage image = BlackPicture(SceneSize).image;
        WriteValueInto(ctx, valuePosition, image);
        if (!formats::SavePictureFile(*path, image, "BMP").ok)
            PictureNotSaved(ctx, destination.position, target.name);
        return;
    }
    case tOperandKind::Scene:
    case tOperandKind::Bank:
        ReadPrintableValue(ctx);
        if (ctx.evaluating)
            ctx.RaiseRunErrorAt(start, RunErrorPictureFiles);  // text is no field
        return;
    }
}

}  // namespace

void TransferCommand(tRunContext& ctx, tElementCode command, int start)
{
    if (!IsOperandElement(command)) {
        if (ctx.evaluating)
            ctx.RaiseAt(start, tErrorKind::Program, TextNotAvailable);
        return;
    }
    const tOperand first = ReadOperand(ctx, command, start);
    if (!ctx.Expect(OpAssign)) {
        if (ctx.evaluating)
            Show(ctx, first);
        return;
    }
    const bool resized = ctx.Expect(OpLess);
    const int sourcePosition = ctx.pos;
    const tElementCode next = ctx.Code();
    if (!IsOperandElement(next)) {
        PrintInto(ctx, first, start, sourcePosition);
        return;
    }
    ++ctx.pos;
    const tOperand second = ReadOperand(ctx, next, sourcePosition);
    if (ctx.evaluating)
        Transfer(ctx, first, second, resized);
}

}  // namespace kortie::runtime
