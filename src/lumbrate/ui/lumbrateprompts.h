#pragma once
// Lumbrate's prompts: the Qt boxes, with the multi-file chooser frmGetFile
// (its file-type layout) for every question for several files, so commands
// keep asking through Prompts().openFiles.
#include <string>
#include <vector>

#include "filetools/ui/frmGetFile.h"
#include "platform/ui/qtprompts.h"

// Lumbrate's one chooser.
inline frmGetFile* LumbrateGetFileForm() { return GetFileForm(frmGetFile::Variant::FileTypes); }

class LumbratePrompts : public QtPrompts {
 public:
  // The chooser titled as asked, in the request's folder when there is one,
  // its type box filled from the filter's "*.ext" patterns and the file list
  // showing the first; the selected files in list order, none on Cancel.
  std::vector<std::string> openFiles(const FileDialogRequest& req) override;
};
