// The hand-over between a second start and the running window, with both ends in this
// process: requests arrive whole and in order, wait while the receiver is held, and
// anything that is not a well-formed frame is dropped without harm. A socket file that
// nobody answers on is taken over; a live one never is. Without a runtime folder the
// socket lives in a private folder under the temporary folder, used only when it is ours.
#include "platform/single_instance.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace kortie::platform;

namespace {

// Runs the event loop until `done` holds or the time is up.
bool PumpUntil(const std::function<bool()>& done, int ms = 3000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

void Pump(int ms)
{
    PumpUntil([] { return false; }, ms);
}

tHandOver Open(const QString& file, const QString& argument = {})
{
    return HandOverFromArguments({file, argument}, QStringLiteral("/home/ala"));
}

// Each test gets its own runtime folder, so sockets of other runs never meet ours.
class SingleInstance : public ::testing::Test {
protected:
    void SetUp() override
    {
        mOld = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", mRuntime.path().toUtf8());
    }
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", mOld); }

    // Collects what `receiver` delivers.
    void Collect(tSingleInstance& receiver)
    {
        QObject::connect(&receiver, &tSingleInstance::HandOverReceived, &receiver, [this](const tHandOver& r) { mReceived.append(r); });
    }

    QTemporaryDir mRuntime;
    QByteArray mOld;
    QList<tHandOver> mReceived;
};

TEST(HandOver, CommandLinesBecomeActivateOrOpenRequests)
{
    const QString here = QStringLiteral("/home/ala/prace");
    EXPECT_EQ(HandOverFromArguments({}, here).kind, tHandOver::tKind::Activate);
    EXPECT_EQ(HandOverFromArguments({QStringLiteral("/C")}, here).kind, tHandOver::tKind::Activate);
    EXPECT_EQ(HandOverFromArguments({QStringLiteral("/c"), QStringLiteral("/R")}, here).kind, tHandOver::tKind::Activate);

    const tHandOver open = HandOverFromArguments({QStringLiteral("../gry/PARK.bpr"), QStringLiteral("/r")}, here);
    EXPECT_EQ(open.kind, tHandOver::tKind::Open);
    EXPECT_EQ(open.folder, here);
    EXPECT_EQ(open.file, QStringLiteral("/home/ala/gry/PARK.bpr"));
    EXPECT_TRUE(open.RunsAtStart());
    EXPECT_EQ(HandOverFromArguments({QStringLiteral("/tmp/a.bpr")}, here).file, QStringLiteral("/tmp/a.bpr"));
    EXPECT_FALSE(HandOverFromArguments({QStringLiteral("/tmp/a.bpr")}, here).RunsAtStart());
    EXPECT_TRUE(HandOverFromArguments({QStringLiteral("a.bpr"), QStringLiteral("/RUN")}, here).RunsAtStart());
}

TEST(HandOver, FramesDecodeOnlyWhenWholeAndClean)
{
    tHandOver r = Open(QStringLiteral("żółw.bpr"), QStringLiteral("/R"));
    const QByteArray frame = EncodeHandOver(r);
    ASSERT_EQ(DecodeHandOver(frame), r);

    QByteArray badKind = frame;
    badKind[4] = 7;
    QByteArray longer = frame;
    qToBigEndian<quint32>(quint32(frame.size() - 4 + 1), longer.data());
    longer.append('x');  // the header counts it, the strings do not
    QByteArray badUtf8 = EncodeHandOver(Open(QStringLiteral("abc.bpr")));
    badUtf8[badUtf8.indexOf("abc")] = char(0xC3);
    badUtf8[badUtf8.indexOf("bc.")] = char(0x28);
    const QByteArray cases[] = {
        QByteArray(),
        frame.left(3),
        frame.left(frame.size() - 1),
        frame + 'x',
        badKind,
        longer,
        badUtf8,
        EncodeHandOver(Open(QStringLiteral("a\u0000b.bpr"))),
    };
    for (const QByteArray& c : cases)
        EXPECT_FALSE(DecodeHandOver(c).has_value()) << c.toHex().toStdString();

    // More than a frame may hold is not encoded at all.
    EXPECT_TRUE(EncodeHandOver(Open(QString(MaxRequestBytes, u'a'))).isEmpty());
}

TEST_F(SingleInstance, ASecondStartHandsItsCommandLineToTheFirst)
{
    tSingleInstance first;
    ASSERT_EQ(first.Start(Open(QStringLiteral("first.bpr"))), tSingleInstance::tStartResult::Listening);
    Collect(first);
    EXPECT_TRUE(mReceived.isEmpty());

    tSingleInstance second;
    const tHandOver request = Open(QStringLiteral("PARK.bpr"), QStringLiteral("/R"));
    EXPECT_EQ(second.Start(request), tSingleInstance::tStartResult::HandedOver);
    EXPECT_FALSE(second.IsListening());
    tSingleInstance third;
    EXPECT_EQ(third.Start(HandOverFromArguments({QStringLiteral("/C")}, QStringLiteral("/x"))), tSingleInstance::tStartResult::HandedOver);

    ASSERT_TRUE(PumpUntil([&] { return mReceived.size() == 2; }));
    EXPECT_EQ(mReceived[0], request);
    EXPECT_EQ(mReceived[0].file, QStringLiteral("/home/ala/PARK.bpr"));
    EXPECT_EQ(mReceived[1].kind, tHandOver::tKind::Activate);

    // Only the user can reach the socket.
    const QFile::Permissions p = QFile::permissions(first.SocketPath());
    EXPECT_FALSE(p & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther));
}

TEST_F(SingleInstance, RequestsWaitWhileHeldAndArriveInOrderOnRelease)
{
    tSingleInstance first;
    ASSERT_TRUE(first.Listen());
    Collect(first);
    tSingleInstance sender;
    first.Hold();
    first.Hold();  // a question inside a question
    for (const char* name : {"a.bpr", "b.bpr", "c.bpr"})
        ASSERT_EQ(sender.Send(Open(QString::fromLatin1(name))), tSingleInstance::tSendResult::Delivered);
    ASSERT_TRUE(PumpUntil([&] { return first.QueuedCount() == 3; }));
    first.Release();
    Pump(100);
    EXPECT_TRUE(mReceived.isEmpty());
    first.Release();
    ASSERT_TRUE(PumpUntil([&] { return mReceived.size() == 3; }));
    EXPECT_EQ(mReceived[0].file, QStringLiteral("/home/ala/a.bpr"));
    EXPECT_EQ(mReceived[1].file, QStringLiteral("/home/ala/b.bpr"));
    EXPECT_EQ(mReceived[2].file, QStringLiteral("/home/ala/c.bpr"));
    first.Release();  // one release too many is harmless
    EXPECT_FALSE(first.IsHeld());
}

TEST_F(SingleInstance, AHandOverArrivingWhileOneIsHandledWaitsForIt)
{
    tSingleInstance first;
    ASSERT_TRUE(first.Listen());
    tSingleInstance sender;
    int depth = 0;
    int deepest = 0;
    QStringList order;
    QObject::connect(&first, &tSingleInstance::HandOverReceived, &first, [&](const tHandOver& r) {
        ++depth;
        deepest = std::max(deepest, depth);
        order << r.file;
        if (r.file.endsWith(QStringLiteral("one.bpr"))) {
            // Like a modal question: the event loop runs while this request is handled.
            sender.Send(Open(QStringLiteral("two.bpr")));
            Pump(200);
        }
        --depth;
    });
    ASSERT_EQ(sender.Send(Open(QStringLiteral("one.bpr"))), tSingleInstance::tSendResult::Delivered);
    ASSERT_TRUE(PumpUntil([&] { return order.size() == 2; }));
    EXPECT_EQ(deepest, 1);
    EXPECT_TRUE(order[0].endsWith(QStringLiteral("one.bpr")));
    EXPECT_TRUE(order[1].endsWith(QStringLiteral("two.bpr")));
}

TEST_F(SingleInstance, OversizedAndMalformedRequestsAreDropped)
{
    tSingleInstance first;
    ASSERT_TRUE(first.Listen());
    Collect(first);

    auto sendRaw = [&](const QByteArray& bytes) {
        QLocalSocket s;
        s.connectToServer(first.SocketPath());
        ASSERT_TRUE(s.waitForConnected(2000));
        s.write(bytes);
        s.waitForBytesWritten(2000);
        s.disconnectFromServer();
    };
    QByteArray huge(4, '\0');
    qToBigEndian<quint32>(quint32(10 * 1024 * 1024), huge.data());
    sendRaw(huge + QByteArray(100 * 1024, 'x'));
    QByteArray garbage = EncodeHandOver(Open(QStringLiteral("x.bpr")));
    garbage[4] = char(9);
    sendRaw(garbage);
    sendRaw(EncodeHandOver(Open(QStringLiteral("y.bpr"))).left(10));
    sendRaw(QByteArray("\x00\x00", 2));
    sendRaw(EncodeHandOver(Open(QStringLiteral("z.bpr"))) + "trailing bytes after a whole frame");

    tSingleInstance sender;
    ASSERT_EQ(sender.Send(Open(QStringLiteral("ok.bpr"))), tSingleInstance::tSendResult::Delivered);
    ASSERT_TRUE(PumpUntil([&] { return mReceived.size() >= 2; }));
    Pump(100);
    // One frame a connection: the whole frame before the trailing bytes counts.
    ASSERT_EQ(mReceived.size(), 2);
    EXPECT_EQ(mReceived[0].file, QStringLiteral("/home/ala/z.bpr"));
    EXPECT_EQ(mReceived[1].file, QStringLiteral("/home/ala/ok.bpr"));
    EXPECT_TRUE(first.IsListening());
    // A request too large to frame is refused by the sender.
    EXPECT_EQ(sender.Send(Open(QString(MaxRequestBytes, u'a'))), tSingleInstance::tSendResult::Failed);
}

TEST_F(SingleInstance, AStaleSocketFileIsTakenOverButALiveOneIsNot)
{
    tSingleInstance first;
    // A socket left behind by a start that crashed: the file is there, nobody listens.
    {
        const QByteArray path = QFile::encodeName(first.SocketPath());
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        ASSERT_LT(size_t(path.size()), sizeof(addr.sun_path));
        std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
        ::close(fd);
    }
    ASSERT_TRUE(QFile::exists(first.SocketPath()));
    tSingleInstance probe;
    EXPECT_EQ(probe.Send(Open(QStringLiteral("lost.bpr"))), tSingleInstance::tSendResult::NoInstance);

    EXPECT_EQ(first.Start(Open(QStringLiteral("mine.bpr"))), tSingleInstance::tStartResult::Listening);
    Collect(first);

    tSingleInstance intruder;
    EXPECT_FALSE(intruder.Listen());
    EXPECT_FALSE(intruder.IsListening());
    tSingleInstance second;
    EXPECT_EQ(second.Start(Open(QStringLiteral("next.bpr"))), tSingleInstance::tStartResult::HandedOver);
    ASSERT_TRUE(PumpUntil([&] { return mReceived.size() == 1; }));
    EXPECT_EQ(mReceived[0].file, QStringLiteral("/home/ala/next.bpr"));
}

TEST_F(SingleInstance, NoInstanceMeansTheStartListensAndTheSocketGoesWithIt)
{
    QString path;
    {
        tSingleInstance only;
        path = only.SocketPath();
        EXPECT_TRUE(path.startsWith(mRuntime.path()));
        EXPECT_EQ(only.Send(Open(QStringLiteral("a.bpr"))), tSingleInstance::tSendResult::NoInstance);
        EXPECT_EQ(only.Start(Open(QStringLiteral("a.bpr"))), tSingleInstance::tStartResult::Listening);
        EXPECT_TRUE(QFile::exists(path));
    }
    EXPECT_FALSE(QFile::exists(path));
    tSingleInstance later;
    EXPECT_EQ(later.Start(Open(QStringLiteral("b.bpr"))), tSingleInstance::tStartResult::Listening);
}

// Without XDG_RUNTIME_DIR, with the temporary folder pointed at a fresh folder.
class SingleInstanceWithoutRuntimeFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        mOldRuntime = qgetenv("XDG_RUNTIME_DIR");
        mOldTemp = qgetenv("TMPDIR");
        qunsetenv("XDG_RUNTIME_DIR");
        qputenv("TMPDIR", mTemp.path().toUtf8());
    }
    void TearDown() override
    {
        qputenv("XDG_RUNTIME_DIR", mOldRuntime);
        if (mOldTemp.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", mOldTemp);
    }
    QString Private() const { return mTemp.filePath(QStringLiteral("kortie-%1").arg(::getuid())); }

    QTemporaryDir mTemp;
    QByteArray mOldRuntime, mOldTemp;
};

TEST_F(SingleInstanceWithoutRuntimeFolder, AMissingFolderIsMadeForTheUserAlone)
{
    tSingleInstance first;
    EXPECT_EQ(first.SocketPath(), Private() + QStringLiteral("/kortie"));
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(Private()).constData(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_EQ(st.st_uid, ::getuid());

    EXPECT_EQ(first.Start(Open(QStringLiteral("a.bpr"))), tSingleInstance::tStartResult::Listening);
    tSingleInstance second;
    EXPECT_EQ(second.Start(Open(QStringLiteral("b.bpr"))), tSingleInstance::tStartResult::HandedOver);
}

// A folder under the name that is not a folder of ours with 0700 may hold anybody's
// socket or lock file: it is left alone, and the start runs on its own at once.
TEST_F(SingleInstanceWithoutRuntimeFolder, AFolderThatIsNotOursAloneIsNeverUsed)
{
    struct tCase {
        const char* what;
        std::function<bool(const QString& path)> make;  // false when it cannot be set up here
        bool used;
    };
    const QString elsewhere = mTemp.filePath(QStringLiteral("elsewhere"));
    const auto folder = [](mode_t mode) {
        return [mode](const QString& path) {
            const QByteArray p = QFile::encodeName(path);
            return ::mkdir(p.constData(), 0700) == 0 && ::chmod(p.constData(), mode) == 0;
        };
    };
    const tCase cases[] = {
        {"our folder, 0700", folder(0700), true},
        {"our folder, 0755", folder(0755), false},
        {"our folder, 0777", folder(0777), false},
        {"our folder, sticky", folder(01700), false},
        {"a link to a folder of ours",
         [&](const QString& path) {
             return folder(0700)(elsewhere) && QFile::link(elsewhere, path);
         },
         false},
        {"a plain file",
         [](const QString& path) {
             QFile f(path);
             return f.open(QIODevice::WriteOnly);
         },
         false},
        {"another user's folder",
         [&](const QString& path) {
             // Only the superuser can give a folder away.
             return ::geteuid() == 0 && folder(0700)(path) && ::chown(QFile::encodeName(path).constData(), 65534, 65534) == 0;
         },
         false},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(Private());
        QDir(Private()).removeRecursively();
        QFile::remove(elsewhere);
        QDir(elsewhere).removeRecursively();
        if (!c.make(Private())) {
            std::printf("skipped: %s\n", c.what);
            continue;
        }
        const QStringList before = QDir(Private()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);

        tSingleInstance first;
        QElapsedTimer timer;
        timer.start();
        const auto result = first.Start(Open(QStringLiteral("a.bpr")));
        if (c.used) {
            EXPECT_EQ(result, tSingleInstance::tStartResult::Listening);
            tSingleInstance second;
            EXPECT_EQ(second.Start(Open(QStringLiteral("b.bpr"))), tSingleInstance::tStartResult::HandedOver);
            continue;
        }
        EXPECT_TRUE(first.SocketPath().isEmpty()) << first.SocketPath().toStdString();
        EXPECT_EQ(result, tSingleInstance::tStartResult::Alone);
        EXPECT_LT(timer.elapsed(), 500);
        EXPECT_FALSE(first.Listen());
        EXPECT_EQ(first.Send(Open(QStringLiteral("a.bpr"))), tSingleInstance::tSendResult::NoInstance);
        // Nothing was put into it, and nothing was put beside it.
        EXPECT_EQ(QDir(Private()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), before);
        EXPECT_EQ(QDir(elsewhere).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  QStringList());
        // A second start is not turned away either: it has its own window too.
        tSingleInstance second;
        EXPECT_EQ(second.Start(Open(QStringLiteral("b.bpr"))), tSingleInstance::tStartResult::Alone);
    }
}

}  // namespace
