// The parts of a run's host that every host shares: the system's joysticks and the
// starting of files and applications.
#include "runtime/run_host.h"

#include "platform/joystick.h"

namespace kortie::runtime {

tRunHost::tRunHost() = default;
tRunHost::~tRunHost() = default;

std::optional<QPoint> tRunHost::JoystickPosition(int joystick)
{
    if (joystick < 1 || joystick > 2)
        return std::nullopt;
    std::unique_ptr<platform::tJoystick>& device = mJoysticks[size_t(joystick - 1)];
    if (!device)
        device = std::make_unique<platform::tJoystick>(platform::tJoystick::DevicePath(joystick));
    return device->Position();
}

void tRunHost::MediaPlay(const tMediaPlay&) {}
void tRunHost::MediaStop(int) {}
void tRunHost::MediaPause(int, bool) {}

// Few machines this system runs on have a CD drive; none is looked for.
bool tRunHost::CdAvailable()
{
    return false;
}

std::optional<int64_t> tRunHost::CdTrackLength(int)
{
    return std::nullopt;
}

std::optional<int64_t> tRunHost::VideoLengthMs(const QString&)
{
    return std::nullopt;
}

bool tRunHost::Confirm(const QString&, const QString&)
{
    return false;
}

bool tRunHost::AllowStart(const QString&)
{
    return false;
}

void tRunHost::Launch(const tLaunch& launch)
{
    runtime::Launch(launch);
}

}  // namespace kortie::runtime
