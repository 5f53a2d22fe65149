// One running window per user: the first start listens on a local socket that only the
// same user can reach; a later start hands its command line over that socket and ends.
// The socket lives in the session's runtime folder or, without one, in a folder of the
// user's own under the temporary folder; a folder there that is not the user's alone
// (another owner, other permissions than 0700, a link) is never used, and each start then
// has its own window.
// A hand-over is one frame: a 4-byte big-endian length (at most MaxRequestBytes) and a
// payload of a kind byte and three length-prefixed UTF-8 strings. Anything else is dropped.
// Hand-overs that arrive while the receiver holds delivery (a modal question is open) or
// while one is being handled wait in a queue and are delivered later, in arrival order.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

class QLocalServer;
class QLocalSocket;

namespace kortie::platform {

// What a second start asks of the first.
struct tHandOver {
    enum class tKind : quint8 {
        Activate = 0,  // no file (none given, or "/C"): just bring the window forward
        Open = 1,      // open `file` as a program or project, run it when `argument` says so
    };
    tKind kind = tKind::Activate;
    QString folder;    // the sender's current folder
    QString file;      // the sender's first argument expanded to a full path
    QString argument;  // the sender's second argument

    // Whether the second argument asks for a run ("/R", any case, any tail).
    bool RunsAtStart() const;
    bool operator==(const tHandOver&) const = default;
};

// The hand-over for a command line (arguments without the program name) given in
// `currentFolder`: Activate when there is no first argument or it is "/C", else Open.
tHandOver HandOverFromArguments(const QStringList& arguments, const QString& currentFolder);

inline constexpr qsizetype MaxRequestBytes = 64 * 1024;
// The frame for a hand-over (empty when it would exceed MaxRequestBytes).
QByteArray EncodeHandOver(const tHandOver& request);
// The hand-over in a complete frame; nothing when the frame is malformed, too large, has
// bytes left over, holds invalid UTF-8 or zero characters, or an unknown kind.
std::optional<tHandOver> DecodeHandOver(const QByteArray& frame);

// The single-instance guard. Typical use at start-up, unless multiple instances are
// allowed:
//     tSingleInstance guard;
//     if (guard.Start(HandOverFromArguments(args, QDir::currentPath())) == tStartResult::HandedOver)
//         return 0;                       // the running window took the command line
//     connect(&guard, &tSingleInstance::HandOverReceived, window, ...);
// and around every modal question: guard.Hold(); ...; guard.Release();
// The receiver should restore or raise its window for every hand-over, then open the file
// of an Open request.
class tSingleInstance : public QObject {
    Q_OBJECT

public:
    enum class tStartResult {
        HandedOver,  // another instance runs and took the request: end this one
        Listening,   // this is the first instance; hand-overs arrive as signals
        Alone,       // no instance answered and listening failed: run without hand-overs
    };
    enum class tSendResult {
        NoInstance,  // nobody listens (or the socket is not the user's own)
        Delivered,   // the whole frame was written to the running instance
        Failed,      // an instance answered but the frame could not be written
    };

    // `key` names the application; the socket is $XDG_RUNTIME_DIR/<key>-<uid> or, when
    // XDG_RUNTIME_DIR is unset, <key> in the folder <temporary folder>/<key>-<uid>, which
    // is made with mode 0700 when missing. Both are looked at when the object is made.
    explicit tSingleInstance(const QString& key = QStringLiteral("kortie"), QObject* parent = nullptr);
    ~tSingleInstance() override;

    // Empty when there is no safe place for the socket: Start then answers Alone at once,
    // Send NoInstance and Listen false.
    QString SocketPath() const { return mSocketPath; }

    // Hands `request` to a running instance or becomes the first one. Concurrent starts are
    // serialised by a lock file beside the socket, so exactly one of them listens.
    tStartResult Start(const tHandOver& request, int timeoutMs = 2000);
    // Sends one hand-over to the instance listening on this object's socket.
    tSendResult Send(const tHandOver& request, int timeoutMs = 2000) const;
    // Listens on the socket. Refuses (false) while another instance answers there; a socket
    // file that nobody answers on is stale and is replaced.
    bool Listen();
    bool IsListening() const;

    // Delivery of hand-overs pauses while held (holds nest) and resumes, in order, when the
    // last hold is released.
    void Hold();
    void Release();
    bool IsHeld() const { return mHolds > 0; }
    int QueuedCount() const { return int(mQueue.size()); }

Q_SIGNALS:
    // One request of a second start. Emitted from the event loop, never while held, and
    // never re-entered: requests that arrive while a slot runs wait until it returns.
    void HandOverReceived(const kortie::platform::tHandOver& request);

private:
    void OnNewConnection();
    void ReadFrom(QLocalSocket* socket);
    void Deliver();
    void ScheduleDelivery();
    bool SocketIsOurs() const;

    QString mSocketPath;
    QLocalServer* mServer = nullptr;
    QList<tHandOver> mQueue;
    int mHolds = 0;
    int mConnections = 0;
    bool mDelivering = false;
    bool mDeliveryScheduled = false;
};

}  // namespace kortie::platform
