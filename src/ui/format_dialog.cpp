/*
 * Sets up the format dialog's controls and reads them back as a tFormatDialogState, which the run
 * time's builder turns into a format string. Every control, and the choice of page, calls
 * UpdatePreview, so the label always shows what Format() would return now. State() reads the
 * widgets each time it is called; the dialog keeps no copy of the state. Text the user types is
 * converted to code page 1250 bytes, and the preview converts it back for display.
 */
#include "ui/format_dialog.h"

#include "base/cp1250.h"
#include "base/text.h"
#include "ui/dialog_buttons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kortie::ui {

tFormatDialog::tFormatDialog(QWidget* parent)
    : QDialog(parent), mPages(new QTabWidget(this)), mIntegerDigits(new QSpinBox(this)),
      mThousands(new QCheckBox(Text(TextThousands), this)), mDecimalPart(new QCheckBox(Text(TextDecimalPart), this)),
      mDecimals(new QSpinBox(this)), mTrailingZeros(new QCheckBox(Text(TextTrailingZeros), this)),
      mThousandths(new QCheckBox(Text(TextThousandths), this)), mExponent(new QCheckBox(Text(TextExponent), this)),
      mExponentSign(new QCheckBox(Text(TextSign), this)), mExponentDigits(new QSpinBox(this)),
      mPreset(new QComboBox(this)), mUnit(new QComboBox(this)), mDate(new QCheckBox(Text(TextDate), this)),
      mDatePattern(new QLineEdit(this)), mSeparator(new QLineEdit(this)), mTime(new QCheckBox(Text(TextTime), this)),
      mTimePattern(new QLineEdit(this)), mPreview(new QLabel(this))
{
    setWindowTitle(Text(TextFormatTitle));
    // A default state supplies the starting values for the spin boxes and the date and time
    // fields, so the dialog opens on the same numbers as a fresh state.
    const runtime::tFormatDialogState defaults;

    auto* alignment = new QHBoxLayout;
    const int alignmentTexts[] = {TextLeft, TextCentre, TextRight};
    // The button order Left, Centre, Right must match State(), which maps index 1 to Centre, 2 to
    // Right and anything else to Left.
    for (size_t i = 0; i < mAlignment.size(); ++i) {
        mAlignment[i] = new QRadioButton(Text(alignmentTexts[i]), this);
        alignment->addWidget(mAlignment[i]);
        connect(mAlignment[i], &QRadioButton::toggled, this, &tFormatDialog::UpdatePreview);
    }
    // The radio buttons share a parent, so they are exclusive, and checking the first means one is
    // always checked from the start.
    mAlignment[0]->setChecked(true);

    // The tab order is what State() casts to tFormatPage: 0 text, 1 number, 2 date and time, 3
    // items.
    mPages->addTab(new QWidget(mPages), Text(TextTextPage));
    auto* number = new QWidget(mPages);
    auto* numberForm = new QFormLayout(number);
    mIntegerDigits->setRange(0, 20);
    mIntegerDigits->setValue(defaults.integerDigits);
    numberForm->addRow(Text(TextIntegerDigits), mIntegerDigits);
    numberForm->addRow(mThousands);
    mDecimals->setRange(0, 20);
    mDecimals->setValue(defaults.decimals);
    numberForm->addRow(mDecimalPart, mDecimals);
    numberForm->addRow(mTrailingZeros);
    numberForm->addRow(mThousandths);
    mExponentDigits->setRange(1, 9);
    mExponentDigits->setValue(defaults.exponentDigits);
    numberForm->addRow(mExponent, mExponentDigits);
    numberForm->addRow(mExponentSign);
    // The blank first item means "no preset". State() then passes an empty numberPattern; the
    // presets are Latin-1 in both directions.
    mPreset->addItem(QString());
    for (const QByteArray& preset : runtime::NumberPatternPresets())
        mPreset->addItem(QString::fromLatin1(preset));
    numberForm->addRow(Text(TextPattern), mPreset);
    mPages->addTab(number, Text(TextNumberPage));

    auto* dateTime = new QWidget(mPages);
    auto* dateForm = new QFormLayout(dateTime);
    // The units come from one '|'-separated text, and an item's index is read back as the
    // tDateTimeUnit.
    mUnit->addItems(Text(TextUnits).split(QLatin1Char('|')));
    dateForm->addRow(Text(TextValueType), mUnit);
    mDate->setChecked(defaults.date);
    mDatePattern->setText(QString::fromLatin1(defaults.datePattern));
    dateForm->addRow(mDate, mDatePattern);
    mSeparator->setText(QString::fromLatin1(defaults.separator));
    // The separator row has no label of its own and sits between the date and time rows.
    dateForm->addRow(QString(), mSeparator);
    mTime->setChecked(defaults.time);
    mTimePattern->setText(QString::fromLatin1(defaults.timePattern));
    dateForm->addRow(mTime, mTimePattern);
    mPages->addTab(dateTime, Text(TextDateTimePage));
    mPages->addTab(new QWidget(mPages), Text(TextItemsPage));

    for (QCheckBox* box : {mThousands, mDecimalPart, mTrailingZeros, mThousandths, mExponent, mExponentSign, mDate, mTime})
        connect(box, &QCheckBox::toggled, this, &tFormatDialog::UpdatePreview);
    for (QSpinBox* box : {mIntegerDigits, mDecimals, mExponentDigits})
        connect(box, &QSpinBox::valueChanged, this, &tFormatDialog::UpdatePreview);
    for (QLineEdit* edit : {mDatePattern, mSeparator, mTimePattern})
        connect(edit, &QLineEdit::textChanged, this, &tFormatDialog::UpdatePreview);
    connect(mPreset, &QComboBox::currentIndexChanged, this, &tFormatDialog::UpdatePreview);
    connect(mUnit, &QComboBox::currentIndexChanged, this, &tFormatDialog::UpdatePreview);
    // The page is part of the state, so switching tabs can change the format.
    connect(mPages, &QTabWidget::currentChanged, this, &tFormatDialog::UpdatePreview);

    QDialogButtonBox* buttons = OkCancelButtons(this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(alignment);
    layout->addWidget(mPages);
    layout->addWidget(mPreview);
    layout->addWidget(buttons);
    // This call fills the preview before the dialog is first shown, when no signal has fired yet.
    UpdatePreview();
}

runtime::tFormatDialogState tFormatDialog::State() const
{
    runtime::tFormatDialogState s;
    s.alignment = mAlignment[1]->isChecked()   ? runtime::tAlignment::Centre
                  : mAlignment[2]->isChecked() ? runtime::tAlignment::Right
                                               : runtime::tAlignment::Left;
    s.page = runtime::tFormatPage(mPages->currentIndex());
    s.integerDigits = mIntegerDigits->value();
    s.thousands = mThousands->isChecked();
    s.decimalPart = mDecimalPart->isChecked();
    s.decimals = mDecimals->value();
    s.trailingZeros = mTrailingZeros->isChecked();
    s.thousandths = mThousandths->isChecked();
    s.exponent = mExponent->isChecked();
    s.exponentSign = mExponentSign->isChecked();
    s.exponentDigits = mExponentDigits->value();
    s.numberPattern = mPreset->currentText().toLatin1();
    // currentIndex is -1 when nothing is selected, and std::max turns that into the first unit.
    s.unit = runtime::tDateTimeUnit(std::max(0, mUnit->currentIndex()));
    s.date = mDate->isChecked();
    // Patterns are stored as code page 1250 bytes; a character that page lacks depends on
    // ToCp1250.
    s.datePattern = ToCp1250(mDatePattern->text());
    s.separator = ToCp1250(mSeparator->text());
    s.time = mTime->isChecked();
    s.timePattern = ToCp1250(mTimePattern->text());
    return s;
}

void tFormatDialog::UpdatePreview()
{
    // The quotes mark where the string begins and ends, so an empty format or spaces at its ends
    // stay visible.
    mPreview->setText(QStringLiteral("\"%1\"").arg(FromCp1250(Format())));
}

}  // namespace kortie::ui
