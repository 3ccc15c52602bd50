#include "platform/settings.h"

#include "platform/cp1252.h"

#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>

// Sections and keys are compared without regard to case, as the old
// platform's store did: a name already in the file keeps the case it was
// first written in, and every spelling reaches the same value. Text is
// Windows-1252 bytes in the program and UTF-8 in the INI file.

namespace fs = std::filesystem;

namespace {

fs::path ConfigHome() {
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x && fs::path(x).is_absolute())
    return fs::path(x);
  QString home = QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
  return fs::path(QFile::encodeName(home).toStdString()) / ".config";
}

std::unique_ptr<QSettings> Open(const std::string& appTitle) {
  std::string file = appTitle.empty() ? std::string("Untitled") : appTitle;
  for (char& c : file)
    if (c == '/' || c == '\\') c = '_';
  const QString folder = QFile::decodeName((ConfigHome() / "ParvaneSuite").c_str());
  return std::make_unique<QSettings>(folder + QLatin1Char('/') + FromCp1252(file) +
                                         QLatin1String(".ini"),
                                     QSettings::IniFormat);
}

// The stored spelling of `name` among `names`, or `name` itself.
QString StoredName(const QStringList& names, const QString& name) {
  if (names.contains(name)) return name;
  for (const QString& n : names)
    if (n.compare(name, Qt::CaseInsensitive) == 0) return n;
  return name;
}

// QSettings reads "/" and "\" as group separators; inside one name they are
// kept literally by escaping them.
QString NameOf(const std::string& bytes) {
  QString s = FromCp1252(bytes);
  s.replace(QLatin1Char('%'), QLatin1String("%25"));
  s.replace(QLatin1Char('/'), QLatin1String("%2F"));
  s.replace(QLatin1Char('\\'), QLatin1String("%5C"));
  return s;
}

QString GroupOf(QSettings& s, const std::string& section) {
  return StoredName(s.childGroups(), NameOf(section));
}

QString KeyOf(QSettings& s, const std::string& key) {
  return StoredName(s.childKeys(), NameOf(key));
}

struct ReadNotes {
  bool on = false;
  std::set<std::string> seen;  // title, section and key in lower case
  std::vector<SettingKey> keys;
};

ReadNotes& Notes() {
  static ReadNotes notes;
  return notes;
}

void NoteRead(const std::string& appTitle, const std::string& section, const std::string& key) {
  ReadNotes& n = Notes();
  if (!n.on) return;
  std::string id = appTitle + '\n' + section + '\n' + key;
  for (char& c : id)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (n.seen.insert(id).second) n.keys.push_back({appTitle, section, key});
}

}  // namespace

void NoteSettingReads(bool on) {
  ReadNotes& n = Notes();
  n = ReadNotes{};
  n.on = on;
}

std::vector<SettingKey> TakeSettingReads() {
  ReadNotes& n = Notes();
  std::vector<SettingKey> keys = std::move(n.keys);
  n.keys.clear();
  n.seen.clear();
  return keys;
}

std::string GetSetting(const std::string& appTitle, const std::string& section,
                       const std::string& key, const std::string& defaultValue) {
  NoteRead(appTitle, section, key);
  auto s = Open(appTitle);
  s->beginGroup(GroupOf(*s, section));
  const QString k = KeyOf(*s, key);
  if (!s->contains(k)) return defaultValue;
  QVariant v = s->value(k);
  // A hand-edited value with commas reads back as a list.
  if (v.typeId() == QMetaType::QStringList) return ToCp1252(v.toStringList().join(QLatin1Char(',')));
  return ToCp1252(v.toString());
}

void SaveSetting(const std::string& appTitle, const std::string& section, const std::string& key,
                 const std::string& value) {
  auto s = Open(appTitle);
  s->beginGroup(GroupOf(*s, section));
  s->setValue(KeyOf(*s, key), FromCp1252(value));
}

void SaveSettings(const std::string& appTitle, const std::vector<SettingChange>& changes) {
  auto s = Open(appTitle);
  for (const SettingChange& c : changes) {
    s->beginGroup(GroupOf(*s, c.section));
    if (c.value)
      s->setValue(KeyOf(*s, c.key), FromCp1252(*c.value));
    else
      s->remove(KeyOf(*s, c.key));
    s->endGroup();
  }
}

void DeleteSetting(const std::string& appTitle, const std::string& section,
                   const std::string& key) {
  auto s = Open(appTitle);
  const QString group = GroupOf(*s, section);
  if (key.empty()) {
    s->remove(group);
    return;
  }
  s->beginGroup(group);
  s->remove(KeyOf(*s, key));
}

bool HasSetting(const std::string& appTitle, const std::string& section, const std::string& key) {
  NoteRead(appTitle, section, key);
  auto s = Open(appTitle);
  s->beginGroup(GroupOf(*s, section));
  return s->contains(KeyOf(*s, key));
}

void SyncSettings(const std::string& appTitle) { Open(appTitle)->sync(); }
