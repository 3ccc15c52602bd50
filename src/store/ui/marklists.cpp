/*
 * Keeps one program-wide list of refill callbacks, each tied to an owner object, and calls them
 * with the same lines.
 */
#include "store/ui/marklists.h"

#include <QObject>
#include <QPointer>

namespace {

struct View {
  QPointer<QObject> owner;
  MarkListView show;
};

std::vector<View>& Views() {
  static std::vector<View> views;
  return views;
}

}  // namespace

void AddMarkListView(QObject* owner, MarkListView show) {
  Views().push_back({owner, std::move(show)});
  QObject::connect(owner, &QObject::destroyed, [owner] {
    std::erase_if(Views(), [owner](const View& v) { return v.owner.isNull() || v.owner == owner; });
  });
}

void ShowMarkLists(const std::vector<std::string>& lines) {
  // A list's refill may add or drop another view: walk a copy.
  const std::vector<View> views = Views();
  // The copy may still hold views dropped during the walk; their null owner skips them.
  for (const View& v : views)
    if (v.owner) v.show(lines);
}
