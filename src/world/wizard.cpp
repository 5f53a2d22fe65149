/*
 * Runs the wizard's actions and draws him and the conjuring cloud. Step and Conjure set a walk
 * offset or a cloud phase and push the schedule. Each later Tick advances that by one phase and
 * marks the fields involved dirty; at the last phase it moves the wizard or clears the phase and
 * ends the action. DrawFigures reads the same offsets and phases during composition to choose the
 * picture and its pixel position.
 */
#include "world/wizard.h"

#include <cmath>

namespace kortie::world {

namespace {

int FloorDiv(int a, int b)
{
    // Rounds toward minus infinity, so a pixel just left of or above the scene gives field −1
    // rather than 0: FloorDiv(−10, 39) is −1.
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

QPoint FieldOfPixel(QPoint px)
{
    return QPoint(FloorDiv(px.x(), ItemWidth), FloorDiv(px.y(), ItemHeight));
}

}  // namespace

tWizard::tWizard(tSceneSurfaces& surfaces, tSchedule& schedule, tKorSounds& sounds)
    : mSurfaces(surfaces), mScene(surfaces.Scene()), mSchedule(schedule), mSounds(sounds)
{
}

void tWizard::Reset()
{
    mVisible = true;
    mCloudOn = true;
    mSpeed = DefaultSpeed;
    mFirstWizard = WizardFirstPicture;
    mFirstCloud = CloudFirstPicture;
    mDx = mDy = 0;
    mWalkTarget = QPoint(-1, -1);
    mCloudPhase = 0;
    mCloudTarget = QPoint(-1, -1);
}

void tWizard::MarkWizardField()
{
    mSurfaces.MarkDirty(mScene.wizardX - 1, mScene.wizardY - 1);
}

void tWizard::Step()
{
    mSchedule.ScheduleNow();
    const QPoint step = DirectionStep(mScene.direction);
    const QPoint target = QPoint(mScene.wizardX, mScene.wizardY) + step;
    // The delay comes before the edge test, so bumping into the edge still costs one delay. A
    // direction outside 1..4 steps nowhere and bumps too.
    AddDelay();
    if (target.x() < 1 || target.x() > SceneColumns || target.y() < 1 || target.y() > SceneRows || step.isNull()) {
        PlaySound(SoundBump);
        return;
    }
    MarkWizardField();
    mSurfaces.MarkDirty(target.x() - 1, target.y() - 1);
    // When fast or hidden he jumps to the target at once with only that one delay. Otherwise the
    // first eighth of the walk is set here and Tick does the rest.
    if (mSpeed >= 8 || !mVisible) {
        mScene.wizardX = int16_t(target.x());
        mScene.wizardY = int16_t(target.y());
        return;
    }
    mDx = step.x() * WalkStepX;
    mDy = step.y() * WalkStepY;
    mWalkTarget = target;
}

void tWizard::TurnLeft()
{
    TurnTo(mScene.direction <= East || mScene.direction > North ? North : mScene.direction - 1);
}

void tWizard::TurnRight()
{
    TurnTo(mScene.direction >= North || mScene.direction < East ? East : mScene.direction + 1);
}

void tWizard::TurnTo(int direction)
{
    PlaySound(SoundTurn);
    mSchedule.ScheduleNow();
    MarkWizardField();
    mScene.direction = int16_t(direction);
    EndAction();
}

void tWizard::Hide()
{
    mSchedule.ScheduleNow();
    if (mVisible) {
        PlaySound(SoundHide);
        mVisible = false;
        MarkWizardField();
    }
}

void tWizard::Show()
{
    mSchedule.ScheduleNow();
    if (!mVisible) {
        PlaySound(SoundShow);
        mVisible = true;
        MarkWizardField();
    }
}

void tWizard::SetSpeed(int speed)
{
    mSpeed = std::clamp(speed, 0, 9);
    // At speed 9 he is drawn only while the program waits, so his field is marked to be redrawn.
    if (mSpeed == 9 && mVisible)
        MarkWizardField();
}

void tWizard::SetTopSpeed()
{
    mSpeed = TopSpeed;
    MarkWizardField();
    mSurfaces.Flush();
}

QPoint tWizard::DefaultConjureTarget() const
{
    const QPoint f = mScene.FieldInFront();
    return QPoint(f.x() * ItemWidth, f.y() * ItemHeight);
}

tConjureResult tWizard::Conjure(const tConjure& c)
{
    const int bank = BankOf(c.code);
    if (c.code > 0 && bank <= LastUserBank && !mSurfaces.Banks().BankAvailable(bank))
        return tConjureResult::MissingBank;
    mSchedule.ScheduleNow();
    // A corner up to one item outside the scene still shows part of the item; further out
    // nothing is conjured.
    if (c.target.x() < -(ItemWidth - 1) || c.target.x() > SceneWidth - 1 || c.target.y() < -(ItemHeight - 1) ||
        c.target.y() > SceneHeight - 1)
        return tConjureResult::Outside;
    mSurfaces.MarkDirtyPixel(c.target.x(), c.target.y());
    const QPoint field = FieldOfPixel(c.target);
    // With the cloud, Tick later draws the item at the field that holds the target pixel, so the
    // item snaps to the grid. Without the cloud it is drawn at the exact pixel. A paint-only
    // conjure never uses the cloud and never stores its code.
    if (mCloudOn && mSpeed != TopSpeed && !c.paintOnly) {
        if (mVisible && mSpeed < 9)
            MarkWizardField();
        mCloudPhase = 1;
        mCloudTarget = field;
        mCloudConjure = c;
        AddDelay();
        return tConjureResult::Started;
    }
    if (!c.paintOnly)
        mScene.SetField(field.x(), field.y(), c.code);
    mSurfaces.DrawConjured(c.code, c.target, true, c.transparency, c.point, c.drawMode);
    EndAction();
    return tConjureResult::Done;
}

void tWizard::Tick()
{
    if (mCloudPhase > 0) {
        PlaySound(SoundConjure);
        MarkWizardField();
        mSurfaces.MarkDirty(mCloudTarget.x(), mCloudTarget.y());
        if (mCloudPhase == 4) {
            // Phase 4 of 8 stores and draws the item. A field outside the grid is not stored but
            // is still drawn at its field position.
            mScene.SetField(mCloudTarget.x(), mCloudTarget.y(), mCloudConjure.code);
            mSurfaces.DrawConjured(mCloudConjure.code, mCloudTarget, false, mCloudConjure.transparency,
                                   mCloudConjure.point, mCloudConjure.drawMode);
        }
        if (mCloudPhase == 8) {
            mCloudPhase = 0;
            mCloudTarget = QPoint(-1, -1);
            EndAction();
        } else {
            ++mCloudPhase;
            if (mSpeed != 8 || mCloudPhase % 2 == 0)
                AddDelay();
        }
        return;
    }
    if (mDx == 0 && mDy == 0)
        return;
    PlaySound(SoundStep);
    MarkWizardField();
    mSurfaces.MarkDirty(mWalkTarget.x() - 1, mWalkTarget.y() - 1);
    // Each tick grows the offset by one eighth, away from zero. Step set the first eighth, so the
    // seventh tick reaches 8 × 4.875 = 39 pixels; that exceeds 38, moves him one column and clears
    // the offset.
    if (mDx > 0)
        mDx += WalkStepX;
    else if (mDx < 0)
        mDx -= WalkStepX;
    if (mDy > 0)
        mDy += WalkStepY;
    else if (mDy < 0)
        mDy -= WalkStepY;
    if (std::abs(mDx) > ItemWidth - 1) {
        mScene.wizardX = int16_t(mScene.wizardX + (mDx > 0 ? 1 : -1));
        mDx = 0;
    }
    if (std::abs(mDy) > ItemHeight - 1) {
        mScene.wizardY = int16_t(mScene.wizardY + (mDy > 0 ? 1 : -1));
        mDy = 0;
    }
    if (mDx != 0 || mDy != 0) {
        AddDelay();
    } else {
        mWalkTarget = QPoint(-1, -1);
        EndAction();
    }
}

int tWizard::StateNumber() const
{
    // Example: visible, cloud on, sound on, facing south, at column 1 row 10 gives 1 + 2 + 4 + (1
    // << 3) + (9 << 9) = 4623.
    return (mVisible ? 1 : 0) | (mCloudOn ? 2 : 0) | (mSounds.Enabled() ? 4 : 0) | (((mScene.direction - 1) & 3) << 3) |
           (((mScene.wizardX - 1) & 15) << 5) | (((mScene.wizardY - 1) & 15) << 9);
}

void tWizard::BeginStateChange()
{
    MarkWizardField();
}

void tWizard::EndStateChange()
{
    // This flush shows the field marked by BeginStateChange with the new state. Marking his field
    // afterwards makes the next flush draw him at his new place.
    mSchedule.ScheduleNow();
    mSurfaces.Flush();
    MarkWizardField();
}

void tWizard::SetState(int number)
{
    BeginStateChange();
    mVisible = number & 1;
    mCloudOn = number & 2;
    mScene.direction = int16_t(((number >> 3) & 3) + 1);
    const int column = (number >> 5) & 15;
    const int row = (number >> 9) & 15;
    // A column part of 15, or a row part of 10..15, leaves that coordinate unchanged. The
    // direction always lands in 1..4, and bit 2 is not applied.
    if (column < SceneColumns)
        mScene.wizardX = int16_t(column + 1);
    if (row < SceneRows)
        mScene.wizardY = int16_t(row + 1);
    EndStateChange();
}

int tWizard::Pose(bool waiting) const
{
    int pose = PoseStanding;
    // The walk offset in eighths of a field: phases 1 and 5 and phases 3 and 7 use the two walking
    // pictures, and even phases show him standing.
    const int phase = int(std::lround(std::abs(mDx) / ItemWidth * 8)) + int(std::lround(std::abs(mDy) / ItemHeight * 8));
    if (phase == 1 || phase == 5)
        pose += PoseWalk2;
    else if (phase == 3 || phase == 7)
        pose += PoseWalk1;
    // During cloud phases 1..5 he shows the conjuring picture only when the cloud's field lies
    // straight ahead in his direction, at any distance.
    if (mCloudPhase >= 1 && mCloudPhase <= 5) {
        const QPoint me = mScene.WizardField();
        const QPoint d = mCloudTarget - me;
        bool ahead = false;
        switch (mScene.direction) {
        case East: ahead = d.y() == 0 && d.x() > 0; break;
        case West: ahead = d.y() == 0 && d.x() < 0; break;
        case South: ahead = d.x() == 0 && d.y() > 0; break;
        case North: ahead = d.x() == 0 && d.y() < 0; break;
        default: break;
        }
        if (ahead)
            pose += PoseConjuring;
    }
    if (waiting) {
        // Time is counted in thirds of a second, and the waiting picture shows in the later half
        // of each third: at 1200 ms (3.6 thirds) it does.
        const double thirds = double(mSchedule.NowMs()) * 3.0 / 1000.0;
        if (thirds - std::floor(thirds) > 0.5)
            pose += PoseWaiting;
    }
    return pose;
}

void tWizard::DrawWizard(gfx::tSurface& buffer, bool waiting, const QRect& clip)
{
    // He is drawn while visible below speed 9, or at speed 9 only while the program waits.
    // NormaliseWizard may first rewrite the record's direction and position.
    if (!((mVisible && mSpeed < 9) || (mSpeed == 9 && waiting)))
        return;
    mScene.NormaliseWizard();
    const tElementCode code = mFirstWizard + (mScene.direction - 1) * 5 + Pose(waiting);
    const int x = (mScene.wizardX - 1) * ItemWidth + int(std::nearbyint(mDx));
    const int y = (mScene.wizardY - 1) * ItemHeight + int(std::nearbyint(mDy));
    tDrawSettings unaffected;  // the override never applies to the wizard
    DrawItem(buffer, nullptr, mSurfaces.Banks(), {x, y, BankOf(code), IndexOf(code), TransparencyOwn, {}, DefaultDrawMode, clip},
             unaffected);
}

void tWizard::DrawCloud(gfx::tSurface& buffer, const QRect& clip)
{
    if (mCloudPhase < 1 || mCloudPhase > 8)
        return;
    const tElementCode code = mFirstCloud + mCloudPhase - 1;
    tDrawSettings unaffected;
    DrawItem(buffer, nullptr, mSurfaces.Banks(),
             {mCloudTarget.x() * ItemWidth, mCloudTarget.y() * ItemHeight, BankOf(code), IndexOf(code), TransparencyOwn,
              {}, DefaultDrawMode, clip},
             unaffected);
}

void tWizard::DrawFigures(gfx::tSurface& buffer, bool waiting, const QRect& clip)
{
    DrawWizard(buffer, waiting, clip);
    DrawCloud(buffer, clip);
}

}  // namespace kortie::world
