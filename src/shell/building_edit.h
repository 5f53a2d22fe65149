// What the mouse does to the building scene: picking an item (or the wizard) up from a
// field, carrying it, dropping it on a field or elsewhere, cancelling, deleting, and
// placing the current item. At most one thing is held at a time. A moved item leaves its
// field at once and is written back on every way of giving up except a drop on the right
// of or below the picture, which deletes it; the wizard is never lost, only moved.
#pragma once

#include "base/text_ids.h"
#include "shell/scene_document.h"
#include "world/element_code.h"

#include <QPoint>
#include <QString>
#include <functional>
#include <optional>

namespace kortie::shell {

enum class tMouseButton { Left, Right };

// What a drop outside the scene's fields lands on.
enum class tDropTarget {
    Field,         // a field of the picture
    Discard,       // right of or below the picture, or anything without a meaning
    DrawButton,    // the painter opens on the held item; the item goes back
    ChooseButton,  // the item picker opens at the held item's bank
    HelpButton,    // the help for items; the item goes back
};

// What the held thing is.
enum class tHeldKind { None, Item, Wizard };

struct tHeld {
    tHeldKind kind = tHeldKind::None;
    world::tElementCode code = world::ClearedCode;
    tMouseButton button = tMouseButton::Left;
    bool copy = false;               // the origin field keeps its item
    std::optional<QPoint> origin;    // field it came from; none for a chosen item
};

// What a press did, for the page to react to (cursor, picker, painter, help).
enum class tPressOutcome {
    Nothing,
    Picked,        // something is held now
    Placed,        // the current item was put on an empty field
    Dropped,       // the held thing was put down on a field
    Discarded,     // the held thing was given up (a moved item is deleted)
    Cancelled,     // the held thing went back where it came from
    OpenPainter,   // the held item went back; open the painter at LastButtonCode()
    OpenPicker,    // the held item went back; open the picker at LastButtonCode()'s bank
    ShowHelp,      // the held item went back; show the help for items
};

class tBuildingEdit {
public:
    explicit tBuildingEdit(tSceneDocument& document);

    tSceneDocument& Document() { return mDocument; }

    // The item last chosen in the picker, shown on the wide button; −1 for none.
    world::tElementCode CurrentItem() const { return mCurrent; }
    void SetCurrentItem(world::tElementCode code);

    const tHeld& Held() const { return mHeld; }
    bool Holding() const { return mHeld.kind != tHeldKind::None; }
    // The code a painter or help request is about (the last thing dropped on a button).
    world::tElementCode LastButtonCode() const { return mLastButtonCode; }

    // The field under a scene pixel, or none outside 0..584 × 0..289.
    static std::optional<QPoint> FieldAt(QPoint scenePixel);

    // A button pressed over a field (or, with `field` empty, over `target`). `copy` is the
    // Ctrl key: a left press then copies instead of moving. `both` is true when the
    // other button is down as well, which always cancels.
    tPressOutcome Press(std::optional<QPoint> field, tDropTarget target, tMouseButton button, bool copy,
                        bool both = false);
    // A drag that ended with the release of the button that picked: drops like a press.
    tPressOutcome DragRelease(std::optional<QPoint> field, tDropTarget target);

    // An item chosen in the picker: it becomes the current item and is held as a copy
    // with no origin. A choice of nothing while carrying ends the carrying.
    void Choose(world::tElementCode code);
    // Holds the current item as a copy (the wide button), when there is one.
    bool HoldCurrent();

    // The other button, or Esc: a moved item goes back to its origin, a held wizard stays.
    void Cancel();
    // Empties a field (the Delete key); false when it held nothing.
    bool Delete(QPoint field);
    // Every field empty; whatever was held is given up.
    void Clear();

    // The hint over a scene pixel: "|" + " przedmiot " + code + " " + how to move it,
    // a single space over an empty field, empty outside the picture.
    QString HintAt(QPoint scenePixel) const;
    // "przesuń" or "kopiuj" while something is held, else empty.
    QString HeldStatus() const;

    // Called whenever what is held changes (picked, dropped, cancelled).
    void SetHeldChanged(std::function<void()> callback) { mHeldChanged = std::move(callback); }

private:
    tSceneDocument& mDocument;
    world::tElementCode mCurrent = world::ClearedCode;
    tHeld mHeld;
    world::tElementCode mLastButtonCode = world::ClearedCode;
    std::function<void()> mHeldChanged;

    bool WizardOn(QPoint field) const;
    tPressOutcome Pick(QPoint field, tMouseButton button, bool copy);
    tPressOutcome Drop(std::optional<QPoint> field, tDropTarget target);
    void PutBack();
    void Release();
};

// Going to another scene number from the page: the number is taken modulo 100 (from
// 99 up to 0, from 0 down to 99); the number already shown changes nothing and asks
// nothing. Otherwise `askSave` is asked (a refusal keeps everything), the scene takes
// the program's folder and base name ("prog" when no program is named) and the file of
// that number is loaded, or a new empty scene keeps the number. Returns whether the
// scene changed; `error` says why a file could not be read.
bool GoToSceneNumber(tSceneDocument& document, int number, const std::function<bool()>& askSave,
                     const QString& programFolder, const QString& programBase, QString* error = nullptr);

// The number the scene number box means: digits give that number modulo 100 (123 is
// 23), anything else the current number.
int SceneNumberFromText(const QString& text, int current);

}  // namespace kortie::shell
