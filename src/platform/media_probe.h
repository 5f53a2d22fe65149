// How long a medium lasts that the system's media player can open (a video in any format
// it plays, not only AVI): the player loads the file without showing or sounding it, and
// the probe is done when the length is known or the file turns out unplayable. The caller
// lets the application's events flow until then; it may give up at any time.
#pragma once

#include <QMediaPlayer>
#include <QObject>
#include <QString>
#include <cstdint>
#include <optional>

namespace kortie::platform {

class tMediaProbe final : public QObject {
    Q_OBJECT
public:
    explicit tMediaProbe(const QString& file, QObject* parent = nullptr);

    bool Done() const { return mDone; }
    // The length in milliseconds once done; nothing for a file the player cannot play or
    // whose length it cannot tell.
    std::optional<int64_t> LengthMs() const { return mLength; }

Q_SIGNALS:
    void Finished();

private:
    QMediaPlayer mPlayer;
    bool mDone = false;
    std::optional<int64_t> mLength;

    void Finish(std::optional<int64_t> length);
};

}  // namespace kortie::platform
