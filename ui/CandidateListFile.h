#pragma once
// Lists of candidates on disk, as the Immunisation window saves them and
// as --list reads them: the liability, then one schedule file a line,
// relative to the list's folder.

#include <QString>
#include <QStringList>

namespace quillet::ui {

// Reads the list at Path (no more than MaxCandidateListBytes): its
// liability as written, and its files, each joined to the list's folder as
// Path names it (a relative Path gives relative names, a list in the
// current folder its names as written; absolute names stay as they are).
// False with Error set to one sentence where the file cannot be read or is
// no list.
bool ReadCandidateListFile(const QString& Path, QString& LiabilityText, QStringList& Files, QString& Error);

}  // namespace quillet::ui
