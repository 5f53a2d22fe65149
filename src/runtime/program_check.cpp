// Describing a program: the checking walk runs with the statement log on and, after each
// error, goes on past the line at fault, so one mistake gives one mark and everything else
// is still described. The log's run-index spans are mapped to editor indices; each element
// is owned by the smallest statement that holds it.
#include "runtime/program_check.h"

#include "language/element_codes.h"
#include "runtime/run_context.h"
#include "runtime/statements.h"
#include "world/bank_table.h"

#include <algorithm>
#include <iterator>
#include <numeric>
#include <utility>

namespace kortie::runtime {

using namespace language;

QDateTime tCheckHost::CurrentDateTime() const
{
    return QDateTime(QDate(2000, 1, 1), QTime(12, 0));
}

bool tProgramDescription::JoinsPrevious(int index) const
{
    if (index <= 0 || index >= int(owner.size()) || index >= int(apart.size()))
        return false;
    const size_t i = size_t(index);
    return owner[i] >= 0 && owner[i] == owner[i - 1] && !apart[i] && !apart[i - 1];
}

tStatementSpan tProgramDescription::StatementAround(int index) const
{
    if (index < 0 || index >= int(owner.size()))
        return {index, index};
    const int k = owner[size_t(index)];
    if (k < 0 || k >= int(statements.size()))
        return {index, index};
    return statements[size_t(k)];
}

namespace {

// Records each error and says where the walk goes on: past the next line end at or after
// the error, or at the routine's end. A closing block mark met at the top level whose
// opening mark lies in a stretch an earlier error made the walk skip closes a block that
// failed; it is stepped over with no mark of its own, so one mistake gives one mark.
class tDescribeListener final : public tCheckListener {
public:
    explicit tDescribeListener(const tRunProgram& program) : mOpening(size_t(program.Count()), -1)
    {
        std::vector<int> open;
        for (int i = 0; i < program.Count(); ++i) {
            const tElementCode code = program.At(i);
            if (code == ElHelperDefinition) {
                open.clear();
            } else if (code == ElBlockBegin) {
                open.push_back(i);
            } else if (code == ElBlockEnd && !open.empty()) {
                mOpening[size_t(i)] = open.back();
                open.pop_back();
            }
        }
    }

    void LabelError(int position) override { errors.push_back(position); }

    int StatementError(const tRunContext& ctx, int start, int position) override
    {
        if (position == start && ctx.CodeAt(start) == ElBlockEnd && Skipped(mOpening[size_t(start)]))
            return start + 1;
        const int end = ctx.routineEnd;
        position = std::clamp(position, start, std::max(start, end - 1));
        errors.push_back(position);
        int resume = end;
        for (int i = position; i < end; ++i) {
            if (IsLineEnd(ctx.program.At(i))) {
                resume = i + 1;
                break;
            }
        }
        mSkipped.push_back({start, resume});
        return resume;
    }

    std::vector<int> errors;  // run indices

private:
    // Whether the walk left `position` behind after an error.
    bool Skipped(int position) const
    {
        auto after = std::upper_bound(mSkipped.begin(), mSkipped.end(), position,
                                      [](int p, const std::pair<int, int>& stretch) { return p < stretch.first; });
        return position >= 0 && after != mSkipped.begin() && position < std::prev(after)->second;
    }

    std::vector<int> mOpening;                    // per closing mark: its opening mark, or −1
    std::vector<std::pair<int, int>> mSkipped;    // [start, resume) of each failed statement, ascending
};

// The first element of the union-find chain at or after `i` that has no owner yet.
int NextFree(std::vector<int>& next, int i)
{
    int root = i;
    while (next[size_t(root)] != root)
        root = next[size_t(root)];
    while (next[size_t(i)] != root) {
        const int up = next[size_t(i)];
        next[size_t(i)] = root;
        i = up;
    }
    return root;
}

}  // namespace

tProgramDescription DescribeProgram(const tProgram& program)
{
    tProgramDescription d;
    const int count = program.Count();
    d.owner.assign(size_t(count), -1);
    d.apart.assign(size_t(count), 0);
    try {
        tCheckHost host;
        world::tBankTable banks(world::tBankTable::RunTimeLastBank);
        tRunContext ctx(host, program, banks, QString());
        const tRunProgram& run = ctx.program;
        const int runCount = run.Count();

        // Comments are what the run copy leaves out, and the placeholders of text comments.
        std::vector<uint8_t> kept(size_t(count), 0);
        for (int r = 0; r < runCount; ++r) {
            const int e = run.EditorIndex(r);
            if (e >= 0 && e < count)
                kept[size_t(e)] = 1;
        }
        for (int i = 0; i < count; ++i) {
            const tElementCode code = CodeBits(program.ElementAt(i));
            d.apart[size_t(i)] = !kept[size_t(i)] || code == ElTextCommentElement || code == ElEmpty ||
                                 IsLineEnd(code) || code == ElBlockBegin || code == ElBlockEnd;
        }

        std::vector<std::pair<int, int>> log;
        ctx.statementLog = &log;
        tDescribeListener listener(run);
        CheckProgram(ctx, listener);
        ctx.statementLog = nullptr;

        // Statements in editor indices, without the blanks and line ends around them, each once.
        auto isSpace = [&](int r) { return run.At(r) == ElEmpty || IsLineEnd(run.At(r)); };
        std::vector<int> loggedEnd(size_t(runCount), -1);
        d.statements.reserve(log.size());
        for (auto [start, end] : log) {
            start = std::max(start, 0);
            end = std::min(end, runCount);
            while (start < end && isSpace(start))
                ++start;
            while (end > start && isSpace(end - 1))
                --end;
            if (start >= end || loggedEnd[size_t(start)] == end)
                continue;
            loggedEnd[size_t(start)] = end;
            const tStatementSpan span{run.EditorIndex(start), run.EditorIndex(end - 1) + 1};
            if (span.start < span.end)
                d.statements.push_back(span);
        }

        // Owners: the smallest statements first, each element taken once; blanks, line ends
        // and comments belong to none, block marks to their block.
        std::vector<int> order(d.statements.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            const tStatementSpan& x = d.statements[size_t(a)];
            const tStatementSpan& y = d.statements[size_t(b)];
            return x.end - x.start < y.end - y.start;
        });
        std::vector<int> next(size_t(count) + 1);
        for (int i = 0; i <= count; ++i) {
            const tElementCode code = i < count ? CodeBits(program.ElementAt(i)) : 0;
            const bool blockMark = code == ElBlockBegin || code == ElBlockEnd;
            next[size_t(i)] = i < count && d.apart[size_t(i)] && !blockMark ? i + 1 : i;
        }
        for (int k : order) {
            const tStatementSpan& span = d.statements[size_t(k)];
            for (int i = NextFree(next, std::clamp(span.start, 0, count)); i < std::min(span.end, count);
                 i = NextFree(next, i)) {
                d.owner[size_t(i)] = k;
                next[size_t(i)] = i + 1;
            }
        }

        d.errors.reserve(listener.errors.size());
        for (int r : listener.errors)
            d.errors.push_back(std::clamp(run.EditorIndex(r), 0, std::max(count - 1, 0)));
        std::sort(d.errors.begin(), d.errors.end());
        d.errors.erase(std::unique(d.errors.begin(), d.errors.end()), d.errors.end());
        if (count == 0)
            d.errors.clear();
    } catch (const std::exception&) {
        // Nothing in a program should get here; what was gathered is dropped rather than
        // shown half mapped.
        d.statements.clear();
        d.owner.assign(size_t(count), -1);
        d.errors.clear();
    }
    return d;
}

}  // namespace kortie::runtime
