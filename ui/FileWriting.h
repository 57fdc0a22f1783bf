#pragma once
// Files written whole or not at all: the bytes go to a temporary file
// beside the target, which takes the target's place only once every byte
// is on the disk; on any failure the temporary file is dropped and the old
// file stays as it was.

#include <QByteArray>
#include <QString>

namespace quillet::ui {

// Writes Bytes to Path through QSaveFile, checking every write and the
// flush before the commit (QSaveFile's commit lets a failed flush through,
// on a full disk say, and would put a cut file in the old one's place).
// False with the system's reason in Error, without a full stop, when the
// file is not written.
bool WriteFileWhole(const QString& Path, const QByteArray& Bytes, QString& Error);

}  // namespace quillet::ui
