// The joystick reader on a file standing in for the device: it takes every waiting event
// and reports the latest position of the first two axes.
#include "platform/joystick.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>

namespace {

QByteArray Event(uint8_t type, uint8_t number, int16_t value)
{
    QByteArray e(8, '\0');
    std::memcpy(e.data() + 4, &value, 2);
    e[6] = char(type);
    e[7] = char(number);
    return e;
}

TEST(Joystick, ReadsTheLatestPositionOfTheFirstTwoAxes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("js0"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Event(0x82, 0, 0) + Event(0x82, 1, 0));       // the initial state
    f.write(Event(2, 0, -12000) + Event(1, 0, 1));         // a move and a button
    f.write(Event(2, 1, 32767) + Event(2, 2, 500) + Event(2, 0, 100));  // a third axis is not read
    f.close();
    kortie::platform::tJoystick joystick(path);
    const std::optional<QPoint> p = joystick.Position();
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(*p, QPoint(100, 32767));
}

TEST(Joystick, NoDeviceGivesNoPosition)
{
    kortie::platform::tJoystick joystick(QStringLiteral("/nonexistent/js9"));
    EXPECT_FALSE(joystick.Position().has_value());
}

}  // namespace
