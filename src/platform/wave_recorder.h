// Recording a new WAVE sound from the default sound input: 16-bit mono PCM (the input's
// own rate when it cannot give 22050 Hz) is gathered in memory, at most MaxBytes of it,
// and written only when the recording stops, as one whole WAVE file through the one save
// path. Until then nothing is on the disk, so a recording that fails or is abandoned
// leaves no half file behind.
#pragma once

#include "base/save_file.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>

class QIODevice;

namespace kortie::platform {

// The bytes of a WAVE file ("RIFF", "fmt " and "data" chunks) holding integer PCM samples.
QByteArray EncodeWave(QByteArrayView samples, int sampleRate, int channels, int bitsPerSample);

class tWaveRecorder final : public QObject {
    Q_OBJECT
public:
    // About ten minutes at 22050 Hz: a forgotten recording stops by itself.
    static constexpr qsizetype MaxBytes = 26 * 1024 * 1024;

    explicit tWaveRecorder(QObject* parent = nullptr);
    ~tWaveRecorder() override;

    // Whether the system has a sound input to record from.
    static bool HasInput();
    // Starts recording from the default input for the file `path`; false, with Error()
    // telling why, when there is no input or it cannot be opened.
    bool Start(const QString& path);
    // Starts recording whatever `source` delivers as PCM of that layout (a test's source,
    // or a device opened elsewhere); the recorder does not own it.
    bool StartFrom(QIODevice* source, const QString& path, int sampleRate, int channels, int bitsPerSample);
    bool Recording() const;
    // Ends the recording and saves it; a recording that caught nothing saves nothing.
    tSaveResult Stop();
    // Ends it without saving anything.
    void Abandon();
    QString Error() const;

Q_SIGNALS:
    // The recording stopped by itself (its size limit, or the input failed); Stop() saves it.
    void Ended();

private:
    struct tImpl;
    std::unique_ptr<tImpl> mImpl;
};

}  // namespace kortie::platform
