#include "store/ui/projectchanged.h"

#include <QObject>
#include <QPointer>
#include <utility>
#include <vector>

namespace {

struct Follower {
  QPointer<QObject> owner;
  std::function<void()> follow;
};

std::vector<Follower>& Followers() {
  static std::vector<Follower> followers;
  return followers;
}

}  // namespace

void FollowProjectChanges(QObject* owner, std::function<void()> follow) {
  if (!owner || !follow) return;
  Followers().push_back({owner, std::move(follow)});
}

void NotifyProjectChanged() {
  std::vector<Follower>& all = Followers();
  std::erase_if(all, [](const Follower& f) { return f.owner.isNull(); });
  // A follower may register others or close windows: the notice goes to
  // the ones registered when it started.
  const std::vector<Follower> now = all;
  for (const Follower& f : now)
    if (!f.owner.isNull()) f.follow();
}
