#pragma once
// The per-user settings store: string values by program title, section and
// key, kept in one INI file per program title under $XDG_CONFIG_HOME
// (ParvaneSuite/<title>.ini). Booleans are stored as "True" and "False".
#include <optional>
#include <string>
#include <vector>

// A key as a program reads it: program title, section and key.
struct SettingKey {
  std::string title, section, key;
};

std::string GetSetting(const std::string& appTitle, const std::string& section,
                       const std::string& key, const std::string& defaultValue = "");
void SaveSetting(const std::string& appTitle, const std::string& section,
                 const std::string& key, const std::string& value);
void DeleteSetting(const std::string& appTitle, const std::string& section,
                   const std::string& key = "");  // empty key: the whole section
// Several keys of one program saved (or, with no value, deleted) in one
// write of its file.
struct SettingChange {
  std::string section, key;
  std::optional<std::string> value;
};
void SaveSettings(const std::string& appTitle, const std::vector<SettingChange>& changes);
bool HasSetting(const std::string& appTitle, const std::string& section, const std::string& key);
// Flushes pending writes (tests read the INI file back).
void SyncSettings(const std::string& appTitle);

// While on, every key read (GetSetting, HasSetting) is noted once, in the
// spelling of its first read (keys that differ only in case are one key).
// Turning it on or off forgets what was noted. Tests use it to feed every
// key a command reads an empty and an odd value.
void NoteSettingReads(bool on);
// The keys read since the notes were last taken (or turned on), in the
// order of their first read; the notes start empty again.
std::vector<SettingKey> TakeSettingReads();
