/*
 * Keeps one running copy per user and key. A starting copy tries to hand its request to a copy
 * already listening on a local socket, and listens itself when none answers. A request travels as
 * one frame: a 4-byte big-endian payload length, one kind byte, then the folder, file and
 * argument, each as a 4-byte big-endian byte count followed by UTF-8 text. A listening copy reads
 * one frame per connection, decodes it and queues it. Queued requests are emitted as
 * HandOverReceived from the event loop, and only while no Hold is outstanding.
 */
#include "platform/single_instance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStringDecoder>
#include <QTimer>
#include <QtEndian>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kortie::platform {

namespace {

// Size of the big-endian payload length that starts each frame.
constexpr int HeaderBytes = 4;
// A sender that connects and then says nothing is not waited for beyond this.
constexpr int ConnectionTimeoutMs = 5000;
// Hand-overs come from people starting the program; more at once is not a person.
constexpr int MaxConnections = 16;

QString UserTag()
{
#ifdef Q_OS_UNIX
    // Part of the socket name, so copies run by different users never meet.
    return QString::number(::getuid());
#else
    return qEnvironmentVariable("USERNAME");
#endif
}

// The folder for the socket when the session has no runtime folder: <key>-<uid> under the
// temporary folder, made when missing. Anyone may create that name first; a folder that
// is not a real folder of ours that only we can enter could hold someone else's socket or
// lock file, so it is refused (empty) rather than repaired.
QString PrivateFolder(const QString& key)
{
    // For example, key "kortie" and uid 1000 give "<temp>/kortie-1000".
    const QString folder = QDir(QDir::tempPath()).filePath(key + u'-' + UserTag());
#ifdef Q_OS_UNIX
    const QByteArray path = QFile::encodeName(folder);
    // EEXIST means the name is already taken; the checks below then decide whether it can be used.
    if (::mkdir(path.constData(), 0700) == 0) {
        // The creation mode passes through the umask; make sure of 0700 for a folder we made.
        if (::chmod(path.constData(), 0700) != 0)
            return {};
    } else if (errno != EEXIST) {
        return {};
    }
    // lstat does not follow a symbolic link, and the 07777 mask also catches setuid, setgid and
    // sticky bits, so only exactly 0700 passes.
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
        (st.st_mode & 07777) != 0700)
        return {};
#else
    // Elsewhere the folder is only created, with no check on its owner or permissions.
    if (!QDir().mkpath(folder))
        return {};
#endif
    return folder;
}

void AppendString(QByteArray& out, const QString& s)
{
    const QByteArray utf8 = s.toUtf8();
    char length[4];
    // The prefix counts UTF-8 bytes, not characters: "é" counts as 2.
    qToBigEndian<quint32>(quint32(utf8.size()), length);
    out.append(length, 4);
    out.append(utf8);
}

// Reads one length-prefixed string at `pos`; false when it runs past the end or is not
// clean UTF-8 text.
bool TakeString(const QByteArray& data, qsizetype& pos, QString& out)
{
    if (data.size() - pos < 4)
        return false;
    const quint32 length = qFromBigEndian<quint32>(data.constData() + pos);
    pos += 4;
    // Comparing with the bytes left as unsigned values rejects a length that runs past the end of
    // the frame.
    if (length > quint32(data.size() - pos))
        return false;
    const QByteArray bytes = data.mid(pos, qsizetype(length));
    pos += qsizetype(length);
    // A string with an embedded NUL is refused.
    if (bytes.contains('\0'))
        return false;
    QStringDecoder utf8(QStringDecoder::Utf8);
    out = utf8.decode(bytes);
    // Invalid UTF-8 makes the whole request fail instead of being replaced with substitute
    // characters.
    return !utf8.hasError();
}

}  // namespace

bool tHandOver::RunsAtStart() const
{
    // Case and surrounding spaces are ignored: " /run" and "/r" both count.
    return argument.trimmed().toUpper().startsWith(QStringLiteral("/R"));
}

tHandOver HandOverFromArguments(const QStringList& arguments, const QString& currentFolder)
{
    tHandOver r;
    r.folder = currentFolder;
    // Without a file, or with "/C", the request keeps its default kind and no file.
    if (arguments.isEmpty() || arguments.first().isEmpty() || arguments.first().compare(QStringLiteral("/C"), Qt::CaseInsensitive) == 0)
        return r;
    r.kind = tHandOver::tKind::Open;
    // Resolved against the sender's folder, because the receiver may run in a different folder:
    // "../a.txt" in "/home/u/docs" becomes "/home/u/a.txt".
    r.file = QDir::cleanPath(QDir(currentFolder).absoluteFilePath(arguments.first()));
    r.argument = arguments.value(1);
    return r;
}

QByteArray EncodeHandOver(const tHandOver& request)
{
    QByteArray payload;
    payload.append(char(request.kind));
    AppendString(payload, request.folder);
    AppendString(payload, request.file);
    AppendString(payload, request.argument);
    // An oversized request gives an empty frame, which Send reports as Failed.
    if (payload.size() > MaxRequestBytes)
        return {};
    QByteArray frame(HeaderBytes, '\0');
    qToBigEndian<quint32>(quint32(payload.size()), frame.data());
    return frame + payload;
}

std::optional<tHandOver> DecodeHandOver(const QByteArray& frame)
{
    if (frame.size() < HeaderBytes + 1)
        return std::nullopt;
    const quint32 length = qFromBigEndian<quint32>(frame.constData());
    // The declared length must match exactly the bytes that follow the header.
    if (length > quint32(MaxRequestBytes) || qsizetype(length) != frame.size() - HeaderBytes)
        return std::nullopt;
    tHandOver r;
    const quint8 kind = quint8(frame[HeaderBytes]);
    if (kind != quint8(tHandOver::tKind::Activate) && kind != quint8(tHandOver::tKind::Open))
        return std::nullopt;
    r.kind = tHandOver::tKind(kind);
    qsizetype pos = HeaderBytes + 1;
    if (!TakeString(frame, pos, r.folder) || !TakeString(frame, pos, r.file) || !TakeString(frame, pos, r.argument))
        return std::nullopt;
    // Bytes left over after the three strings make the frame invalid.
    if (pos != frame.size())
        return std::nullopt;
    if (r.kind == tHandOver::tKind::Open && r.file.isEmpty())
        return std::nullopt;
    return r;
}

tSingleInstance::tSingleInstance(const QString& key, QObject* parent) : QObject(parent)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // The runtime folder is used only when it is an absolute path to an existing folder; the uid
    // in the name keeps users apart.
    if (!runtime.isEmpty() && !QDir::isRelativePath(runtime) && QFileInfo(runtime).isDir()) {
        mSocketPath = QDir(runtime).filePath(key + u'-' + UserTag());
        return;
    }
    // If the private folder is refused, mSocketPath stays empty, and Start then returns Alone.
    if (const QString folder = PrivateFolder(key); !folder.isEmpty())
        mSocketPath = QDir(folder).filePath(key);
}

tSingleInstance::~tSingleInstance() = default;

bool tSingleInstance::SocketIsOurs() const
{
    if (mSocketPath.isEmpty())
        return false;
    const QFileInfo info(mSocketPath);
#ifdef Q_OS_UNIX
    // On Unix, a socket file owned by another user does not count as ours.
    return info.exists() && info.ownerId() == ::getuid();
#else
    return info.exists();
#endif
}

tSingleInstance::tStartResult tSingleInstance::Start(const tHandOver& request, int timeoutMs)
{
    if (mSocketPath.isEmpty())
        return tStartResult::Alone;
    // Held until this start has either handed over or is listening, so of two starts at
    // the same moment the second one finds the first listening.
    QLockFile lock(mSocketPath + QStringLiteral(".lock"));
    lock.tryLock(timeoutMs);
    // The lock is released when `lock` leaves scope, after handing over or after Listen.
    if (Send(request, timeoutMs) == tSendResult::Delivered)
        return tStartResult::HandedOver;
    // Listen fails when another copy answers the probe or listen() fails; this copy then runs
    // without receiving hand-overs.
    return Listen() ? tStartResult::Listening : tStartResult::Alone;
}

tSingleInstance::tSendResult tSingleInstance::Send(const tHandOver& request, int timeoutMs) const
{
    // Someone else's socket under our name is never talked to.
    if (!SocketIsOurs())
        return tSendResult::NoInstance;
    QLocalSocket socket;
    socket.connectToServer(mSocketPath);
    if (!socket.waitForConnected(timeoutMs))
        return tSendResult::NoInstance;
    const QByteArray frame = EncodeHandOver(request);
    // A partial write counts as a failure.
    if (frame.isEmpty() || socket.write(frame) != frame.size())
        return tSendResult::Failed;
    // Each wait is bounded by timeoutMs, so a receiver that stops reading ends in Failed.
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(timeoutMs))
            return tSendResult::Failed;
    socket.disconnectFromServer();
    return tSendResult::Delivered;
}

bool tSingleInstance::Listen()
{
    if (IsListening())
        return true;
    if (mSocketPath.isEmpty())
        return false;
    // A socket file that nobody answers within 500 ms is left over from a copy that is gone, so it
    // is removed before listening; a live answer means another copy is already listening.
    if (SocketIsOurs()) {
        QLocalSocket probe;
        probe.connectToServer(mSocketPath);
        if (probe.waitForConnected(500)) {
            probe.abort();
            return false;
        }
        QLocalServer::removeServer(mSocketPath);
    }
    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(mSocketPath)) {
        delete server;
        return false;
    }
    mServer = server;
    connect(mServer, &QLocalServer::newConnection, this, &tSingleInstance::OnNewConnection);
    return true;
}

bool tSingleInstance::IsListening() const
{
    return mServer && mServer->isListening();
}

void tSingleInstance::OnNewConnection()
{
    while (QLocalSocket* socket = mServer->nextPendingConnection()) {
        // Connections over the limit are closed at once without being read.
        if (mConnections >= MaxConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        ++mConnections;
        // The count goes down however the socket ends: abort, timeout or disconnect.
        connect(socket, &QObject::destroyed, this, [this] { --mConnections; });
        // The read buffer holds at most one largest frame.
        socket->setReadBufferSize(HeaderBytes + MaxRequestBytes);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadFrom(socket); });
        // Bytes that arrived just before the disconnect are read once more before the socket is
        // freed.
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            ReadFrom(socket);
            socket->deleteLater();
        });
        // The timer is bound to the socket, so it never fires once the socket has been deleted.
        QTimer::singleShot(ConnectionTimeoutMs, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        // Data may already be waiting before readyRead is connected.
        ReadFrom(socket);
    }
}

void tSingleInstance::ReadFrom(QLocalSocket* socket)
{
    if (socket->bytesAvailable() < HeaderBytes)
        return;
    const QByteArray head = socket->peek(HeaderBytes);
    const quint32 length = qFromBigEndian<quint32>(head.constData());
    const bool tooLarge = length > quint32(MaxRequestBytes);
    // A frame is taken only when it is complete: a length of 40 needs 44 bytes available.
    if (!tooLarge && socket->bytesAvailable() < HeaderBytes + qint64(length))
        return;
    std::optional<tHandOver> request;
    if (!tooLarge)
        request = DecodeHandOver(socket->read(HeaderBytes + qint64(length)));
    // One frame per connection: whatever else the sender says is not read.
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    // Dropping the disconnected handler as well keeps the abort below from calling ReadFrom again
    // or deleting the socket a second time.
    disconnect(socket, &QLocalSocket::disconnected, this, nullptr);
    socket->abort();
    socket->deleteLater();
    // A frame that fails to decode is dropped without any answer to the sender.
    if (request) {
        mQueue.append(*request);
        ScheduleDelivery();
    }
}

void tSingleInstance::Hold()
{
    // Holds nest; delivery resumes only when every Hold has been matched by a Release.
    ++mHolds;
}

void tSingleInstance::Release()
{
    // A Release without a matching Hold is ignored.
    if (mHolds == 0)
        return;
    if (--mHolds == 0)
        ScheduleDelivery();
}

void tSingleInstance::ScheduleDelivery()
{
    if (mDeliveryScheduled)
        return;
    mDeliveryScheduled = true;
    // Queued, so HandOverReceived is emitted from the event loop, never from inside a socket
    // handler or a Release call.
    QMetaObject::invokeMethod(this, [this] {
        mDeliveryScheduled = false;
        Deliver();
    }, Qt::QueuedConnection);
}

void tSingleInstance::Deliver()
{
    // If a slot re-enters the event loop, a second delivery returns here and the outer loop keeps
    // going.
    if (mDelivering)
        return;
    mDelivering = true;
    // The hold count is checked before each request, so a slot that calls Hold stops delivery
    // after its own request, and the rest stay queued in order.
    while (mHolds == 0 && !mQueue.isEmpty()) {
        const tHandOver request = mQueue.takeFirst();
        Q_EMIT HandOverReceived(request);
    }
    mDelivering = false;
}

}  // namespace kortie::platform
