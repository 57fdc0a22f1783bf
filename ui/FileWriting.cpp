#include "ui/FileWriting.h"

#include <QSaveFile>

namespace quillet::ui {

namespace {

// Writes Bytes into File and flushes it. A short write is no fault yet:
// writing and flushing go on while they get anything written, and the
// write that then fails leaves the system's reason in File.errorString()
// (a flush cut short by the disk says only "Unknown error").
bool WriteAndFlush(QSaveFile& File, const QByteArray& Bytes) {
  for (qint64 Done = 0, Size = Bytes.size(); Done < Size;) {
    const qint64 Written = File.write(Bytes.constData() + Done, Size - Done);
    if (Written <= 0) return false;
    Done += Written;
  }
  for (qint64 Left = File.bytesToWrite(); !File.flush();) {
    const qint64 Now = File.bytesToWrite();
    if (Now >= Left) return false;
    Left = Now;
  }
  return true;
}

}  // namespace

bool WriteFileWhole(const QString& Path, const QByteArray& Bytes, QString& Error) {
  QSaveFile File(Path);
  if (!File.open(QIODevice::WriteOnly)) {
    Error = File.errorString();
    return false;
  }
  if (!WriteAndFlush(File, Bytes)) {
    Error = File.errorString();
    File.cancelWriting();
    return false;
  }
  if (!File.commit()) {
    Error = File.errorString();
    return false;
  }
  return true;
}

}  // namespace quillet::ui
