#include "ui/symbol_dialog.h"

#include "base/cp1250.h"
#include "base/text.h"
#include "editor/helper_list.h"
#include "ui/dialog_buttons.h"
#include "ui/program_grid.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kortie::ui {

using language::tElementCode;

namespace {

// The kind of each of the banks 201..210, as the picker names them.
QString KindName(int bank)
{
    const QStringList kinds = Text(TextSpecialKinds).split('|');
    const int i = bank - language::FirstSymbolBank;
    return i >= 0 && i < kinds.size() ? kinds[i] : QString();
}

QString TypeHint(int bank)
{
    if (!language::IsSymbolBank(bank))
        return {};
    switch (language::SymbolTypeOf(bank)) {
    case language::tSymbolType::Integer: return HintOf(TextIntegerType) + Text(TextSymbolIntegerExamples);
    case language::tSymbolType::Real: return HintOf(TextRealType) + Text(TextSymbolRealExamples);
    case language::tSymbolType::String: return HintOf(TextStringType) + ", " + Text(TextSymbolStringExamples);
    }
    return {};
}

}  // namespace

bool tSymbolDialog::Edits(tElementCode code)
{
    code = language::CodeBits(code);
    const int bank = world::BankOf(code);
    return code == language::ElNewSymbol || (code > 0 && bank >= language::FirstSymbolBank && bank <= language::LastSymbolBank);
}

bool tSymbolDialog::Undefined(const language::tProgram& program, tElementCode code)
{
    code = language::CodeBits(code);
    if (code == language::ElNewSymbol)
        return true;
    return language::IsSymbolBank(world::BankOf(code)) && program.Symbols().SymbolText(code).isEmpty();
}

tSymbolDialog::tSymbolDialog(tProgramGrid* grid, int index, tElementCode slotCode, bool isNew, bool wholeProgramFirst,
                             QWidget* parent)
    : QDialog(parent), mGrid(grid), mIndex(index), mIsNew(isNew)
{
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);
    const language::tProgram& program = grid->Edit()->Program();
    mOldCode = index >= 0 ? language::CodeBits(program.ElementAt(index)) : slotCode;
    mResult = mOldCode;
    const int bank = world::BankOf(mOldCode);
    if (bank >= language::FirstSymbolBank && bank <= language::LastSymbolBank)
        mBank = bank;
    setWindowTitle(Text(TextSymbolTitle));

    auto* layout = new QVBoxLayout(this);
    auto* fields = new QGridLayout;
    layout->addLayout(fields);
    auto* nameLabel = new QLabel(CaptionOf(TextSymbolName), this);
    mName = new QLineEdit(this);
    mName->setObjectName("symbolName");
    mName->setMaxLength(255);
    mName->setToolTip(HintOf(TextSymbolName));
    nameLabel->setBuddy(mName);
    fields->addWidget(nameLabel, 0, 0);
    fields->addWidget(mName, 0, 1);
    auto* valueLabel = new QLabel(CaptionOf(TextSymbolValue), this);
    mValue = new QLineEdit(this);
    mValue->setObjectName("symbolValue");
    mValue->setMaxLength(255);
    mValue->setToolTip(HintOf(TextSymbolValue));
    valueLabel->setBuddy(mValue);
    fields->addWidget(valueLabel, 1, 0);
    fields->addWidget(mValue, 1, 1);
    mTypeHint = new QLabel(this);
    mTypeHint->setWordWrap(true);
    fields->addWidget(mTypeHint, 2, 1);
    if (Edits(mOldCode) && mOldCode != language::ElNewSymbol && !isNew) {
        mName->setText(FromCp1250(program.Symbols().SymbolName(mOldCode)));
        mValue->setText(FromCp1250(program.Symbols().SymbolValue(mOldCode)));
    }

    // The counts: in this helper, in the whole program, and how many helpers use it.
    const int inHelper = index >= 0 ? editor::CountOccurrences(program, mOldCode, editor::HelperExtentAt(program, index)) : 0;
    const int inProgram = editor::CountOccurrences(program, mOldCode, {0, program.Count()});
    const int helpers = editor::HelpersUsing(program, mOldCode);
    mCounts = new QLabel(QStringLiteral("%1 / %2 (# %3)").arg(inHelper).arg(inProgram).arg(helpers), this);
    mCounts->setObjectName("symbolCounts");
    mCounts->setToolTip(HintOf(TextSymbolCounts));
    fields->addWidget(new QLabel(CaptionOf(TextSymbolCounts), this), 3, 0);
    fields->addWidget(mCounts, 3, 1);

    // The kind: one button a bank; keys stay keys.
    auto* kinds = new QGroupBox(this);
    auto* kindsLayout = new QGridLayout(kinds);
    mKinds = new QButtonGroup(this);
    const bool key = mBank == language::KeyBank;
    for (int b = 202; b <= language::LastSymbolBank; ++b) {
        auto* button = new QRadioButton(KindName(b), kinds);
        button->setToolTip(Text(TextSymbolChangeKind) + KindName(b));
        button->setEnabled(!key && !language::IsSystemConstant(mOldCode));
        mKinds->addButton(button, b);
        kindsLayout->addWidget(button, (b - 202) % 3, (b - 202) / 3);
    }
    kinds->setVisible(!key);
    layout->addWidget(kinds);
    connect(mKinds, &QButtonGroup::idClicked, this, &tSymbolDialog::ShowBank);

    // The range of occurrences that change over.
    auto* range = new QGroupBox(this);
    auto* rangeLayout = new QVBoxLayout(range);
    QString helperName;
    if (index >= 0) {
        const int helper = editor::HelperAt(editor::HelperStatistics(program), index);
        if (helper >= 0)
            helperName = QString::number(helper + 1);
    }
    mRange[0] = new QRadioButton(Text(TextSymbolOnlyThis), range);
    mRange[1] = new QRadioButton(Text(TextSymbolInHelper) + helperName, range);
    mRange[2] = new QRadioButton(Text(TextSymbolWholeProgram) + QString::number(helpers) + ")", range);
    for (QRadioButton* r : mRange)
        rangeLayout->addWidget(r);
    mRange[1]->setEnabled(index >= 0 && !isNew);
    mRange[0]->setEnabled(index >= 0);
    mRange[index >= 0 && !wholeProgramFirst ? 0 : 2]->setChecked(true);
    mConfirm = new QCheckBox(Text(TextSymbolConfirmEach), range);
    rangeLayout->addWidget(mConfirm);
    range->setVisible(index >= 0);
    layout->addWidget(range);

    QDialogButtonBox* buttons = OkCancelButtons(this);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (Apply())
            accept();
    });
    layout->addWidget(buttons);
    ShowBank(mBank);
    mName->setFocus();
}

void tSymbolDialog::ShowBank(int bank)
{
    mBank = bank;
    if (QAbstractButton* b = mKinds->button(bank))
        b->setChecked(true);
    mTypeHint->setText(TypeHint(bank));
}

bool tSymbolDialog::Apply()
{
    editor::tProgramEdit& edit = *mGrid->Edit();
    language::tSymbolTable& symbols = edit.Program().Symbols();
    const QByteArray name = ToCp1250(mName->text().trimmed());
    QByteArray value = ToCp1250(mValue->text());
    const bool sameBank = world::BankOf(mOldCode) == mBank;

    // The slot the element goes to: the old one renamed, an existing one of that name in
    // the chosen bank, or a free one.
    tElementCode target = language::IsSymbolBank(mBank) || mBank == language::KeyBank ? editor::SymbolNamed(symbols, mBank, name) : 0;
    if (!target && sameBank)
        target = mOldCode;
    if (!target)
        target = editor::FreeSymbolSlot(symbols, mBank);
    if (!target) {
        QMessageBox::warning(this, windowTitle(), Text(TextSymbolNoFreeSlot));
        return false;
    }
    if (const int problem = editor::CheckSymbolDefinition(target, name, value)) {
        QMessageBox::warning(this, windowTitle(), Text(problem));
        return false;
    }
    const QByteArray existing = symbols.SymbolValue(target);
    if (target != mOldCode && !symbols.SymbolText(target).isEmpty() && existing != value) {
        QMessageBox question(QMessageBox::Question, windowTitle(),
                             Text(TextSymbolInitialValue) + FromCp1250(existing) + " " + Text(TextSymbolWillBeReplaced)
                                 + FromCp1250(value) + "\n" + Text(TextSymbolNewWillBe),
                             QMessageBox::NoButton, this);
        QPushButton* takeNew = question.addButton(FromCp1250(value.isEmpty() ? QByteArray("\"\"") : value), QMessageBox::AcceptRole);
        QPushButton* keepOld = question.addButton(FromCp1250(existing.isEmpty() ? QByteArray("\"\"") : existing), QMessageBox::AcceptRole);
        question.addButton(CaptionOf(TextCancelWithHint), QMessageBox::RejectRole);
        question.exec();
        if (question.clickedButton() == keepOld) {
            value = existing;
            mValue->setText(FromCp1250(existing));
        } else if (question.clickedButton() != takeNew) {
            return false;
        }
    }

    editor::tSymbolChange change;
    change.oldCode = mOldCode;
    change.newCode = target;
    change.index = mIndex;
    change.range = mIndex < 0 || mIsNew || mRange[0]->isChecked() ? editor::tChangeRange::OnlyThis
                 : mRange[1]->isChecked()                         ? editor::tChangeRange::Helper
                                                                  : editor::tChangeRange::WholeProgram;
    change.confirmEach = mConfirm->isChecked();
    change.name = name;
    change.value = value;
    const auto ask = [this](int i) {
        mGrid->ShowBlock(i, i + 1);
        QMessageBox question(QMessageBox::Question, windowTitle(), Text(TextSymbolReplaceThis), QMessageBox::NoButton, this);
        QPushButton* yes = question.addButton(CaptionOf(TextYes), QMessageBox::YesRole);
        QPushButton* no = question.addButton(CaptionOf(TextNo), QMessageBox::NoRole);
        QPushButton* all = question.addButton(CaptionOf(TextSymbolAll), QMessageBox::YesRole);
        question.addButton(CaptionOf(TextCancelWithHint), QMessageBox::RejectRole);
        question.setDefaultButton(yes);
        question.exec();
        return question.clickedButton() == yes ? editor::tOccurrenceAnswer::Yes
             : question.clickedButton() == no  ? editor::tOccurrenceAnswer::No
             : question.clickedButton() == all ? editor::tOccurrenceAnswer::All
                                               : editor::tOccurrenceAnswer::Cancel;
    };
    editor::ApplySymbolChange(edit, change, ask);
    mResult = target;
    mGrid->ChangedElsewhere();
    return true;
}

void tSymbolDialog::done(int result)
{
    // Cancel on an element dropped undefined takes the drop back with its undo record.
    if (result != QDialog::Accepted && mIsNew && mIndex >= 0 && mGrid->Edit()) {
        editor::tProgramEdit& edit = *mGrid->Edit();
        if (edit.Undo().CanUndo())
            edit.Undo().UndoLast(edit);
        if (!edit.BlockUndo().Apply(edit))
            edit.DeleteElements(mIndex, 1, false);
        mGrid->ChangedElsewhere();
    }
    QDialog::done(result);
    Q_EMIT Closed(result == QDialog::Accepted, mResult);
}

}  // namespace kortie::ui
