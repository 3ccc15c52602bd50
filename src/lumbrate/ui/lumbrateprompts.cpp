/*
 * Turns a file request into one modal run of the shared chooser: the filter's patterns fill its
 * type box and file list, and its Tag afterwards tells a choice from a cancel.
 */
#include "lumbrate/ui/lumbrateprompts.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QStringList>

#include "platform/cp1252.h"
#include "platform/disk.h"

namespace {

// The patterns of a "desc|pattern|desc|pattern" filter ("*.lvl;*.bok" gives
// two); a pattern that trims to nothing is none.
std::vector<std::string> FilterPatterns(const std::string& filter) {
  std::vector<std::string> out;
  const QStringList parts = QString::fromStdString(filter).split('|');
  // Patterns sit at the odd positions: "A|*.lvl|B|*.bok" gives *.lvl and *.bok, and an empty
  // filter gives none.
  for (int i = 1; i < parts.size(); i += 2)
    for (const QString& p : parts[i].split(';', Qt::SkipEmptyParts))
      if (const QString pattern = p.trimmed(); !pattern.isEmpty()) out.push_back(pattern.toStdString());
  return out;
}

}  // namespace

std::vector<std::string> LumbratePrompts::openFiles(const FileDialogRequest& req) {
  frmGetFile* f = LumbrateGetFileForm();
  f->setWindowTitle(PromptTitle(req.title));
  if (!req.folder.empty() && disk::IsFolder(req.folder)) f->SetFolder(disk::Find(req.folder));
  {
    const QSignalBlocker quiet(f->cboFileType);
    f->cboFileType->clear();
  }
  const std::vector<std::string> patterns = FilterPatterns(req.filter);
  // "*.lvl" is offered as ".lvl"; "*.*" and patterns without a leading star get no type entry.
  for (const std::string& p : patterns)
    if (p.size() > 1 && p[0] == '*' && p != "*.*") f->AddFileType(p.substr(1));
  f->SetPattern(patterns.empty() ? "*.*" : patterns.front());
  if (f->cboFileType->count() > 0) {
    const QSignalBlocker quiet(f->cboFileType);
    // The box was cleared above, so a non-zero count means patterns is not empty.
    const std::string& first = patterns.front();
    f->cboFileType->setCurrentText(FromCp1252(first.starts_with('*') ? first.substr(1) : first));
  }
  // The form is reused, so a Tag left from an earlier run would make a cancel look like a choice.
  f->Tag.clear();
  f->exec();
  if (f->Tag.empty()) return {};
  return f->SelectedFiles();
}
