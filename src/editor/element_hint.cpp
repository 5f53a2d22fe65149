#include "editor/element_hint.h"

#include "base/text.h"
#include "language/element_catalogue.h"

namespace kortie::editor {

namespace {

bool IsItemCode(world::tElementCode code)
{
    const int bank = code / 1000, number = code % 1000;
    return code > 0 && bank <= world::LastUserBank && number >= 1 && number <= 150;
}

}  // namespace

QString ElementHint(world::tElementCode code)
{
    code = language::CodeBits(code);
    QString text = language::ElementDescription(code);
    if (text.isEmpty() && IsItemCode(code))
        text = TextOr(TextItemHint, QStringLiteral("%1")).arg(code % 1000).arg(code / 1000);
    else if (text.isEmpty() && language::IsTextComment(code))
        text = TextOr(TextCommentHint, {});
    else if (text.isEmpty() && language::IsLiteral(code))
        text = TextOr(TextLiteralHint, {});
    // A description may hold a title before a bar; the hint is what follows the last one.
    return text.section(QLatin1Char('|'), -1);
}

}  // namespace kortie::editor
