// Any bytes as a packed project: unpacked into a fresh folder or refused with its error.
// Whatever happens, nothing may appear beside that folder but the archive itself.
#include "base/error.h"
#include "formats/project_archive.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace kortie;
    QTemporaryDir work;
    if (!work.isValid())
        return 0;
    const QString archive = work.filePath(QStringLiteral("p.bzip"));
    const QString target = work.filePath(QStringLiteral("target"));
    {
        QFile f(archive);
        if (!f.open(QIODevice::WriteOnly))
            return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    try {
        const formats::tUnpacked out = formats::UnpackProject(archive, target, {64, 1 << 20});
        for (const QString& file : out.files) {
            if (!file.startsWith(target + u'/'))
                std::abort();
        }
    } catch (const tError&) {
    }
    QDirIterator it(work.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QString found = it.next();
        if (found != archive && found != target)
            std::abort();
    }
    return 0;
}
