/*
 * A dialog edits a symbol element, or a value written directly in the program. Edits, EditsAt and
 * Undefined decide whether the dialog applies. The constructor inspects the element at index (or
 * slotCode when there is none) and builds either the full name, value, kind and range form or a
 * value field alone. ShowBank and ShowIcons keep the type hint and the three icons in step with
 * the chosen bank and name, and Target picks the slot an edit lands in. On OK, Apply or
 * ApplyWritten checks the input, applies it through editor functions and tells the grid. done
 * takes back a cancelled fresh drop, returns focus to the grid and emits Closed.
 */
#include "ui/symbol_dialog.h"

#include "base/cp1250.h"
#include "base/text.h"
#include "editor/helper_list.h"
#include "ui/dialog_buttons.h"
#include "ui/program_grid.h"
#include "world/element_pictures.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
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
    // The index is counted from FirstSymbolBank; an index outside the list gives an empty name.
    const QStringList kinds = Text(TextSpecialKinds).split('|');
    const int i = bank - language::FirstSymbolBank;
    return i >= 0 && i < kinds.size() ? kinds[i] : QString();
}

QString TypeHint(int bank)
{
    // Non-symbol banks get no hint; symbol banks get their type's hint followed by examples.
    if (!language::IsSymbolBank(bank))
        return {};
    switch (language::SymbolTypeOf(bank)) {
    case language::tSymbolType::Integer: return HintOf(TextIntegerType) + Text(TextSymbolIntegerExamples);
    case language::tSymbolType::Real: return HintOf(TextRealType) + Text(TextSymbolRealExamples);
    case language::tSymbolType::String: return HintOf(TextStringType) + ", " + Text(TextSymbolStringExamples);
    }
    return {};
}

QString WrittenHint(editor::tValueForm kind)
{
    // Covers digits, item and key values; any other form gets an empty hint, and a literal's hint
    // comes from TypeHint through ShowBank instead.
    switch (kind) {
    case editor::tValueForm::Digits: return Text(TextSymbolNumberType) + Text(TextSymbolNumberExamples);
    case editor::tValueForm::Item: return Text(TextSymbolItemType) + Text(TextSymbolItemExamples);
    case editor::tValueForm::Key: return Text(TextSymbolKeyType) + Text(TextSymbolKeyExamples);
    default: return {};
    }
}

// Position and rectangle symbols (numbers 144..150 of banks 202..210) hold two or four
// numbers, each edited in its own field.
int CornersOf(tElementCode code)
{
    // The number is the code modulo 1000. Numbers 144 to 148 give 2 fields and 149 to 150 give 4;
    // 143 or 151 give 0, so the value is edited as plain text.
    const int number = int(code % 1000);
    if (!language::IsSymbolBank(world::BankOf(code)) || number < 144 || number > 150)
        return 0;
    return number <= 148 ? 2 : 4;
}

// The bank whose type a named value's mark stands for.
int BankOfMark(char mark)
{
    // '.' means real, '"' means string, and any other mark means integer; the bank is always the
    // constant bank of that type.
    const language::tSymbolType type = mark == '.' ? language::tSymbolType::Real
                                     : mark == '"' ? language::tSymbolType::String
                                                   : language::tSymbolType::Integer;
    return language::SymbolBank(type, language::tSymbolKind::Constant);
}

}  // namespace

bool tSymbolDialog::EditsAt(const language::tProgram& program, int index)
{
    // An index outside the program is never editable. Otherwise the element must be symbol-like or
    // carry a written value.
    if (index < 0 || index >= program.Count())
        return false;
    return Edits(program.ElementAt(index)) || editor::ValueElementAt(program, index).kind != editor::tValueForm::None;
}

bool tSymbolDialog::Edits(tElementCode code)
{
    // The new-symbol placeholder or any positive code whose bank lies in the range FirstSymbolBank
    // to LastSymbolBank.
    code = language::CodeBits(code);
    const int bank = world::BankOf(code);
    return code == language::ElNewSymbol || (code > 0 && bank >= language::FirstSymbolBank && bank <= language::LastSymbolBank);
}

bool tSymbolDialog::Undefined(const language::tProgram& program, tElementCode code)
{
    code = language::CodeBits(code);
    // The placeholder is always undefined. A symbol-bank code is undefined when its symbol text is
    // empty; any other code is not.
    if (code == language::ElNewSymbol)
        return true;
    return language::IsSymbolBank(world::BankOf(code)) && program.Symbols().SymbolText(code).isEmpty();
}

tSymbolDialog::tSymbolDialog(tProgramGrid* grid, int index, tElementCode slotCode, bool isNew, bool wholeProgramFirst,
                             QWidget* parent)
    : QDialog(parent), mGrid(grid), mIndex(index), mIsNew(isNew)
{
    // The dialog is window-modal and deletes itself, so its answer arrives through the Closed
    // signal rather than a return value.
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);
    const language::tProgram& program = grid->Edit()->Program();
    // With no element (index < 0) the dialog works on slotCode. mResult starts as the old code,
    // which Closed reports when nothing is applied.
    mOldCode = index >= 0 ? language::CodeBits(program.ElementAt(index)) : slotCode;
    mResult = mOldCode;
    const int bank = world::BankOf(mOldCode);
    if (bank >= language::FirstSymbolBank && bank <= language::LastSymbolBank)
        mBank = bank;
    // A written value is looked for only at an existing element that is not itself a symbol.
    if (index >= 0 && !Edits(mOldCode))
        mWritten = editor::ValueElementAt(program, index);
    const bool written = mWritten.kind != editor::tValueForm::None;
    const bool literal = mWritten.kind == editor::tValueForm::Literal;
    // A literal starts on the constant bank of its mark's type, so the matching type button is
    // checked.
    if (literal)
        mBank = BankOfMark(mWritten.mark);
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
    // Name, counts, icons and range are hidden for written values, which leaves just the value
    // field and its hint.
    nameLabel->setVisible(!written);
    mName->setVisible(!written);
    auto* valueLabel = new QLabel(CaptionOf(TextSymbolValue), this);
    mValue = new QLineEdit(this);
    mValue->setObjectName("symbolValue");
    mValue->setMaxLength(255);
    mValue->setToolTip(HintOf(TextSymbolValue));
    valueLabel->setBuddy(mValue);
    fields->addWidget(valueLabel, 1, 0);
    fields->addWidget(mValue, 1, 1);
    mTypeHint = new QLabel(this);
    mTypeHint->setObjectName("symbolTypeHint");
    mTypeHint->setWordWrap(true);
    fields->addWidget(mTypeHint, 2, 1);
    // Written values show their text. An existing defined symbol shows its name and value. New
    // symbols and the placeholder start empty.
    if (written) {
        mValue->setText(FromCp1250(mWritten.text));
    } else if (Edits(mOldCode) && mOldCode != language::ElNewSymbol && !isNew) {
        mName->setText(FromCp1250(program.Symbols().SymbolName(mOldCode)));
        mValue->setText(FromCp1250(program.Symbols().SymbolValue(mOldCode)));
    }

    // A position or rectangle: one field a corner coordinate instead of the value's text.
    mCornerCount = written ? 0 : CornersOf(mOldCode);
    // The value is split at commas. When the part count differs from the field count, every field
    // starts empty: "3, 4" with 2 fields gives "3" and "4", but "3" alone gives two empty fields.
    // The fields take row 1 and mValue is hidden.
    if (mCornerCount > 0) {
        const QStringList parts = mValue->text().split(',');
        auto* corners = new QHBoxLayout;
        const int captions[4] = {TextSymbolX1, TextSymbolY1, TextSymbolX2, TextSymbolY2};
        for (int i = 0; i < mCornerCount; ++i) {
            auto* label = new QLabel(CaptionOf(captions[i]), this);
            mCorners[i] = new QLineEdit(parts.size() == mCornerCount ? parts[i].trimmed() : QString(), this);
            mCorners[i]->setObjectName(QStringLiteral("symbolCorner%1").arg(i + 1));
            mCorners[i]->setToolTip(HintOf(captions[i]));
            mCorners[i]->setMaxLength(40);
            label->setBuddy(mCorners[i]);
            corners->addWidget(label);
            corners->addWidget(mCorners[i]);
        }
        fields->addLayout(corners, 1, 1);
        mValue->hide();
    }

    // The counts: in this helper, in the whole program, and how many helpers use it.
    const int inHelper = index >= 0 ? editor::CountOccurrences(program, mOldCode, editor::HelperExtentAt(program, index)) : 0;
    // The count over the whole program is range [0, Count). The helper count is 0 when there is no
    // element.
    const int inProgram = editor::CountOccurrences(program, mOldCode, {0, program.Count()});
    const int helpers = editor::HelpersUsing(program, mOldCode);
    // The label reads "in helper / in program (# helpers using it)".
    mCounts = new QLabel(QStringLiteral("%1 / %2 (# %3)").arg(inHelper).arg(inProgram).arg(helpers), this);
    mCounts->setObjectName("symbolCounts");
    mCounts->setToolTip(HintOf(TextSymbolCounts));
    auto* countsLabel = new QLabel(CaptionOf(TextSymbolCounts), this);
    fields->addWidget(countsLabel, 3, 0);
    fields->addWidget(mCounts, 3, 1);
    countsLabel->setVisible(!written);
    mCounts->setVisible(!written);

    // The old icon, the one it becomes, and one of that name that is already there.
    auto* icons = new QHBoxLayout;
    // Each icon keeps its caption label in a "caption" property, so ShowIcons can hide both
    // together.
    const int iconTexts[3] = {TextSymbolOldIcon, TextSymbolNewIcon, TextSymbolExistingIcon};
    const char* iconNames[3] = {"symbolOldIcon", "symbolNewIcon", "symbolExistingIcon"};
    for (int i = 0; i < 3; ++i) {
        auto* caption = new QLabel(CaptionOf(iconTexts[i]), this);
        mIcons[i] = new QLabel(this);
        mIcons[i]->setObjectName(iconNames[i]);
        mIcons[i]->setFixedSize(world::ItemWidth, world::ItemHeight);
        icons->addWidget(caption);
        icons->addWidget(mIcons[i]);
        caption->setVisible(!written);
        mIcons[i]->setVisible(!written);
        mIcons[i]->setProperty("caption", QVariant::fromValue<QObject*>(caption));
    }
    icons->addStretch(1);
    layout->addLayout(icons);
    // Each change of name refreshes the icons, because the target slot and any existing symbol
    // depend on the name.
    connect(mName, &QLineEdit::textChanged, this, &tSymbolDialog::ShowIcons);

    // The kind: one button a bank; keys stay keys.
    auto* kinds = new QGroupBox(this);
    auto* kindsLayout = new QGridLayout(kinds);
    mKinds = new QButtonGroup(this);
    // In the key bank the kind buttons are disabled and the whole box is hidden; system constants
    // get disabled buttons too.
    const bool key = mBank == language::KeyBank;
    if (literal) {
        // A named value changes its type only: integer, real or string.
        const int types[3] = {TextIntegerType, TextRealType, TextStringType};
        // The button ids are the constant banks of each type, so idClicked hands ShowBank a bank.
        for (int t = 0; t < 3; ++t) {
            const int b = language::SymbolBank(language::tSymbolType(t), language::tSymbolKind::Constant);
            auto* button = new QRadioButton(CaptionOf(types[t]), kinds);
            button->setToolTip(HintOf(types[t]));
            mKinds->addButton(button, b);
            kindsLayout->addWidget(button, 0, t);
        }
    } else {
        for (int b = 202; b <= language::LastSymbolBank; ++b) {
            auto* button = new QRadioButton(KindName(b), kinds);
            button->setToolTip(Text(TextSymbolChangeKind) + KindName(b));
            button->setEnabled(!key && !language::IsSystemConstant(mOldCode));
            mKinds->addButton(button, b);
            // Three buttons per column: bank 202 sits at row 0, column 0; bank 205 at row 0,
            // column 1.
            kindsLayout->addWidget(button, (b - 202) % 3, (b - 202) / 3);
        }
    }
    kinds->setVisible(literal || (!key && !written));
    layout->addWidget(kinds);
    connect(mKinds, &QButtonGroup::idClicked, this, &tSymbolDialog::ShowBank);

    // The range of occurrences that change over.
    auto* range = new QGroupBox(this);
    auto* rangeLayout = new QVBoxLayout(range);
    QString helperName;
    if (index >= 0) {
        // The helper is shown one-based: helper 0 appears as "1"; outside any helper the name
        // stays empty.
        const int helper = editor::HelperAt(editor::HelperStatistics(program), index);
        if (helper >= 0)
            helperName = QString::number(helper + 1);
    }
    mRange[0] = new QRadioButton(Text(TextSymbolOnlyThis), range);
    mRange[1] = new QRadioButton(Text(TextSymbolInHelper) + helperName, range);
    mRange[2] = new QRadioButton(Text(TextSymbolWholeProgram) + QString::number(helpers) + ")", range);
    for (QRadioButton* r : mRange)
        rangeLayout->addWidget(r);
    // "In helper" needs an existing element that was not just dropped, and "Only this" needs an
    // element. "Only this" starts checked for an element unless wholeProgramFirst is set;
    // otherwise "Whole program" is checked.
    mRange[1]->setEnabled(index >= 0 && !isNew);
    mRange[0]->setEnabled(index >= 0);
    mRange[index >= 0 && !wholeProgramFirst ? 0 : 2]->setChecked(true);
    mConfirm = new QCheckBox(Text(TextSymbolConfirmEach), range);
    rangeLayout->addWidget(mConfirm);
    range->setVisible(index >= 0 && !written);
    layout->addWidget(range);

    QDialogButtonBox* buttons = OkCancelButtons(this);
    // The dialog closes only when applying succeeds, so after a warning it stays open for a
    // correction.
    connect(buttons, &QDialogButtonBox::accepted, this, [this, written] {
        if (written ? ApplyWritten() : Apply())
            accept();
    });
    layout->addWidget(buttons);
    // The initial ShowBank checks the current button and sets the type hint. For written
    // non-literal values that hint is then replaced with the written form's hint.
    ShowBank(mBank);
    if (written && !literal)
        mTypeHint->setText(WrittenHint(mWritten.kind));
    if (written) {
        mValue->setFocus();
        mValue->selectAll();
    } else {
        mName->setFocus();
    }
}

void tSymbolDialog::ShowBank(int bank)
{
    mBank = bank;
    // The bank may have no button (the key bank, for example), and then none is checked.
    if (QAbstractButton* b = mKinds->button(bank))
        b->setChecked(true);
    mTypeHint->setText(TypeHint(bank));
    ShowIcons();
}

tElementCode tSymbolDialog::Target() const
{
    // The slot is chosen in this order: a symbol of that name in the chosen bank, then the old
    // code when the bank is unchanged, then a free slot. A result of 0 means no slot is free,
    // which Apply reports.
    const language::tSymbolTable& symbols = mGrid->Edit()->Program().Symbols();
    const QByteArray name = ToCp1250(mName->text().trimmed());
    tElementCode target = language::IsSymbolBank(mBank) || mBank == language::KeyBank ? editor::SymbolNamed(symbols, mBank, name) : 0;
    if (!target && world::BankOf(mOldCode) == mBank)
        target = mOldCode;
    if (!target)
        target = editor::FreeSymbolSlot(symbols, mBank);
    return target;
}

QByteArray tSymbolDialog::ValueText() const
{
    // Corner fields are trimmed and joined with commas, keeping empty places: "1", "", "3", "4"
    // gives "1,,3,4". When all fields are empty, the value is empty.
    if (mCornerCount == 0)
        return ToCp1250(mValue->text());
    QStringList parts;
    bool any = false;
    for (int i = 0; i < mCornerCount; ++i) {
        parts << mCorners[i]->text().trimmed();
        any |= !parts.back().isEmpty();
    }
    return any ? ToCp1250(parts.join(',')) : QByteArray();
}

void tSymbolDialog::ShowIcons()
{
    // Nothing happens while mIcons[0] is null or for written values.
    if (!mIcons[0] || mWritten.kind != editor::tValueForm::None)
        return;
    const language::tSymbolTable& symbols = mGrid->Edit()->Program().Symbols();
    const QByteArray name = ToCp1250(mName->text().trimmed());
    const auto show = [&](int i, tElementCode code, const QByteArray& shownName) {
        // An icon shows only for a positive code that has one, and its caption follows it. An
        // empty name appears in the tool tip as the free-name text.
        const bool shown = code > 0 && world::HasElementIcon(code);
        mIcons[i]->setPixmap(shown ? QPixmap::fromImage(world::ElementIcon(code, shownName)) : QPixmap());
        const QString what = shown ? FromCp1250(shownName.isEmpty() ? ToCp1250(Text(TextSymbolFreeName)) : shownName) : QString();
        const int texts[3] = {TextSymbolOldIcon, TextSymbolNewIcon, TextSymbolExistingIcon};
        mIcons[i]->setToolTip(HintOf(texts[i]) + what);
        mIcons[i]->setVisible(shown);
        if (auto* caption = qobject_cast<QWidget*>(mIcons[i]->property("caption").value<QObject*>()))
            caption->setVisible(shown);
    };
    show(0, mOldCode == language::ElNewSymbol ? 0 : mOldCode,
         mOldCode == language::ElNewSymbol ? QByteArray() : symbols.SymbolName(mOldCode));
    const tElementCode target = Target();
    show(1, target, name);
    const tElementCode existing =
        language::IsSymbolBank(mBank) || mBank == language::KeyBank ? editor::SymbolNamed(symbols, mBank, name) : 0;
    // The third icon shows only a different symbol of the same name, so keeping an element's own
    // name shows no conflict.
    show(2, existing != mOldCode ? existing : 0, name);
}

bool tSymbolDialog::ApplyWritten()
{
    // Only literals get a mark, taken from the chosen bank's type; other forms pass 0.
    const char mark = mWritten.kind != editor::tValueForm::Literal ? 0
                    : language::SymbolTypeOf(mBank) == language::tSymbolType::Real   ? '.'
                    : language::SymbolTypeOf(mBank) == language::tSymbolType::String ? '"'
                                                                                   : '0';
    const QByteArray text = ToCp1250(mValue->text());
    // String text is checked and applied untrimmed, so its spaces count; other forms are trimmed.
    // A non-zero problem is a text number, which is shown in a warning while the dialog stays
    // open.
    if (const int problem = editor::CheckValueText(mWritten.kind, mark, mark == '"' ? text : text.trimmed())) {
        QMessageBox::warning(this, windowTitle(), Text(problem));
        return false;
    }
    // The grid is told only when the change reports a difference; the dialog closes either way.
    if (editor::ApplyValueChange(*mGrid->Edit(), mWritten, mark, mark == '"' ? text : text.trimmed()))
        mGrid->ChangedElsewhere();
    return true;
}

bool tSymbolDialog::Apply()
{
    editor::tProgramEdit& edit = *mGrid->Edit();
    language::tSymbolTable& symbols = edit.Program().Symbols();
    const QByteArray name = ToCp1250(mName->text().trimmed());
    QByteArray value = ValueText();
    const tElementCode target = Target();
    if (!target) {
        QMessageBox::warning(this, windowTitle(), Text(TextSymbolNoFreeSlot));
        return false;
    }
    if (const int problem = editor::CheckSymbolDefinition(target, name, value)) {
        QMessageBox::warning(this, windowTitle(), Text(problem));
        return false;
    }
    const QByteArray existing = symbols.SymbolValue(target);
    // The question comes only when moving to a different symbol that is already defined with
    // another value. Its buttons carry the two values themselves, and an empty value shows as "".
    // Keeping the old value refills the value and corner fields; Cancel or closing the box ends
    // without applying.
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
            const QList<QByteArray> parts = existing.split(',');
            for (int i = 0; i < mCornerCount; ++i)
                mCorners[i]->setText(parts.size() == mCornerCount ? FromCp1250(parts[i]) : QString());
        } else if (question.clickedButton() != takeNew) {
            return false;
        }
    }

    editor::tSymbolChange change;
    change.oldCode = mOldCode;
    change.newCode = target;
    change.index = mIndex;
    // Without an element, or for a fresh drop, only this occurrence changes, whatever radio button
    // is checked.
    change.range = mIndex < 0 || mIsNew || mRange[0]->isChecked() ? editor::tChangeRange::OnlyThis
                 : mRange[1]->isChecked()                         ? editor::tChangeRange::Helper
                                                                  : editor::tChangeRange::WholeProgram;
    change.confirmEach = mConfirm->isChecked();
    change.name = name;
    change.value = value;
    // Each occurrence asked about is first marked as a block. Cancel, or closing the box, answers
    // Cancel.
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
    // Closed then reports the code the element now has.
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
    // Focus goes back to the owner's window and the grid after closing. Closed carries whether OK
    // was taken and mResult, which is still the old code when nothing was applied.
    QDialog::done(result);
    // The keys that follow (Ctrl+S, the arrows) belong to the program again.
    if (QWidget* owner = parentWidget())
        owner->window()->activateWindow();
    mGrid->setFocus(Qt::OtherFocusReason);
    Q_EMIT Closed(result == QDialog::Accepted, mResult);
}

}  // namespace kortie::ui
