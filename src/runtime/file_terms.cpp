// The terms of files and folders: sizes and counts of what a folder selector picks, the
// counts of a folder's folders or files, a file's or folder's date, whether a file exists,
// and a data file's records, sizes and positions.
#include "runtime/file_terms.h"

#include "base/cp1250.h"
#include "language/run_errors.h"
#include "runtime/data_files.h"
#include "runtime/file_run_state.h"
#include "runtime/readers.h"
#include "runtime/run_codes.h"

#include <QDateTime>
#include <QFileInfo>
#include <sys/stat.h>

namespace kortie::runtime {

using namespace language;

namespace {

// The elements after a file number that turn it into a date or time term instead of an existence
// test.
bool IsDateElement(tElementCode code)
{
    return code == ElTimeSeparator || code == ElDateSeparator || code == ElDateTime;
}

// The last-write time of an entry (a link's own), in days from 30 December 1899; 0 when it
// does not exist.
double EntryDate(const QString& path)
{
    // lstat takes a symbolic link's own time. The date is split into whole days since 30 December
    // 1899 plus the local time of day as a fraction: noon on 31 December 1899 gives 1 +
    // 43200000/86400000 = 1.5.
    struct stat st;
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(int64_t(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000);
    return double(QDate(1899, 12, 30).daysTo(when.date())) + when.time().msecsSinceStartOfDay() / 86400000.0;
}

// lstat makes a link whose target is gone still count as existing; an empty path is false without
// any system call.
bool Exists(const QString& path)
{
    struct stat st;
    return !path.isEmpty() && ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// A text read from a data file as a number: the number it spells, else 1 for a text that
// is not empty.
tValue TextAsNumber(const QByteArray& text)
{
    // The text is trimmed, then parsed with a '.' decimal point. "  42 " gives Integer 42, "2.5"
    // gives Real 2.5, "abc" gives 1 and "" gives 0. A text of only spaces fails to parse but is
    // not empty, so it gives 1.
    bool ok = false;
    const double v = QString::fromLatin1(text.trimmed()).toDouble(&ok);
    if (ok)
        return v == std::trunc(v) ? tValue::Integer(v) : tValue::Real(v);
    return tValue::Integer(text.isEmpty() ? 0 : 1);
}

// Serves both the size element and the record-count element. The same element repeated right after
// it makes the count or size recursive. With a folder selector the record count chooses what to
// count: 3 (files and folders), 1 when a bare file element follows (files only), or 2 when a
// folder element follows (folders only). These are the same bits CountOf tests.
tValue SizeOrCount(tRunContext& ctx, tElementCode code, int start)
{
    const bool records = code == CmdFileRecords;
    const bool recursive = ctx.Expect(code);
    if (ctx.Code() == CmdFolder) {
        // stopAtBareFolder is true only for the record count, so a trailing folder element stays
        // unread for the choice between files and folders below.
        const tSelection selection = SelectPath(ctx, start, true, records);
        int what = 3;
        if (records) {
            if (ctx.Code() == ElFile && !StartsSelectorArgument(ctx, ctx.pos + 1)) {
                ++ctx.pos;
                what = 1;
            } else if (ctx.Expect(CmdFolder)) {
                what = 2;
            }
        }
        const tAttributeFilter filter = ReadAttributeFilter(ctx);
        if (!ctx.evaluating)
            return tValue::Integer(0);
        // An empty path means the selector found nothing, which is a folder failure: the run
        // stops, or FileErrorFolder is kept as the error number.
        if (selection.path.isEmpty()) {
            FileFailure(ctx, start, RunErrorFolder, FileErrorFolder);
            return tValue::Integer(0);
        }
        // No confirm callback is given, because measuring or counting never asks a question.
        const tFolderWork work(ctx.writeGuard, {});
        return tValue::Integer(double(records ? work.CountOf(selection.path, recursive, what, filter)
                                              : work.SizeOf(selection.path, recursive, filter)));
    }
    ctx.Expect(ElFile);
    const tFileNumber number = ReadFileNumber(ctx, start);
    // With a record selector the result is the selected item's length; otherwise it is the whole
    // data file's byte size or record count.
    if (StartsRecordSelector(ctx))
        return tValue::Integer(double(SelectedItemLength(ctx, start, number, records)));
    if (!ctx.evaluating)
        return tValue::Integer(0);
    return tValue::Integer(double(records ? DataRecordCount(ctx, start, number.slot) : DataFileSize(ctx, start, number.slot)));
}

}  // namespace

// The cursor is already past the element at `start`. The folder branch resets it so the selector
// reads that element again. The folder term is 1 when the entry exists and its attributes pass the
// filter. A file element reads its number, then becomes a date term (a date element follows), a
// read value (a record selector follows), or an existence test.
tValue FileTerm(tRunContext& ctx, tElementCode code, int start)
{
    switch (code) {
    case CmdFileSize:
    case CmdFileRecords:
        return SizeOrCount(ctx, code, start);
    case CmdFolder: {
        ctx.pos = start;
        const tSelection selection = SelectPath(ctx, start, true, false);
        const tAttributeFilter filter = ReadAttributeFilter(ctx);
        if (!ctx.evaluating)
            return tValue::Integer(0);
        const std::optional<uint32_t> attributes = EntryAttributes(selection.path);
        return tValue::Integer(attributes && filter.Matches(*attributes) ? 1 : 0);
    }
    default:
        break;
    }
    const tFileNumber number = ReadFileNumber(ctx, start);
    if (IsDateElement(ctx.Code())) {
        const tElementCode element = ctx.Code();
        // The date element is consumed before the evaluating check, so measuring and running leave
        // the cursor at the same place.
        ++ctx.pos;
        const double days = ctx.evaluating ? EntryDate(SlotFile(ctx, number.slot).path) : 0;
        return TimeOrDateFrom(ctx, element, days);
    }
    if (StartsRecordSelector(ctx)) {
        const tRecordRead read = ReadDataRecord(ctx, start, number);
        if (!ctx.evaluating)
            return tValue::Integer(0);
        if (read.isText)
            return TextAsNumber(read.text);
        // A number read as an integer is truncated toward zero: 2.9 gives 2 and -2.9 gives -2.
        return read.isReal ? tValue::Real(read.number) : tValue::Integer(std::trunc(read.number));
    }
    if (!ctx.evaluating)
        return tValue::Integer(0);
    return tValue::Integer(Exists(SlotFile(ctx, number.slot).path) ? 1 : 0);
}

// The cursor is on the file or folder element itself. A folder gives its count of folders (2) or,
// when a bare file element follows, its files (1), never recursive and without a filter. A file
// number followed by the any-item element gives the record count; to-number then any-item gives
// the byte size; anything else gives 0.
tValue FileToNumber(tRunContext& ctx)
{
    const int start = ctx.pos;
    if (ctx.Code() == CmdFolder) {
        const tSelection selection = SelectPath(ctx, start, false, true);
        // Expect comes last in the chain, so the file element is consumed only when no selector
        // argument follows it.
        const bool files = ctx.Code() == ElFile && !StartsSelectorArgument(ctx, ctx.pos + 1) && ctx.Expect(ElFile);
        if (!ctx.evaluating)
            return tValue::Integer(0);
        if (selection.path.isEmpty()) {
            FileFailure(ctx, start, RunErrorFolder, FileErrorFolder);
            return tValue::Integer(0);
        }
        const tFolderWork work(ctx.writeGuard, {});
        return tValue::Integer(double(work.CountOf(selection.path, false, files ? 1 : 2, {})));
    }
    ++ctx.pos;
    const tFileNumber number = ReadFileNumber(ctx, start);
    // Every access puts the position back, so the current record and byte are always 0.
    if (ctx.Expect(CmdAnyItem))
        return tValue::Integer(ctx.evaluating ? double(DataRecordCount(ctx, start, number.slot)) : 0);
    if (ctx.Expect(CmdToNumber)) {
        if (ctx.Expect(CmdAnyItem))
            return tValue::Integer(ctx.evaluating ? double(DataFileSize(ctx, start, number.slot)) : 0);
    }
    return tValue::Integer(0);
}

// The element at the cursor is stepped over and evaluated as a term; that value is the condition.
tValue FileCondition(tRunContext& ctx)
{
    const int start = ctx.pos;
    const tElementCode code = ctx.Code();
    ++ctx.pos;
    return FileTerm(ctx, code, start);
}

// Looks at the element at the cursor without consuming it.
bool StartsFileDate(const tRunContext& ctx)
{
    return ctx.Code() == CmdFolder || ctx.Code() == ElFile;
}

// While measuring, the path stays empty and 0 is returned, but the cursor still moves past the
// folder selector or the file number.
double ReadFileDate(tRunContext& ctx)
{
    const int start = ctx.pos;
    QString path;
    if (ctx.Code() == CmdFolder) {
        path = SelectPath(ctx, start, true, false).path;
    } else {
        ++ctx.pos;
        const tFileNumber number = ReadFileNumber(ctx, start);
        if (ctx.evaluating)
            path = SlotFile(ctx, number.slot).path;
    }
    return ctx.evaluating ? EntryDate(path) : 0;
}

}  // namespace kortie::runtime
