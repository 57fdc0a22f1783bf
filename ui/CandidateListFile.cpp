/*
 * Turns a list of candidates on disk into a liability text and a set of file names. The path is
 * checked first, then a bounded read feeds ReadCandidateList, and the parsed names are joined to
 * the list's folder last. Each failure sets Error and returns before LiabilityText or Files is
 * touched.
 */
#include "ui/CandidateListFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>
#include <string>

#include "core/portfolio/CsvReports.h"
#include "ui/CommandLine.h"

namespace quillet::ui {

bool ReadCandidateListFile(const QString& Path, QString& LiabilityText, QStringList& Files, QString& Error) {
  const QFileInfo Info(Path);
  if (!Info.exists()) {
    Error = QStringLiteral("The file does not exist.");
    return false;
  }
  if (Info.isDir()) {
    Error = QStringLiteral("It is a folder, not a file.");
    return false;
  }
  if (Info.size() > static_cast<qint64>(MaxCandidateListBytes)) {
    Error = QStringLiteral("The file is too large to be a list of candidates.");
    return false;
  }
  QFile In(Path);
  if (!In.open(QIODevice::ReadOnly)) {
    Error = In.errorString() + QLatin1Char('.');
    return false;
  }
  // Asks for one byte past the limit, so that a file that grew after the size check, or a pipe
  // that reports size 0, shows up as too large instead of being cut short unnoticed.
  const QByteArray Bytes = In.read(static_cast<qint64>(MaxCandidateListBytes) + 1);
  if (In.error() != QFileDevice::NoError) {
    Error = In.errorString() + QLatin1Char('.');
    return false;
  }
  if (Bytes.size() > static_cast<qsizetype>(MaxCandidateListBytes)) {
    Error = QStringLiteral("The file is too large to be a list of candidates.");
    return false;
  }
  std::string Fault;
  const std::optional<TCandidateList> List =
      ReadCandidateList(std::string_view(Bytes.constData(), static_cast<std::size_t>(Bytes.size())), Fault);
  if (!List) {
    Error = QString::fromStdString(Fault);
    return false;
  }
  const QString Folder = Info.path();
  LiabilityText = QString::fromStdString(List->Liability);
  Files.clear();
  Files.reserve(static_cast<qsizetype>(List->Files.size()));
  for (const std::string& File : List->Files) {
    // A name in bytes that are not UTF-8 keeps them, as the command line's
    // own arguments do, so that the file is opened by the bytes written.
    const QString Name = ArgumentText(File.c_str());
    // For "lists/may.csv" the name "a.csv" becomes "lists/a.csv"; for plain "may.csv" path() is
    // ".", and joining would give "./a.csv".
    Files << (Folder == QLatin1String(".") || QDir::isAbsolutePath(Name) ? Name : QDir(Folder).filePath(Name));
  }
  return true;
}

}  // namespace quillet::ui
