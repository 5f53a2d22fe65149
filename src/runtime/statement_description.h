// Statements in words: the status line's description of the statement under the mouse or
// the cursor, built on the statements and error marks that the checking walk found
// (program_check). Values known from the program alone are computed with the hint
// expression tree; everything else is named. A description never runs anything, is at
// most 255 characters, and ends in "???" at the first element the run time would reject.
#pragma once

#include "runtime/program_check.h"

#include <QString>

namespace kortie::runtime {

inline constexpr int MaxDescriptionLength = 255;

struct tStatementEnd {
    int end = 0;     // the statement's last element
    int error = -1;  // its first element in error, or −1
};

// Describes the statements of one program with its walk already made; both must outlive it.
class tStatementDescriber {
public:
    tStatementDescriber(const language::tProgram& program, const tProgramDescription& walk);

    // The description of the statement that holds element `index`.
    QString DescribeAt(int index) const;
    // The last element of the statement that starts at `index` and its error: the single
    // element and −1 when neither whole statements nor errors are asked for.
    tStatementEnd StatementEnd(int index, bool wholeCommands, bool showErrors) const;
    // The first and last element of the statement around `index`; a block mark stands for
    // its whole block, from one mark to the matching one.
    tStatementSpan StatementBounds(int index) const;
    // The first error inside [start, end), or −1.
    int ErrorIn(int start, int end) const;
    // The statements that no other statement holds, in program order.
    std::vector<tStatementSpan> OuterStatements() const;
    // The description of the statements in `span` (editor indices, [start, end)).
    QString DescribeSpan(tStatementSpan span) const;

private:
    const language::tProgram& mProgram;
    const tProgramDescription& mWalk;
};

// How a value reads in a description of the expression at `index`: the computed value,
// or the expression written out; `end` receives the element after it (at most `limit`).
QString DescribeExpression(const language::tProgram& program, int index, int limit, int* end);

}  // namespace kortie::runtime
