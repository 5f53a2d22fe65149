/*
 * A dialog of selectable labels is built from one tProgramStatistics snapshot. It holds a form of
 * the program's counts, a second form giving "used / named" for each symbol bank, and a Close
 * button. Each count label is named "stat" plus its caption's text number, which is how Value
 * finds it later.
 */
#include "ui/statistics_window.h"

#include "base/text.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kortie::ui {

tStatisticsWindow::tStatisticsWindow(const editor::tProgramStatistics& s, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(Text(TextStatisticsTitle));
    setObjectName(QStringLiteral("statisticsWindow"));
    auto* form = new QFormLayout;
    // Each label is named "stat" and the caption's number (caption 57 gives "stat57") and is made
    // selectable, so its number can be copied.
    const auto row = [&](int caption, const QString& value) {
        auto* label = new QLabel(value, this);
        label->setObjectName(QStringLiteral("stat%1").arg(caption));
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        form->addRow(Text(caption) + QLatin1Char(':'), label);
    };
    row(TextStatisticsElements, QString::number(s.elements));
    row(TextStatisticsStatements, QString::number(s.statements));
    row(TextStatisticsLines, QString::number(s.lines));
    row(TextStatisticsHelpers, QString::number(s.helpers));
    row(TextStatisticsCalls, QString::number(s.calls));
    row(TextStatisticsComments, QString::number(s.comments));
    row(TextStatisticsDepth, QString::number(s.largestDepth));

    // Named constants and variables of each bank: how many have a name, how many of them
    // the program uses (keys have no names to count).
    const QStringList kinds = Text(TextSpecialKinds).split(QLatin1Char('|'));
    auto* symbols = new QFormLayout;
    // Entry 0 is skipped, and entry i belongs to bank FirstSymbolBank + i. The kind's name is
    // field i of the kinds text; when that text has no field i, the numbered bank caption is used
    // instead. Each label reads "used / named".
    for (size_t i = 1; i < s.symbols.size(); ++i) {
        const int bank = language::FirstSymbolBank + int(i);
        const QString kind = int(i) < kinds.size() ? kinds[int(i)] : Text(TextStatisticsBank).arg(bank);
        auto* label = new QLabel(QStringLiteral("%1 / %2").arg(s.symbols[i].used).arg(s.symbols[i].named), this);
        label->setObjectName(QStringLiteral("bank%1").arg(bank));
        symbols->addRow(kind + QLatin1Char(':'), label);
    }
    auto* symbolsTitle = new QLabel(QStringLiteral("<b>%1</b>").arg(Text(TextStatisticsSymbols).toHtmlEscaped()), this);

    auto* buttons = new QDialogButtonBox(this);
    // The only button has AcceptRole and is the default, so Enter closes the dialog through
    // accept.
    QPushButton* close = buttons->addButton(Text(TextStatisticsClose), QDialogButtonBox::AcceptRole);
    close->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* all = new QVBoxLayout(this);
    all->addLayout(form);
    all->addSpacing(8);
    all->addWidget(symbolsTitle);
    all->addLayout(symbols);
    all->addWidget(buttons);
}

// Returns an empty QString when no row has that caption number.
QString tStatisticsWindow::Value(int textNo) const
{
    const auto* label = findChild<QLabel*>(QStringLiteral("stat%1").arg(textNo));
    return label ? label->text() : QString();
}

}  // namespace kortie::ui
