// Data files: a file of the file table (or one named by its text) read and written by record,
// field and byte, with the record format that follows its name in the entry (B, I, W, L, R,
// S, T type letters; "t", text lines, when none is given). Reading never moves or extends
// the file; writing reaches past the end by extending it with zero bytes or empty lines and
// rewrites the whole file through the one save path, so a failed write leaves the old file
// whole. Every access puts the position back, so between statements it is 0.
#pragma once

#include "runtime/file_terms.h"

namespace kortie::runtime {

// Whether a record selector starts at the cursor: a comma, or a number.
bool StartsRecordSelector(const tRunContext& ctx);
// Whether the file element at the cursor reads a record or field (a selector follows its
// number and no assignment follows the selector).
bool FileReadsRecord(tRunContext& ctx);

// The write statement after "Files n", the cursor on the selector: the selected record or
// field set, increased or decreased by the value that follows.
void WriteDataFile(tRunContext& ctx, int start, const tFileNumber& number);

// What a read gives: the first field's number, the record's bytes, and whether the item is
// text (an S or T field) or a real (read with the letter "r").
struct tRecordRead {
    double number = 0;
    QByteArray text;
    bool isText = false;
    bool isReal = false;
};
// Reads the record or field the selector at the cursor names (nothing while measuring).
tRecordRead ReadDataRecord(tRunContext& ctx, int start, const tFileNumber& number);
// After a size element and a file number, the selector at the cursor: the length in bytes
// of the selected item, or (fields) its number of fields.
int64_t SelectedItemLength(tRunContext& ctx, int start, const tFileNumber& number, bool fields);
// The file's size in bytes (0 when it does not exist) and its number of records.
int64_t DataFileSize(tRunContext& ctx, int start, int slot);
int64_t DataRecordCount(tRunContext& ctx, int start, int slot);

// Forgets what is remembered about the file of a slot (it was replaced or renamed).
void ForgetDataFile(tRunContext& ctx, int slot);

}  // namespace kortie::runtime
