// The table window ("Tablica"): the program's table of areas and files as a grid of 200
// numbered rows and one column for each of the six categories. The texts are copied into
// the grid when the window opens and back into the program's table only when it is
// accepted ("&OK"); cancelling leaves the table exactly as it was. Areas can be drawn in
// the area editor, files chosen with a file dialog, file entries started, and sound, music
// and video entries played ("&Graj") and stopped, with their ranges, by the run's players;
// a new WAVE sound recorded; pictures viewed in a small window the table window owns; a
// file edited as plain text; blocks of cells cut, copied and pasted as tab and line text.
// Each typed text is checked against its column's form and a bad one hinted at, never
// refused. A reference chosen with "&Chwyć" or "&Użyj" (a picture's drawn transparently
// when "&Przezroczysty" is down) is left for the caller, which puts it into the program.
#pragma once

#include "language/program.h"
#include "runtime/file_table.h"

#include <optional>
#include <QDialog>
#include <QPointer>
#include <memory>

class QAction;
class QIODevice;
class QLabel;
class QMediaPlayer;
class QTableWidget;

namespace kortie::platform {
class tMidiPlayer;
class tWaveRangePlayer;
class tWaveRecorder;
}

namespace kortie::ui {

class tAreaEditor;

class tTableWindow : public QDialog {
    Q_OBJECT

public:
    // `table` must outlive the window; `projectFolder` resolves and shortens file names.
    tTableWindow(language::tFileTableText& table, QString projectFolder, QWidget* parent = nullptr);
    ~tTableWindow() override;

    // The grid's text of entry `n` (1..200), as edited so far.
    QString CellText(runtime::tTableCategory category, int n) const;
    void SetCellText(runtime::tTableCategory category, int n, const QString& text);
    // Selects one cell; the toolbar acts on it.
    void SelectEntry(runtime::tTableCategory category, int n);
    runtime::tTableCategory SelectedCategory() const;
    int SelectedEntry() const;  // 1..200, 0 when nothing is selected
    // The format hint shown for a column.
    QString ColumnHint(runtime::tTableCategory category) const;
    QString StatusText() const;

    // The area editor over the grid's areas, opened at the selected area; ApplyAreaEditor
    // takes its areas back into the grid (the caller decides, after the editor's answer).
    std::unique_ptr<tAreaEditor> MakeAreaEditor();
    void ApplyAreaEditor(const tAreaEditor& editor);
    // Stores a chosen file in the selected cell: the bare name for a file of the project
    // folder; an area cell is left alone.
    void UseChosenFile(const QString& path);
    // Empties the selected cells.
    void DeleteSelection();
    // Plays the selected WAVE, MIDI or AVI entry (a video in a window of its own); false,
    // with a beep, when its file cannot be played.
    bool PlayEntry();
    void StopPlaying();
    // Whether an entry's sound, music or video is playing.
    bool PlayingEntry() const;

    // Records a new WAVE sound into `path` for the selected WAVE cell (from `source`, PCM of
    // 8000 Hz mono 16-bit, instead of the default input when given); "Zatrzymaj" ends it,
    // saves the file and puts its name into that cell. False, with a message, when there
    // is nothing to record from or no WAVE cell is selected.
    bool StartRecording(const QString& path, QIODevice* source = nullptr);
    bool Recording() const;
    // Shows the selected picture in a small window of its own (a video entry plays); the
    // window, or nullptr with a message when the file cannot be shown.
    QWidget* ViewEntry();
    // Opens the selected entry's file in the plain-text editor, asking first when the entry
    // does not mark it as text.
    void EditEntryFile();
    // The block of selected cells as text: cells apart by tabs, rows by line ends.
    QString SelectionText() const;
    bool CopySelection();
    bool CutSelection();
    // Pastes the clipboard's text with its first cell at the current cell; what would fall
    // outside the table is left out.
    bool PasteClipboard();
    void PasteText(const QString& text);
    // The hint for a cell whose text does not have its column's form; empty when it has.
    QString CellHint(runtime::tTableCategory category, int n) const;
    // "&Przezroczysty": the picture references chosen here are drawn transparently.
    bool Transparent() const;
    void SetTransparent(bool on);
    // The window was opened to edit the program element that makes this reference;
    // "&Użyj" then changes that element.
    void EditReference(const runtime::tTableReference& reference);
    bool EditsReference() const { return mEditing.has_value(); }
    // "&Użyj": the selected entry is the reference wanted; the window is accepted.
    void UseEntry();
    // What "&Użyj" or "&Chwyć" chose (nothing when the window closed otherwise), and
    // whether it was grabbed (to be carried and put down) rather than used.
    std::optional<runtime::tTableReference> ChosenReference() const { return mChosen; }
    bool ChosenByGrab() const { return mGrabbed; }
    // "Po&większ" and "U&mniejsz".
    void ZoomIn();
    void ZoomOut();

    // Cancelling ends a recording in progress first: its file is kept.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

Q_SIGNALS:
    // A grab icon: an element that refers to an entry of the table is wanted in the program.
    void ElementGrabbed(int elementCode, int entry);

private:
    void EditAreas();
    void Browse();
    void Record();
    void RunEntry();
    void WriteBack();
    void Grab(runtime::tTableCategory category, int n);
    void CheckCell(int row, int column);
    void UpdateButtons();
    void FinishRecording();
    int Column(runtime::tTableCategory category) const { return int(category) + 1; }

    language::tFileTableText& mTable;
    QString mProjectFolder;
    QTableWidget* mGrid = nullptr;
    QLabel* mStatus = nullptr;
    std::unique_ptr<platform::tWaveRangePlayer> mWave;
    std::unique_ptr<platform::tMidiPlayer> mMidi;
    std::unique_ptr<platform::tWaveRecorder> mRecorder;
    int mRecordingRow = -1;
    QPointer<QWidget> mVideoWindow;
    QPointer<QMediaPlayer> mVideo;
    QPointer<QWidget> mViewer;
    QAction* mTransparent = nullptr;
    QAction* mUse = nullptr;
    std::vector<std::pair<QAction*, std::vector<runtime::tTableCategory>>> mColumnActions;
    std::optional<runtime::tTableReference> mEditing;
    std::optional<runtime::tTableReference> mChosen;
    bool mGrabbed = false;
};

}  // namespace kortie::ui
