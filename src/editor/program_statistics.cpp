/*
 * Gathers a program's statistics in one pass over its elements. Element, statement, line and
 * helper counts come from other modules, while a grid layout built for the program decides which
 * comment elements count and how deep each block mark stands. Symbol codes found in the elements
 * are then checked against the named entries of every symbol bank.
 */
#include "editor/program_statistics.h"

#include "editor/grid_layout.h"
#include "editor/helper_list.h"
#include "runtime/program_check.h"

#include <set>

namespace kortie::editor {

using namespace kortie::language;

tProgramStatistics ProgramStatistics(const tProgram& program)
{
    tProgramStatistics s;
    s.elements = program.Count();
    s.statements = int(runtime::DescribeProgram(program).statements.size());
    // An empty program reports 0 lines without calling ProgramLines.
    s.lines = program.Count() > 0 ? int(ProgramLines(program).size()) : 0;
    for (const tHelperInfo& h : HelperStatistics(program)) {
        ++s.helpers;
        s.calls += h.calls;
    }
    // The grid's own rule of what lies in a comment and how deep a block mark stands.
    const tGridLayout layout(program, {});
    std::set<tElementCode> named;
    for (int i = 0; i < program.Count(); ++i) {
        const tElementCode code = CodeBits(program.ElementAt(i));
        const tCell& cell = layout.Cell(i);
        // Text comments always count. A line comment or block comment start counts only when the
        // layout does not put it inside another comment, so a nested one adds nothing.
        if (IsTextComment(code) || (!cell.commented && (code == ElLineComment || code == ElBlockCommentBegin)))
            ++s.comments;
        // The layout counts depth from 0, so a block at the outermost level gives 1; marks with a
        // negative depth are left out.
        if (code == ElBlockBegin && cell.markDepth >= 0)
            s.largestDepth = std::max(s.largestDepth, cell.markDepth + 1);
        if (IsSymbolBank(code / 1000))
            named.insert(code);
    }
    for (int bank = FirstSymbolBank; bank <= LastSymbolBank; ++bank) {
        tSymbolCount& count = s.symbols[size_t(bank - FirstSymbolBank)];
        for (int n = 1; n <= tSymbolTable::EntriesPerBank; ++n) {
            const tElementCode code = bank * 1000 + n;
            if (program.Symbols().SymbolName(code).isEmpty())
                continue;
            ++count.named;
            count.used += named.count(code) ? 1 : 0;
        }
    }
    return s;
}

}  // namespace kortie::editor
