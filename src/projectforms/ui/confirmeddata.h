#pragma once
// What a command takes from the two project data windows: only what the
// user confirmed there (OK, Okay). A window closed with Esc, Cancel or its
// close box, or never shown, gives nothing, and the header as stored
// stands.
#include <string>

class QWidget;

// Before a command reads the project data windows: a window not confirmed
// since it was last filled is filled again from the header as stored.
void KeepOnlyConfirmedProjectData(QWidget* owner);

// The start date stored in the header of the open project (trimmed), ""
// when there is none or it cannot be read. Nothing the program holds
// changes.
std::string StoredProjectStartDate();

// The two project data windows shown one after the other for the user to
// confirm. The project data form's OK sets program-wide values (title,
// vertical order and class, vertical datum); they stand only when
// Additional Project Data is confirmed too (its Okay writes the header):
// otherwise Finish() takes them back and forgets the form's OK, so no later
// command takes what was typed.
class ProjectDataEditing {
 public:
  ProjectDataEditing();
  // True when Additional Project Data was confirmed with Okay.
  bool Finish();

 private:
  std::string title_, vOrder_, vClass_, vDatum_, titleTypedFor_;
};
