// Kortie the wizard: where he stands and faces (kept in the scene record), whether he is
// visible, how fast he acts, and the walk or cloud in progress. Each action paces itself
// on the schedule: a step is eight phases of one eighth of a field, a conjure with the
// cloud is eight cloud pictures with the item appearing at the fourth. A walk and a cloud
// are never in progress together, and nothing else runs while either is.
#pragma once

#include "world/kor_sounds.h"
#include "world/schedule.h"
#include "world/scene_surfaces.h"

namespace kortie::world {

inline constexpr int TopSpeed = 10;
inline constexpr int DefaultSpeed = 5;
inline constexpr double WalkStepX = 4.875;  // one eighth of a field
inline constexpr double WalkStepY = 3.625;

// Picture offsets inside the wizard's 20 pictures.
enum tWizardPose : int { PoseStanding = 0, PoseWalk1 = 1, PoseWalk2 = 2, PoseWaiting = 3, PoseConjuring = 4 };

// One conjure: which code, where (a pixel of the scene), and how to draw it.
struct tConjure {
    tElementCode code = EmptyCode;
    QPoint target;            // top-left pixel
    bool paintOnly = false;   // a target given in pixels paints without storing the code
    int transparency = TransparencyNone;
    QPoint point;             // for TransparencyAtPoint
    int drawMode = DefaultDrawMode;
};

enum class tConjureResult { Started, Done, Outside, MissingBank };

class tWizard {
public:
    tWizard(tSceneSurfaces& surfaces, tSchedule& schedule, tKorSounds& sounds);

    // The state of a new run: visible, cloud on, speed 5, built-in pictures, nothing moving.
    void Reset();

    bool Visible() const { return mVisible; }
    bool CloudOn() const { return mCloudOn; }
    int Speed() const { return mSpeed; }
    double WalkX() const { return mDx; }
    double WalkY() const { return mDy; }
    int CloudPhase() const { return mCloudPhase; }
    QPoint CloudTarget() const { return mCloudTarget; }
    tElementCode FirstWizardPicture() const { return mFirstWizard; }
    tElementCode FirstCloudPicture() const { return mFirstCloud; }
    void SetFirstWizardPicture(tElementCode code) { mFirstWizard = code; }
    void SetFirstCloudPicture(tElementCode code) { mFirstCloud = code; }
    // A walk or a cloud is in progress.
    bool IsBusy() const { return mDx != 0 || mDy != 0 || mCloudPhase != 0; }

    void Step();
    void TurnLeft();
    void TurnRight();
    void TurnTo(int direction);
    void Hide();
    void Show();
    // A number is clamped to 0..9; TopSpeed (10) is the infinity form: no delays, the
    // wizard unseen, conjuring without the cloud.
    void SetSpeed(int speed);
    void SetTopSpeed();
    void SetCloud(bool on) { mCloudOn = on; }
    // The pixel where a conjure lands by default: the field in front of him.
    QPoint DefaultConjureTarget() const;
    tConjureResult Conjure(const tConjure& conjure);
    // Advances a walk or a cloud by one phase.
    void Tick();

    void PlaySound(int number) { mSounds.Play(number); }

    // The 13-bit state number: bit 0 visible, 1 cloud, 2 sound effects, 3..4 direction − 1,
    // 5..8 column − 1, 9..12 row − 1.
    int StateNumber() const;
    void SetState(int number);
    // The list form of setting the state applies its parts between these two calls.
    void BeginStateChange();
    void EndStateChange();
    void SetVisibleQuietly(bool on) { mVisible = on; }

    // The figures of the composition: the wizard, then the cloud, changing only `clip` (the
    // part being composed). `waiting` is true while the program waits for input; he then
    // blinks with his waiting picture.
    void DrawFigures(gfx::tSurface& buffer, bool waiting, const QRect& clip = NoClip);
    void DrawWizard(gfx::tSurface& buffer, bool waiting, const QRect& clip = NoClip);
    void DrawCloud(gfx::tSurface& buffer, const QRect& clip = NoClip);

    // Pacing shared with other visible actions of a run.
    void AddDelay() { mSchedule.AddDelay(mSpeed); }
    void EndAction() { mSchedule.EndAction(mSpeed); }

private:
    tSceneSurfaces& mSurfaces;
    tScene& mScene;
    tSchedule& mSchedule;
    tKorSounds& mSounds;

    bool mVisible = true;
    bool mCloudOn = true;
    int mSpeed = DefaultSpeed;
    tElementCode mFirstWizard = WizardFirstPicture;
    tElementCode mFirstCloud = CloudFirstPicture;
    double mDx = 0;
    double mDy = 0;
    QPoint mWalkTarget{-1, -1};
    int mCloudPhase = 0;
    QPoint mCloudTarget{-1, -1};
    tConjure mCloudConjure;

    void MarkWizardField();
    int Pose(bool waiting) const;
};

}  // namespace kortie::world
