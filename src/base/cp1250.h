// Windows-1250, the code page of every string in the system's files. Strings stay bytes
// inside the language and the files; they become QString only at the user-interface edge.
#pragma once

#include <QByteArray>
#include <QString>

namespace kortie {

QString FromCp1250(QByteArrayView bytes);
// Characters the code page cannot hold become '?'.
QByteArray ToCp1250(QStringView text);

}  // namespace kortie
