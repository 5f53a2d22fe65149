/*
 * Turns the state a headless run ended in into JSON: the outcome, counters, the wizard, changed
 * drawers, occupied fields, animated items and the host's messages and media. Drawers are compared
 * against a copy taken by the caller before the run. The variable display's first page is summed
 * up separately by `DebugSummary`. Sections with nothing in them are either empty objects
 * (drawers, fields) or left out (animated, media).
 */
#include "runtime/run_summary.h"

#include "base/cp1250.h"
#include "runtime/debug_view.h"

#include <QJsonArray>
#include <cmath>

namespace kortie::runtime {

using namespace language;

namespace {

QJsonValue Number(double v)
{
    // Whole values below 2^53 in magnitude, where a double holds every integer exactly, go in as
    // integers: 7.0 gives 7, while 2.5 or 1e20 stay doubles.
    if (v == std::trunc(v) && std::fabs(v) < 9007199254740992.0)
        return QJsonValue(qint64(v));
    return QJsonValue(v);
}

// Every single drawer whose value or set flag differs from what it was when the run began,
// keyed by its element code.
QJsonObject ChangedDrawers(const tVariableBlock& now, const tVariableBlock& start)
{
    QJsonObject out;
    // Scratch only: read errors are not reported.
    tRunErrors errors;
    for (tSymbolType type : {tSymbolType::Integer, tSymbolType::Real, tSymbolType::String}) {
        const int bank = SymbolBank(type, tSymbolKind::Drawer);
        for (int number = 1; number <= tVariableBlock::Numbers; ++number) {
            // Only single drawers are compared; keyed lists, arrays and numbers made of several
            // parts are skipped.
            if (tVariableBlock::IsKeyedList(number) || tVariableBlock::IsArray(number) ||
                tVariableBlock::PartsOf(number) > 1)
                continue;
            tVariableRef ref;
            ref.type = type;
            ref.number = number;
            // Drawers are numbered from 1 but item codes count from 0, hence `number - 1`.
            const QString key = QString::number(world::ItemCode(bank, number - 1));
            if (type == tSymbolType::String) {
                const QByteArray a = now.ReadString(ref, errors), b = start.ReadString(ref, errors);
                if (a != b || now.IsSet(ref) != start.IsSet(ref))
                    out[key] = FromCp1250(a);
            } else {
                const tValue a = now.Read(ref, errors), b = start.Read(ref, errors);
                if (a.number != b.number || now.IsSet(ref) != start.IsSet(ref))
                    out[key] = Number(a.number);
            }
        }
    }
    return out;
}

}  // namespace

QString StatusName(tRunStatus status)
{
    switch (status) {
    case tRunStatus::Normal: return QStringLiteral("normal");
    case tRunStatus::Error: return QStringLiteral("error");
    case tRunStatus::Stopped: return QStringLiteral("stopped");
    case tRunStatus::Limit: return QStringLiteral("limit");
    case tRunStatus::Blocked: return QStringLiteral("blocked");
    case tRunStatus::Running: break;
    }
    // `Running` and any value outside the listed cases both come here.
    return QStringLiteral("running");
}

QJsonObject DebugSummary(const tRunEngine& engine)
{
    const tRunContext& ctx = engine.Context();
    // A blocked display is blank: it has no cells.
    const tDebugPage page =
        ctx.debugBlocked ? tDebugPage{} : DebugPage(ctx, tDebugView{}, tDebugView::DefaultPageCells);
    QJsonArray cells;
    for (const tDebugCell& cell : page.cells) {
        QJsonObject c;
        c[QStringLiteral("text")] = cell.name + QLatin1Char(':') + cell.value;
        c[QStringLiteral("type")] = DebugTypeName(cell.type);
        if (cell.basket)
            c[QStringLiteral("basket")] = true;
        cells.append(c);
    }
    QJsonObject out;
    out[QStringLiteral("cells")] = cells;
    out[QStringLiteral("more")] = page.more;
    out[QStringLiteral("blocked")] = ctx.debugBlocked;
    return out;
}

QJsonObject RunSummary(const tRunEngine& engine, const tHeadlessHost& host, const tVariableBlock& startDrawers)
{
    const tRunContext& ctx = engine.Context();
    const tRunOutcome& outcome = engine.Outcome();
    QJsonObject out;
    out[QStringLiteral("status")] = StatusName(outcome.status);
    out[QStringLiteral("caption")] = outcome.caption;
    out[QStringLiteral("message")] = outcome.message;
    // A negative element means no element is at fault, written as JSON null.
    out[QStringLiteral("element")] = outcome.element >= 0 ? QJsonValue(outcome.element) : QJsonValue();
    out[QStringLiteral("virtual_ms")] = qint64(host.NowMs());
    out[QStringLiteral("statements")] = qint64(ctx.statements);
    out[QStringLiteral("slices")] = qint64(engine.Slices());
    QJsonObject wizard;
    // The scene counts columns and rows from 1; the summary counts them from 0, as the field keys
    // do.
    wizard[QStringLiteral("column")] = ctx.scene.wizardX - 1;
    wizard[QStringLiteral("row")] = ctx.scene.wizardY - 1;
    wizard[QStringLiteral("direction")] = ctx.scene.direction;
    wizard[QStringLiteral("visible")] = ctx.wizard.Visible();
    out[QStringLiteral("wizard")] = wizard;
    out[QStringLiteral("drawers")] = ChangedDrawers(ctx.drawers, startDrawers);
    QJsonObject fields;
    for (int x = 0; x < world::SceneColumns; ++x) {
        for (int y = 0; y < world::SceneRows; ++y) {
            // Empty fields (zero or below) are left out, so only fields holding an item appear.
            if (ctx.scene.Field(x, y) > 0)
                fields[QStringLiteral("%1,%2").arg(x).arg(y)] = ctx.scene.Field(x, y);
        }
    }
    out[QStringLiteral("fields")] = fields;
    // The animated items in use, by number: where they are and what they show.
    QJsonObject animated;
    for (size_t i = 0; i < ctx.animated.size(); ++i) {
        const world::tAnimatedItem& item = ctx.animated[i];
        if (!item.initialised)
            continue;
        QJsonObject a;
        a[QStringLiteral("x")] = item.current.position.x();
        a[QStringLiteral("y")] = item.current.position.y();
        a[QStringLiteral("visibility")] = item.current.visibility;
        a[QStringLiteral("trail")] = item.current.trail;
        a[QStringLiteral("picture")] = item.PictureOf(item.current.phase);
        // Items are keyed by their number counted from 1.
        animated[QString::number(i + 1)] = a;
    }
    // Left out entirely when no item is initialised, and likewise media below when the host logged
    // none.
    if (!animated.isEmpty())
        out[QStringLiteral("animated")] = animated;
    out[QStringLiteral("messages")] = QJsonArray::fromStringList(host.Messages());
    if (!host.Media().isEmpty())
        out[QStringLiteral("media")] = host.Media();
    return out;
}

}  // namespace kortie::runtime
