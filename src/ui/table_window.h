// The table window ("Tablica"): the program's table of areas and files as a grid of 200
// numbered rows and one column for each of the six categories. The texts are copied into
// the grid when the window opens and back into the program's table only when it is
// accepted ("&OK"); cancelling leaves the table exactly as it was. Areas can be drawn in
// the area editor, files chosen with a file dialog, file entries started, and sound, music
// and video entries played ("&Graj") and stopped, with their ranges, by the run's players.
#pragma once

#include "language/program.h"
#include "runtime/file_table.h"

#include <QDialog>
#include <QPointer>
#include <memory>

class QLabel;
class QMediaPlayer;
class QTableWidget;

namespace kortie::platform {
class tMidiPlayer;
class tWaveRangePlayer;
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

Q_SIGNALS:
    // A grab icon: an element that refers to an entry of the table is wanted in the program.
    void ElementGrabbed(int elementCode, int entry);

private:
    void EditAreas();
    void Browse();
    void RunEntry();
    void WriteBack();
    int Column(runtime::tTableCategory category) const { return int(category) + 1; }

    language::tFileTableText& mTable;
    QString mProjectFolder;
    QTableWidget* mGrid = nullptr;
    QLabel* mStatus = nullptr;
    std::unique_ptr<platform::tWaveRangePlayer> mWave;
    std::unique_ptr<platform::tMidiPlayer> mMidi;
    QPointer<QWidget> mVideoWindow;
    QPointer<QMediaPlayer> mVideo;
};

}  // namespace kortie::ui
