#include "platform/joystick.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace kortie::platform {

namespace {

// One event of the Linux joystick interface, as the device delivers it (8 bytes).
struct tJoystickEvent {
    uint32_t time;
    int16_t value;
    uint8_t type;    // 1 button, 2 axis; 0x80 marks the initial state
    uint8_t number;  // which button or axis
};
static_assert(sizeof(tJoystickEvent) == 8);

constexpr uint8_t AxisEvent = 0x02;

}  // namespace

QString tJoystick::DevicePath(int n)
{
    return QStringLiteral("/dev/input/js%1").arg(n - 1);
}

tJoystick::tJoystick(QString devicePath) : mPath(std::move(devicePath)) {}

tJoystick::~tJoystick()
{
    if (mFd >= 0)
        ::close(mFd);
}

std::optional<QPoint> tJoystick::Position()
{
    if (mFd < 0) {
        mFd = ::open(mPath.toLocal8Bit().constData(), O_RDONLY | O_NONBLOCK);
        if (mFd < 0)
            return std::nullopt;
    }
    tJoystickEvent event;
    for (;;) {
        const ssize_t got = ::read(mFd, &event, sizeof event);
        if (got == ssize_t(sizeof event)) {
            if ((event.type & ~0x80) == AxisEvent) {
                if (event.number == 0)
                    mPosition.setX(event.value);
                else if (event.number == 1)
                    mPosition.setY(event.value);
            }
            continue;
        }
        if (got == 0 || (got < 0 && errno == EAGAIN))
            break;  // nothing more waiting (or the end of a file standing in for a device)
        // The joystick went away: try to open it again next time.
        ::close(mFd);
        mFd = -1;
        return std::nullopt;
    }
    return mPosition;
}

}  // namespace kortie::platform
