/*
 * Builds the print dialog and keeps `mSettings` in step with its controls. The look boxes
 * re-render the first-page preview, and the slider sets the scale in steps of 50 % unless
 * fit-to-width derives it from the printer and preview widths. `Open` holds a program printer for
 * one modal session: it renders the preview, sizes the window to it, runs the dialog and drops the
 * printer when the dialog closes. `Print` sends the range through `shell::PrintPages` to a
 * printer, PDF or BMP sink and records the number of pages printed. Hooks can replace the file,
 * printer and message questions.
 */
#include "ui/print_dialog.h"

#include "base/text.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSlider>
#include <QVBoxLayout>

namespace kortie::ui {

namespace {

// The scale is the slider's value times this, in percent.
constexpr int ScaleStep = 50;
// Where the preview stands in the dialog, and the room kept around it.
constexpr QPoint PreviewPlace(16, 136);
// Added below and to the right of the preview picture when `SizeToPreview` sizes the window.
constexpr int PreviewRoom = 50;
// Lower bounds for the window's size in `SizeToPreview`, applied before the screen limits.
constexpr int MinimumWidth = 610;
constexpr int MinimumHeight = 300;

}  // namespace

// The printer is made in Qt's screen-resolution mode; its width is what `ApplyFitToWidth` compares
// with the preview's width.
tPrintDialog::tPrintDialog(QWidget* parent)
    : QDialog(parent), mPrinter(std::make_unique<QPrinter>(QPrinter::ScreenResolution))
{
    setWindowTitle(Text(TextPrintTitle));
    setObjectName(QStringLiteral("printDialog"));

    auto* scaleBox = new QVBoxLayout;
    mSizeCaption = new QLabel(Text(TextPrintSize), this);
    mSlider = new QSlider(Qt::Vertical, this);
    mSlider->setObjectName(QStringLiteral("printScale"));
    // Slider values 1..10 stand for 50..500 %. The initial value is the stored scale divided by
    // 50, so a scale of 100 gives position 2.
    mSlider->setRange(1, 10);
    mSlider->setValue(mSettings.scale / ScaleStep);
    mSlider->setInvertedAppearance(true);
    mSlider->setFixedHeight(90);
    mScaleLabel = new QLabel(this);
    mSizeLabel = new QLabel(this);
    mSizeLabel->setObjectName(QStringLiteral("printSize"));
    scaleBox->addWidget(mSizeCaption);
    scaleBox->addWidget(mSlider, 0, Qt::AlignHCenter);
    scaleBox->addWidget(mScaleLabel);
    scaleBox->addWidget(mSizeLabel);
    scaleBox->addStretch();

    auto* checks = new QVBoxLayout;
    // Used only while the constructor runs, since it captures the local `checks` layout by
    // reference.
    const auto check = [&](int text, bool on) {
        auto* box = new QCheckBox(Text(text), this);
        box->setChecked(on);
        checks->addWidget(box);
        return box;
    };
    mFrame = check(TextPrintFrame, mSettings.look.frame);
    mNoOrange = check(TextPrintNoOrange, mSettings.look.noOrange);
    mNoBlack = check(TextPrintNoBlack, mSettings.look.noBlack);
    mNoEmpty = check(TextPrintNoEmpty, mSettings.look.noEmpty);
    mPageNumbers = check(TextPrintPageNumbers, mSettings.pageNumbers);
    mFitToWidth = check(TextPrintFitWidth, mSettings.fitToWidth);
    checks->addStretch();

    auto* destination = new QGroupBox(Text(TextPrintDestination), this);
    auto* destinations = new QVBoxLayout(destination);
    mToPrinter = new QRadioButton(Text(TextPrintToPrinter), destination);
    mToFiles = new QRadioButton(Text(TextPrintToFiles), destination);
    mToPdf = new QRadioButton(Text(TextPrintToPdf), destination);
    // Each new dialog starts with the printer as its destination. The choice then lasts as long as
    // the dialog does.
    mToPrinter->setChecked(true);
    destinations->addWidget(mToPrinter);
    destinations->addWidget(mToFiles);
    destinations->addWidget(mToPdf);

    auto* buttons = new QVBoxLayout;
    auto* setup = new QPushButton(Text(TextPrintSetup), this);
    auto* print = new QPushButton(Text(TextPrintButton), this);
    auto* cancel = new QPushButton(Text(TextPrintCancel), this);
    print->setObjectName(QStringLiteral("printButton"));
    print->setDefault(true);
    buttons->addWidget(setup);
    buttons->addWidget(print);
    buttons->addWidget(cancel);
    buttons->addStretch();

    auto* top = new QHBoxLayout;
    top->addLayout(scaleBox);
    top->addSpacing(12);
    top->addLayout(checks);
    top->addSpacing(12);
    top->addWidget(destination, 0, Qt::AlignTop);
    top->addStretch();
    top->addLayout(buttons);

    // Made without a parent. `setWidget` gives the scroll area ownership of it.
    mPreviewLabel = new QLabel;
    mPreviewLabel->setObjectName(QStringLiteral("printPreview"));
    mPreviewArea = new QScrollArea(this);
    mPreviewArea->setWidget(mPreviewLabel);
    mPreviewArea->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    mPreviewArea->setBackgroundRole(QPalette::Dark);

    auto* all = new QVBoxLayout(this);
    all->setContentsMargins(PreviewPlace.x(), 12, PreviewPlace.x(), 12);
    all->addLayout(top);
    all->addWidget(mPreviewArea, 1);

    // A change to any of the four look boxes rebuilds the whole look from all four. The preview is
    // then re-rendered, because the look changes the picture, and the fit scale is recomputed,
    // because the preview's width may have changed.
    for (QCheckBox* box : {mFrame, mNoOrange, mNoBlack, mNoEmpty}) {
        connect(box, &QCheckBox::toggled, this, [this] {
            mSettings.look = {mFrame->isChecked(), mNoOrange->isChecked(), mNoBlack->isChecked(), mNoEmpty->isChecked()};
            RenderPreview();
            ApplyFitToWidth();
        });
    }
    // Page numbers affect only the printout, so the preview is left as it is.
    connect(mPageNumbers, &QCheckBox::toggled, this, [this](bool on) { mSettings.pageNumbers = on; });
    connect(mFitToWidth, &QCheckBox::toggled, this, [this](bool on) {
        mSettings.fitToWidth = on;
        ApplyFitToWidth();
    });
    // While fit-to-width is on, the scale belongs to `ApplyFitToWidth`, so slider moves only
    // refresh the labels.
    connect(mSlider, &QSlider::valueChanged, this, [this](int value) {
        if (!mSettings.fitToWidth)
            mSettings.scale = value * ScaleStep;
        UpdateScaleLabels();
    });
    connect(setup, &QPushButton::clicked, this, &tPrintDialog::Setup);
    connect(print, &QPushButton::clicked, this, &tPrintDialog::Print);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

tPrintDialog::~tPrintDialog() = default;

// Files is tested first, then PDF; with neither checked the destination is the printer.
tPrintDialog::tDestination tPrintDialog::Destination() const
{
    return mToFiles->isChecked() ? tDestination::Files : mToPdf->isChecked() ? tDestination::Pdf : tDestination::Printer;
}

void tPrintDialog::SetDestination(tDestination destination)
{
    (destination == tDestination::Files ? mToFiles : destination == tDestination::Pdf ? mToPdf : mToPrinter)
        ->setChecked(true);
}

int tPrintDialog::Open(const shell::tPrintSource& source, shell::tPrintRange range, const QString& documentBase)
{
    // The proposed PDF name survives between openings unless a new base is given. For example, a
    // base of "docs/prog" gives "docs/prog.pdf", and an empty base with no earlier name gives
    // "program.pdf".
    if (mLastPdf.isEmpty() || !documentBase.isEmpty())
        mLastPdf = (documentBase.isEmpty() ? QStringLiteral("program") : documentBase) + QStringLiteral(".pdf");
    mProgram = std::make_unique<shell::tProgramPrinter>(source);
    mRange = range;
    // Reset here so that closing without printing returns 0.
    mPrinted = 0;
    RenderPreview();
    ApplyFitToWidth();
    SizeToPreview();
    // Blocks until `Print` accepts or Cancel rejects. `mProgram` is valid only during this call.
    exec();
    // The program may change once the dialog is gone; nothing of it is kept.
    mProgram.reset();
    return mPrinted;
}

void tPrintDialog::RenderPreview()
{
    // Outside `Open` there is no program, so the preview and its labels are not touched.
    if (!mProgram)
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Only the first page of the range is rendered, using the current page height limit and look.
    mPreview = mProgram->RenderPage(mRange, mRange.first, mSettings.pageHeightLimit, mSettings.look).picture;
    QGuiApplication::restoreOverrideCursor();
    mPreviewLabel->setPixmap(QPixmap::fromImage(mPreview));
    mPreviewLabel->resize(mPreview.size());
    UpdateScaleLabels();
}

void tPrintDialog::ApplyFitToWidth()
{
    const bool fit = mSettings.fitToWidth;
    // For example, if the printer is wider than the preview, the scale comes from
    // `shell::FitToWidthScale` rather than the slider, and the slider is disabled.
    if (fit)
        mSettings.scale = shell::FitToWidthScale(mPrinter->width(), mPreview.width());
    else
        mSettings.scale = mSlider->value() * ScaleStep;
    mSlider->setEnabled(!fit);
    // Greys the scale labels while they show a value the user cannot change.
    const QString colour = fit ? QStringLiteral("color: rgb(128, 128, 128)") : QStringLiteral("color: black");
    for (QLabel* label : {mSizeCaption, mScaleLabel, mSizeLabel})
        label->setStyleSheet(colour);
    UpdateScaleLabels();
}

void tPrintDialog::UpdateScaleLabels()
{
    mScaleLabel->setText(QStringLiteral("%1 %").arg(mSettings.scale));
    mSizeLabel->setText(QStringLiteral("%1x%2")
                            .arg(shell::ScaledLength(mPreview.width(), mSettings.scale))
                            .arg(shell::ScaledLength(mPreview.height(), mSettings.scale)));
}

void tPrintDialog::SizeToPreview()
{
    // Uses the parent's screen when there is one, and the dialog's own screen otherwise.
    const QRect screen = (parentWidget() && parentWidget()->screen() ? parentWidget()->screen() : this->screen())
                             ->availableGeometry();
    const QPoint at = parentWidget() ? parentWidget()->geometry().topLeft() : screen.topLeft();
    // The preview begins at 136 at least, or lower when the controls above it need more height.
    const int previewTop = std::max(PreviewPlace.y(), sizeHint().height() - mPreviewArea->sizeHint().height());
    // Example: a preview 700 wide asks for max(610, 16+700+50) = 766. If the screen's right edge
    // is 1919 and the parent starts at x 1400, the width is min(499, 766) = 499, and the minimum
    // size hint can still raise it.
    const int width = std::min(screen.right() - at.x() - 20,
                               std::max(MinimumWidth, PreviewPlace.x() + mPreview.width() + PreviewRoom));
    const int height = std::min(screen.bottom() - at.y() - 50,
                                std::max(MinimumHeight, previewTop + mPreview.height() + PreviewRoom));
    resize(std::max(width, minimumSizeHint().width()), std::max(height, minimumSizeHint().height()));
}

void tPrintDialog::Setup()
{
    // The page setup dialog serves system printers only; for the PDF printer (all there is
    // on a machine without printers) the print dialog chooses the printer and its page.
    std::unique_ptr<QDialog> dialog;
    // A printer in the native format gets the page setup dialog; the PDF printer gets the full
    // print dialog.
    if (mPrinter->outputFormat() == QPrinter::NativeFormat)
        dialog = std::make_unique<QPageSetupDialog>(mPrinter.get(), this);
    else
        dialog = std::make_unique<QPrintDialog>(mPrinter.get(), this);
    // A new printer or page can change the printable width, so the fit scale is computed again.
    if (dialog->exec() == QDialog::Accepted)
        ApplyFitToWidth();
}

QString tPrintDialog::AskFile(const QString& title, const QString& proposal, const QString& filter)
{
    // When a test has set an asker, no file dialog is shown.
    if (mAskFile)
        return mAskFile(title, proposal, filter);
    QFileDialog dialog(this, title, QFileInfo(proposal).path(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    // The default suffix follows the filter, so a name typed without an extension still gets
    // ".pdf" or ".bmp".
    dialog.setDefaultSuffix(filter.contains(QStringLiteral("*.pdf")) ? QStringLiteral("pdf") : QStringLiteral("bmp"));
    dialog.selectFile(QFileInfo(proposal).fileName());
    // Returns an empty name for a cancelled dialog or one with nothing selected.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

void tPrintDialog::Print()
{
    if (!mProgram)
        return;
    shell::tPrintResult result;
    switch (Destination()) {
    case tDestination::Printer: {
        // A cancelled printer question returns early and leaves the dialog open, with `mPrinted`
        // unchanged.
        const bool go = mAskPrinter ? mAskPrinter(*mPrinter) : [this] {
            QPrintDialog dialog(mPrinter.get(), this);
            return dialog.exec() == QDialog::Accepted;
        }();
        if (!go)
            return;
        shell::tPagedDeviceSink sink(*mPrinter);
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        result = shell::PrintPages(*mProgram, mRange, mSettings, sink);
        QGuiApplication::restoreOverrideCursor();
        break;
    }
    case tDestination::Pdf: {
        const QString path = AskFile(Text(TextPrintPdfTitle), mLastPdf, Text(TextPrintPdfFilter));
        if (path.isEmpty())
            return;
        // The chosen path is kept as the next proposal even if writing to it fails.
        mLastPdf = path;
        shell::tPdfFileSink sink(path);
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        result = shell::PrintPages(*mProgram, mRange, mSettings, sink);
        QGuiApplication::restoreOverrideCursor();
        break;
    }
    case tDestination::Files: {
        // The BMP sink asks for a file once for each page. Its proposal and page number go into
        // the question.
        shell::tBmpFilesSink sink([this](const QString& proposal, int number) {
            return AskFile(Text(TextPrintFileTitle).arg(number), proposal, Text(TextPrintFileFilter));
        });
        result = shell::PrintPages(*mProgram, mRange, mSettings, sink);
        break;
    }
    }
    // The page count is recorded even when the printout failed part way; the error is shown and
    // the dialog still closes.
    mPrinted = result.pages;
    if (!result.error.isEmpty()) {
        if (mTell)
            mTell(result.error);
        else
            QMessageBox::warning(this, Text(TextPrintTitle), result.error);
    }
    // Ends the `exec` in `Open`, which then returns `mPrinted`.
    accept();
}

}  // namespace kortie::ui
