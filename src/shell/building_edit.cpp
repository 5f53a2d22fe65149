/*
 * Turns mouse presses, drag releases, picker choices and keys into changes of the scene held by a
 * tSceneDocument. Press sends a press to Pick when nothing is held and to Drop when something is.
 * The held thing lives in mHeld until Release empties it, and PutBack writes a moved item back to
 * its origin before every way of giving up except a discard. mHeldChanged is called after changes
 * of what is held. Two free functions read the scene number box and move the document to another
 * scene number, taken modulo 100.
 */
#include "shell/building_edit.h"

#include "base/text.h"
#include "world/scene.h"

namespace kortie::shell {

using world::ClearedCode;
using world::tElementCode;

tBuildingEdit::tBuildingEdit(tSceneDocument& document) : mDocument(document) {}

void tBuildingEdit::SetCurrentItem(tElementCode code)
{
    // Zero and negative codes are all stored as ClearedCode, so mCurrent > 0 is the single test
    // for "there is a current item".
    mCurrent = code > 0 ? code : ClearedCode;
}

std::optional<QPoint> tBuildingEdit::FieldAt(QPoint p)
{
    // Pixels left of, above, right of or below the scene give none; inside it, integer division by
    // the item size gives the field's column and row.
    if (p.x() < 0 || p.y() < 0 || p.x() >= world::SceneWidth || p.y() >= world::SceneHeight)
        return std::nullopt;
    return QPoint(p.x() / world::ItemWidth, p.y() / world::ItemHeight);
}

bool tBuildingEdit::WizardOn(QPoint field) const
{
    return mDocument.Scene().WizardField() == field;
}

tPressOutcome tBuildingEdit::Press(std::optional<QPoint> field, tDropTarget target, tMouseButton button, bool copy,
                                   bool both)
{
    // While something is held, a press ends the carrying: the same button drops, while the other
    // button or both buttons at once cancel, putting a moved item back.
    if (Holding()) {
        if (both || button != mHeld.button) {
            Cancel();
            return tPressOutcome::Cancelled;
        }
        return Drop(field, target);
    }
    // With nothing held, a chord, a press off the picture or one on a field outside the grid does
    // nothing.
    if (both || !field || !world::tScene::InGrid(field->x(), field->y()))
        return tPressOutcome::Nothing;
    return Pick(*field, button, copy);
}

tPressOutcome tBuildingEdit::DragRelease(std::optional<QPoint> field, tDropTarget target)
{
    // A release with nothing held does nothing, for example the release after a press that placed
    // the current item.
    if (!Holding())
        return tPressOutcome::Nothing;
    return Drop(field, target);
}

tPressOutcome tBuildingEdit::Pick(QPoint field, tMouseButton button, bool copy)
{
    // The wizard stands over his field's item, so a plain left press takes him first.
    if (button == tMouseButton::Left && !copy && WizardOn(field)) {
        // The wizard is held with no code and as a move, but PutBack skips wizards, so a cancelled
        // carry leaves him on the field he stood on.
        mHeld = {tHeldKind::Wizard, ClearedCode, button, false, field};
        if (mHeldChanged)
            mHeldChanged();
        return tPressOutcome::Picked;
    }
    const tElementCode code = mDocument.Scene().Field(field.x(), field.y());
    if (code > 0) {
        // A right press or Ctrl copies and leaves the field as it was; a plain left press moves,
        // emptying the field at once, and PutBack refills it if the move is given up.
        const bool asCopy = copy || button == tMouseButton::Right;
        mHeld = {tHeldKind::Item, code, button, asCopy, field};
        if (!asCopy)
            mDocument.SetField(field.x(), field.y(), ClearedCode);
        if (mHeldChanged)
            mHeldChanged();
        return tPressOutcome::Picked;
    }
    // On an empty field only a left press stamps the current item, and nothing becomes held.
    if (button == tMouseButton::Left && mCurrent > 0) {
        mDocument.SetField(field.x(), field.y(), mCurrent);
        return tPressOutcome::Placed;
    }
    return tPressOutcome::Nothing;
}

tPressOutcome tBuildingEdit::Drop(std::optional<QPoint> field, tDropTarget target)
{
    if (field && world::tScene::InGrid(field->x(), field->y())) {
        if (mHeld.kind == tHeldKind::Wizard)
            mDocument.SetWizard(field->x() + 1, field->y() + 1, mDocument.Scene().direction);
        else
            mDocument.SetField(field->x(), field->y(), mHeld.code);
        Release();
        return tPressOutcome::Dropped;
    }
    // Recorded before Release wipes mHeld, so the page can open the painter or picker at the
    // carried item; a wizard leaves ClearedCode.
    mLastButtonCode = mHeld.kind == tHeldKind::Item ? mHeld.code : ClearedCode;
    tPressOutcome outcome = tPressOutcome::Discarded;
    switch (target) {
    case tDropTarget::DrawButton: outcome = tPressOutcome::OpenPainter; break;
    case tDropTarget::ChooseButton: outcome = tPressOutcome::OpenPicker; break;
    case tDropTarget::HelpButton: outcome = tPressOutcome::ShowHelp; break;
    case tDropTarget::Field:
    case tDropTarget::Discard: break;
    }
    if (outcome == tPressOutcome::Discarded) {
        // A moved item dropped beside the picture is deleted; the wizard just stays.
        Release();
        return outcome;
    }
    // The wizard has no picture to paint or bank to pick, so the draw and choose buttons only end
    // his carrying; the help button still shows help.
    if (mHeld.kind == tHeldKind::Wizard && outcome != tPressOutcome::ShowHelp)
        outcome = tPressOutcome::Cancelled;
    // PutBack must run before Release, which resets mHeld and with it the code and origin PutBack
    // needs.
    PutBack();
    Release();
    return outcome;
}

void tBuildingEdit::Choose(tElementCode code)
{
    if (code <= 0) {
        Cancel();
        return;
    }
    // A moved item still carried goes back first, because the new hold replaces mHeld and would
    // otherwise drop it.
    PutBack();
    mCurrent = code;
    // No origin, so giving this hold up never writes anything back to the scene.
    mHeld = {tHeldKind::Item, code, tMouseButton::Left, true, std::nullopt};
    if (mHeldChanged)
        mHeldChanged();
}

bool tBuildingEdit::HoldCurrent()
{
    if (mCurrent <= 0)
        return false;
    Choose(mCurrent);
    return true;
}

void tBuildingEdit::Cancel()
{
    if (!Holding())
        return;
    PutBack();
    Release();
}

void tBuildingEdit::PutBack()
{
    // Nothing to restore for the wizard, for copies, or for items with no origin (chosen in the
    // picker, or already put back).
    if (mHeld.kind != tHeldKind::Item || mHeld.copy || !mHeld.origin)
        return;
    const QPoint o = *mHeld.origin;
    // The origin is written only when it does not already hold the item, so a repeated PutBack
    // makes no second change.
    if (mDocument.Scene().Field(o.x(), o.y()) != mHeld.code)
        mDocument.SetField(o.x(), o.y(), mHeld.code);
    // Back where it was: the origin no longer waits for it.
    mHeld.origin.reset();
}

void tBuildingEdit::Release()
{
    // The callback fires only when something was actually held, so releasing an empty hand stays
    // silent.
    const bool was = Holding();
    mHeld = tHeld{};
    if (was && mHeldChanged)
        mHeldChanged();
}

bool tBuildingEdit::Delete(QPoint field)
{
    // Fields holding zero or a negative code count as empty and leave the document untouched.
    if (mDocument.Scene().Field(field.x(), field.y()) <= 0)
        return false;
    mDocument.SetField(field.x(), field.y(), ClearedCode);
    return true;
}

void tBuildingEdit::Clear()
{
    // Whatever was held is released without PutBack, so a moved item goes with the cleared scene.
    Release();
    mDocument.Clear();
}

QString tBuildingEdit::HintAt(QPoint scenePixel) const
{
    // Over the picture, an empty field gives a single space rather than an empty string, which is
    // kept for outside the picture; an item's hint wins over the wizard's on the same field.
    const std::optional<QPoint> field = FieldAt(scenePixel);
    if (!field)
        return QString();
    const tElementCode code = mDocument.Scene().Field(field->x(), field->y());
    if (code > 0)
        return QStringLiteral("|") + Text(TextFieldItem) + QString::number(code) + QLatin1Char(' ') + Text(TextFieldHowTo);
    if (WizardOn(*field))
        return QStringLiteral("|") + Text(TextFieldWizard);
    return QStringLiteral(" ");
}

QString tBuildingEdit::HeldStatus() const
{
    if (!Holding())
        return QString();
    // Both a moved item and the wizard show the move text; only a copied item shows the copy text.
    return Text(mHeld.kind == tHeldKind::Item && mHeld.copy ? TextHeldCopy : TextHeldMove);
}

int SceneNumberFromText(const QString& text, int current)
{
    bool ok = false;
    // Any integer is accepted before wrapping: "123" gives 23, "-1" gives ((-1 % 100) + 100) % 100
    // = 99, and "abc" or an empty box gives `current`.
    const qlonglong n = text.trimmed().toLongLong(&ok);
    if (!ok)
        return current;
    return int(((n % 100) + 100) % 100);
}

bool GoToSceneNumber(tSceneDocument& document, int number, const std::function<bool()>& askSave,
                     const QString& programFolder, const QString& programBase, QString* error)
{
    // The extra + 100 corrects C++'s negative remainder: -1 becomes 99, 100 becomes 0.
    const int n = ((number % 100) + 100) % 100;
    if (n == document.Name().number)
        return false;
    if (askSave && !askSave())
        return false;
    // Once askSave has agreed, or none was given, the old scene's changes count as handled, so the
    // modified flag is cleared before anything is loaded.
    document.SetModified(false);
    const formats::tSceneName previous = document.Name();
    formats::tSceneName name;
    name.folder = programFolder;
    name.base = programBase.isEmpty() ? QStringLiteral("prog") : programBase;
    // The new name still carries the old number; LoadNumber moves it to n, and on failure the
    // whole previous name comes back.
    name.number = previous.number;
    document.SetName(name);
    if (!document.LoadNumber(n, error)) {
        // A damaged file: the scene stays as it was, under the name it had.
        document.SetName(previous);
        return false;
    }
    return true;
}

}  // namespace kortie::shell
