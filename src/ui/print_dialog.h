// The print dialog "Druk": scale, look, page numbers and destination of a printout, with
// a preview of its first page. One dialog lives as long as the main window, so its
// choices last the session; they are never stored. Printing goes through
// shell::PrintPages, as kortie-cli's does: to a printer (the system's print dialog, which
// also offers a PDF file), to one PDF file, or to BMP files, one a page. The dialog never
// changes the program or its selected block: what it prints is the range it was given.
#pragma once

#include "shell/program_print.h"

#include <QDialog>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QPrinter;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSlider;

namespace kortie::ui {

class tPrintDialog : public QDialog {
    Q_OBJECT

public:
    enum class tDestination { Printer, Files, Pdf };

    explicit tPrintDialog(QWidget* parent);
    ~tPrintDialog() override;

    // Shows the dialog modally for `range` of the program `source` describes; the number
    // of pages printed (0 when closed without printing or when nothing was printed).
    // `documentBase` (folder and base name, or empty) names the first PDF proposed.
    int Open(const shell::tPrintSource& source, shell::tPrintRange range, const QString& documentBase = {});

    shell::tPrintSettings& Settings() { return mSettings; }
    tDestination Destination() const;
    void SetDestination(tDestination destination);
    QPrinter& Printer() { return *mPrinter; }
    // The preview of the first page as shown.
    QImage PreviewPicture() const { return mPreview; }

    // Asks for a file to write (title, proposal, filter); empty for cancel. Tests answer it
    // themselves; by default a file dialog owned by this dialog asks.
    using tAskFile = std::function<QString(const QString& title, const QString& proposal, const QString& filter)>;
    void SetFileAsker(tAskFile ask) { mAskFile = std::move(ask); }
    // Shows a message (the failure of a printout); by default a message box.
    using tTell = std::function<void(const QString& text)>;
    void SetTeller(tTell tell) { mTell = std::move(tell); }
    // The system's print dialog before printing to a printer; false when cancelled.
    using tAskPrinter = std::function<bool(QPrinter& printer)>;
    void SetPrinterAsker(tAskPrinter ask) { mAskPrinter = std::move(ask); }

private:
    void RenderPreview();
    void ApplyFitToWidth();
    void UpdateScaleLabels();
    void SizeToPreview();
    void Setup();
    void Print();
    QString AskFile(const QString& title, const QString& proposal, const QString& filter);

    shell::tPrintSettings mSettings;
    std::unique_ptr<QPrinter> mPrinter;
    std::unique_ptr<shell::tProgramPrinter> mProgram;
    shell::tPrintRange mRange;
    QImage mPreview;
    QString mLastPdf;
    int mPrinted = 0;
    tAskFile mAskFile;
    tTell mTell;
    tAskPrinter mAskPrinter;

    QSlider* mSlider = nullptr;
    QLabel* mSizeCaption = nullptr;
    QLabel* mScaleLabel = nullptr;
    QLabel* mSizeLabel = nullptr;
    QCheckBox* mFrame = nullptr;
    QCheckBox* mNoOrange = nullptr;
    QCheckBox* mNoBlack = nullptr;
    QCheckBox* mNoEmpty = nullptr;
    QCheckBox* mPageNumbers = nullptr;
    QCheckBox* mFitToWidth = nullptr;
    QRadioButton* mToPrinter = nullptr;
    QRadioButton* mToFiles = nullptr;
    QRadioButton* mToPdf = nullptr;
    QScrollArea* mPreviewArea = nullptr;
    QLabel* mPreviewLabel = nullptr;
};

}  // namespace kortie::ui
