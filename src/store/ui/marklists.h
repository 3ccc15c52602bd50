#pragma once
// The mark lists of the program's windows (the description window's SSN
// box, the pick list, the coordinate windows' mark boxes): each window that
// shows the open project's marks adds its list here once, and every rebuild
// of the mark list (LoadSSNBox) refills them all with the same sorted lines.
// A list goes when its window is destroyed.
#include <functional>
#include <string>
#include <vector>

class QObject;

using MarkListView = std::function<void(const std::vector<std::string>& lines)>;

// `show` refills one list; it is dropped when `owner` is destroyed.
void AddMarkListView(QObject* owner, MarkListView show);
// Every list emptied and refilled with `lines`, in order.
void ShowMarkLists(const std::vector<std::string>& lines);
