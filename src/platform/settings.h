#pragma once
// The per-user settings store: string values by program title, section and
// key, kept in one INI file per program title under $XDG_CONFIG_HOME
// (ParvaneSuite/<title>.ini). Booleans are stored as "True" and "False".
#include <string>
#include <vector>

std::string GetSetting(const std::string& appTitle, const std::string& section,
                       const std::string& key, const std::string& defaultValue = "");
void SaveSetting(const std::string& appTitle, const std::string& section,
                 const std::string& key, const std::string& value);
void DeleteSetting(const std::string& appTitle, const std::string& section,
                   const std::string& key = "");  // empty key: the whole section
bool HasSetting(const std::string& appTitle, const std::string& section, const std::string& key);
// Flushes pending writes (tests read the INI file back).
void SyncSettings(const std::string& appTitle);
