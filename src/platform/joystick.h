// A joystick read the way programs read one: the raw x and y of its first two axes, in
// the range the system's joystick interface gives (−32767..32767 on Linux), or nothing
// when the device cannot be read. The device is opened without blocking and every event
// waiting on it is taken at each reading, so a reading always shows the latest position.
#pragma once

#include <QPoint>
#include <QString>
#include <optional>

namespace kortie::platform {

class tJoystick {
public:
    // Joystick n (1 or 2) of the system: /dev/input/js0 or js1.
    static QString DevicePath(int n);

    explicit tJoystick(QString devicePath);
    ~tJoystick();
    tJoystick(const tJoystick&) = delete;
    tJoystick& operator=(const tJoystick&) = delete;

    // The latest position, or nothing when no joystick answers.
    std::optional<QPoint> Position();

private:
    QString mPath;
    int mFd = -1;
    QPoint mPosition;
};

}  // namespace kortie::platform
