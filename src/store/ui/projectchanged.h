#pragma once
// ProjectChanged: the one notice that the open project (Parvane's project
// file, Lumbrate's observation file) or its numbering changed under the
// windows that stay open beside the main window.
//
// A window that shows what it read from the open project (the plot's marks
// and point numbers, say) follows it: it registers once with
// FollowProjectChanges and, when told, reads the project as it is now or
// closes. The commands that make another project the open one, or leave none
// open, or renumber, import, merge or compress its marks, call
// NotifyProjectChanged after they are done (after a failure too: the names
// and the index are then what the command left).
//
// Rules:
//  - A follower runs after the command, never in the middle of it, and may
//    close or delete its own window (the others are still told).
//  - A follower that is gone (its owner deleted) is dropped; a follower
//    registered while the notice runs hears the next one.
#include <functional>

class QObject;

// Runs `follow` at every later notice while `owner` lives.
void FollowProjectChanges(QObject* owner, std::function<void()> follow);

// Tells every live follower, the first registered first.
void NotifyProjectChanged();
