/*
 * Turns a version text and Qt's machine details into display strings, keeping no state between
 * calls. An empty string from SystemInformationText is what makes SystemInformationMessage give
 * its fixed notice.
 */
#include "projectforms/splashabout.h"

#include <QString>
#include <QSysInfo>
#include <vector>

std::string VersionCaption(const std::string& version) {
  long parts[3] = {0, 0, 0};
  size_t i = 0;
  for (int n = 0; n < 3 && i <= version.size(); ++n) {
    long v = 0;
    while (i < version.size() && version[i] >= '0' && version[i] <= '9') {
      // Digits beyond nine significant ones are dropped, so v is at most 999999999 and fits a
      // 32-bit long; i still moves past them to the next point.
      if (v < 100000000) v = v * 10 + (version[i] - '0');
      ++i;
    }
    parts[n] = v;
    if (i < version.size() && version[i] == '.') ++i;
    else break;
  }
  return "Version " + std::to_string(parts[0]) + "." + std::to_string(parts[1]) + "." +
         std::to_string(parts[2]);
}

std::string SystemInformationText() {
  std::vector<std::pair<std::string, QString>> items = {
      {"Operating system", QSysInfo::prettyProductName()},
      {"Kernel", QSysInfo::kernelType() + " " + QSysInfo::kernelVersion()},
      {"Processor", QSysInfo::currentCpuArchitecture()},
      {"Computer name", QSysInfo::machineHostName()},
  };
  std::string out;
  for (const auto& [label, value] : items) {
    const QString v = value.trimmed();
    // A skipped item takes its label with it, and the line break depends on out, so no blank line
    // is left.
    if (v.isEmpty() || v.compare("unknown", Qt::CaseInsensitive) == 0) continue;
    if (!out.empty()) out += "\r\n";
    out += label + ": " + v.toStdString();
  }
  return out;
}

std::string SystemInformationMessage(const std::string& info) {
  return info.empty() ? "System Information Is Unavailable At This Time" : info;
}
