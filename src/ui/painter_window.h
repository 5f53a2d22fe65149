// The item painter window: one bank of items at a time, drawn with the tool engine. It
// holds the bank's file name (empty for a new bank), whether its content came from the
// host or from another file than its name, and the modified flag; every change of bank
// (new, open, another number, closing) asks first when the bank is modified, and a save
// that fails keeps the flag, the title and the host's banks as they were.
#pragma once

#include "painter/animation_plan.h"
#include "painter/paint_engine.h"
#include "world/item_bank.h"

#include <QDialog>
#include <QMessageBox>
#include <functional>
#include <optional>

class QAction;
class QActionGroup;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QScrollArea;
class QSlider;
class QStackedWidget;
class QToolButton;

namespace kortie::ui {

class tAnimatorWindow;
class tPaintCanvas;
class tPaintThumbnail;

// What the host does around bank files (the `TPaintDlg` hooks and events).
struct tPainterHooks {
    // Called before a bank file is opened: may replace the name of the file to read, or
    // supply the bank's content instead of any file.
    std::function<std::optional<world::tItemBank>(QString& fileName)> bankFastLoad;
    std::function<void(const QString& fileName)> bankLoaded;
    std::function<void(const QString& fileName, const world::tItemBank& bank)> bankSaved;
    std::function<void(const QString& fileName)> bitmapLoaded;
};

// The drawing state kept between openings of the painter.
struct tPainterState {
    painter::tTool tool = painter::tTool::Pixels;
    int foreground = 15;
    int background = 0;
    int lineWidth = 0;
    int density = 12;
    bool itemFrame = false;
    int zoom = 1;
    QPoint scroll;
    QFont font{QStringLiteral("Arial"), 10};
};

class tPainterWindow : public QDialog {
    Q_OBJECT

public:
    explicit tPainterWindow(tPainterHooks hooks, QWidget* parent = nullptr);
    ~tPainterWindow() override;

    // Opens a bank file (through the host's hook); false when the user cancelled the
    // palette question (the previous bank stays).
    bool OpenBank(const QString& fileName);
    // Takes a bank picture from the host (matched to the palette) as an internal bank.
    void OpenPicture(const gfx::tIndexedPicture& picture, const painter::tTransparency& transparency,
                     const QString& fileName);
    // Imports a BMP file as the picture; false with a message when it cannot be read.
    bool ImportBitmap(const QString& fileName);
    // 800 % on the item (0..149) with the item frame and the freehand tool; -1 shows the
    // whole bank at 100 % with the items tool.
    void GoToItem(int index);
    void GoToBank(int number);
    // Saves under the current name (asking for one when there is none); false when nothing
    // was written.
    bool Save();
    bool SaveAs();
    void NewBank();

    void SetState(const tPainterState& state, bool withView);
    tPainterState State() const;
    void SetTitleName(const QString& name);
    void SetUseButton(bool shown);
    void SetBeginnerMode(bool on);
    // The folder and name prefix of the default bank files (program folder + "KORTIE").
    void SetDefaultBanks(const QString& prefix) { mDefaultBanks = prefix; }
    // The real-size view's place on the screen, kept while the painter is hidden.
    QRect ThumbnailRect() const;
    void SetThumbnailRect(const QRect& rect) { mThumbnailRect = rect; }
    tPaintThumbnail* Thumbnail() const { return mThumbnail; }

    const QString& FileName() const { return mFileName; }
    bool Modified() const { return mEngine.Modified(); }
    bool Used() const { return mUsed; }
    painter::tPaintEngine& Engine() { return mEngine; }
    tPaintCanvas* Canvas() const { return mCanvas; }
    int Zoom() const;
    void SetZoom(int zoom);

    // Replaces the message boxes and file dialogs (tests): the answer to a question, the
    // file chosen (empty: cancelled).
    using tAsk = std::function<QMessageBox::StandardButton(const QString& title, const QString& text,
                                                           QMessageBox::StandardButtons buttons)>;
    using tChooseFile = std::function<QString(const QString& title, const QString& start, bool save)>;
    void SetAsk(tAsk ask) { mAsk = std::move(ask); }
    void SetChooseFile(tChooseFile choose) { mChooseFile = std::move(choose); }

    // Asks the save question when the bank is modified; false when the user cancelled or
    // the save failed.
    bool AskSave();

    // The animator over this painter (opened by its button and menu item): with a
    // description it shows it, without one it asks for a run of pictures first. With the
    // host's use switched on, its "Użyj" closes the painter and keeps the description.
    void OpenAnimator(const std::optional<painter::tAnimationPlan>& plan = std::nullopt);
    tAnimatorWindow* Animator() const { return mAnimator; }
    void SetAnimationUse(bool on)
    {
        mAnimationUse = on;
        mUsedAnimation.reset();
    }
    const std::optional<painter::tAnimationPlan>& UsedAnimation() const { return mUsedAnimation; }
    // The animator's place on the screen, kept between its openings.
    std::optional<QPoint> AnimatorPosition() const { return mAnimatorPosition; }
    void SetAnimatorPosition(std::optional<QPoint> at) { mAnimatorPosition = at; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    void BuildMenus(QMenuBar* bar);
    QWidget* BuildToolColumn();
    QWidget* BuildBottomBar();
    void ChooseTool(painter::tTool tool);
    void ShowToolState();
    void UpdateTitle();
    void UpdateBankNumber();
    void UpdateColours();
    void UpdateStatus();
    void PointerAt(QPoint at);
    void HandleRequest(const painter::tRequest& request, QPoint global);
    void CentreOn(const QRect& pictureArea);
    void AfterChange();
    void OpenFile();
    void ExportBitmap();
    bool WriteBank(const QString& fileName);
    void CutSelection(bool cut);
    void PasteSelection();
    void SelectionMenu(QPoint global, QPoint at);
    void ItemMenu(QPoint global, int item);
    void EditText(QPoint at, bool replace);
    QMessageBox::StandardButton Ask(QMessageBox::Icon icon, const QString& title, const QString& text,
                                    QMessageBox::StandardButtons buttons);
    QString ChooseFile(const QString& title, const QString& start, const QString& filter, bool save);
    QString DisplayName() const;

    tPainterHooks mHooks;
    painter::tPaintEngine mEngine;
    tPaintCanvas* mCanvas = nullptr;
    QScrollArea* mScroll = nullptr;
    tPaintThumbnail* mThumbnail = nullptr;
    QRect mThumbnailRect{20, 20, 120, 60};
    QString mFileName;
    QString mContentFrom;  // the file the content was read from when not mFileName
    QString mTitleName;
    QString mDefaultBanks;
    bool mInternal = false;
    bool mMissing = false;
    bool mUsed = false;
    bool mClosing = false;
    bool mAnimationUse = false;
    std::optional<painter::tAnimationPlan> mUsedAnimation;
    std::optional<QPoint> mAnimatorPosition;
    tAnimatorWindow* mAnimator = nullptr;
    QPoint mPointer{-1, -1};
    tAsk mAsk;
    tChooseFile mChooseFile;

    QActionGroup* mToolGroup = nullptr;
    std::array<QAction*, painter::ToolCount> mToolActions{};
    std::array<QAction*, 5> mZoomActions{};
    QAction* mUndo = nullptr;
    QAction* mGridAction = nullptr;
    QAction* mSmooth = nullptr;
    QAction* mAnimatorAction = nullptr;
    QToolButton* mFrameButton = nullptr;
    QToolButton* mAnimatorButton = nullptr;
    std::array<QToolButton*, 5> mGroupButtons{};
    QStackedWidget* mOptions = nullptr;
    QSlider* mWidth = nullptr;
    QSlider* mDensity = nullptr;
    QToolButton* mOpaque = nullptr;
    QToolButton* mTransparent = nullptr;
    QWidget* mPaletteBar = nullptr;
    QWidget* mForegroundBox = nullptr;
    QWidget* mBackgroundBox = nullptr;
    QLineEdit* mBankNumber = nullptr;
    QLabel* mItemNumber = nullptr;
    QLabel* mPosition = nullptr;
    QLabel* mSize = nullptr;
    QLabel* mToolName = nullptr;
    QLabel* mStatus = nullptr;
    QPushButton* mUseButton = nullptr;
};

}  // namespace kortie::ui
