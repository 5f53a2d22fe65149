// The format dialog ("Format"): alignment, and on four pages what a written value is
// (text, a number with its pattern, a date and time, items). The format string is built
// from the choices by the run time's own builder, and shown as it grows.
#pragma once

#include "runtime/output_format.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace kortie::ui {

class tFormatDialog : public QDialog {
    Q_OBJECT

public:
    explicit tFormatDialog(QWidget* parent = nullptr);

    // What the dialog's choices are now, and the format string they make.
    runtime::tFormatDialogState State() const;
    QByteArray Format() const { return runtime::BuildFormat(State()); }

private:
    std::array<QRadioButton*, 3> mAlignment{};
    QTabWidget* mPages;
    QSpinBox* mIntegerDigits;
    QCheckBox* mThousands;
    QCheckBox* mDecimalPart;
    QSpinBox* mDecimals;
    QCheckBox* mTrailingZeros;
    QCheckBox* mThousandths;
    QCheckBox* mExponent;
    QCheckBox* mExponentSign;
    QSpinBox* mExponentDigits;
    QComboBox* mPreset;
    QComboBox* mUnit;
    QCheckBox* mDate;
    QLineEdit* mDatePattern;
    QLineEdit* mSeparator;
    QCheckBox* mTime;
    QLineEdit* mTimePattern;
    QLabel* mPreview;

    void UpdatePreview();
};

}  // namespace kortie::ui
