#pragma once
// Reading back what a test printed to PDF: the page count from the file's
// own page objects, and the text through poppler's pdftotext (installed by
// scripts/setup.sh) when it is on the PATH, and the page size through
// poppler's pdfinfo.
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "support/testenv.h"

namespace pvtest {

inline int PdfPageCount(const std::filesystem::path& pdf) {
  const std::string bytes = ReadBytes(pdf);
  int pages = 0;
  for (std::size_t at = bytes.find("/Type /Page"); at != std::string::npos;
       at = bytes.find("/Type /Page", at + 1)) {
    const char next = at + 11 < bytes.size() ? bytes[at + 11] : ' ';
    if (next != 's') ++pages;
  }
  return pages;
}

// The PDF's text with its layout kept (pages separated by form feeds), or
// nothing when pdftotext is not installed.
inline std::optional<std::string> PdfText(const std::filesystem::path& pdf) {
  const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  if (tool.isEmpty()) return std::nullopt;
  QProcess p;
  p.start(tool, {QStringLiteral("-layout"), QString::fromStdString(pdf.string()),
                 QStringLiteral("-")});
  if (!p.waitForFinished(30000) || p.exitCode() != 0) return std::string("<pdftotext failed>");
  return p.readAllStandardOutput().toStdString();
}

// The first page's size in points as pdfinfo reports it ("Page size: W x H
// pts"), or nothing when pdfinfo is not installed or says no size.
inline std::optional<std::pair<double, double>> PdfPageSize(const std::filesystem::path& pdf) {
  const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
  if (tool.isEmpty()) return std::nullopt;
  QProcess p;
  p.start(tool, {QString::fromStdString(pdf.string())});
  if (!p.waitForFinished(30000) || p.exitCode() != 0) return std::nullopt;
  for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n')) {
    if (!line.startsWith(QStringLiteral("Page size:"))) continue;
    const QStringList parts = line.mid(10).simplified().split(' ');
    if (parts.size() >= 3 && parts[1] == QStringLiteral("x")) return std::make_pair(parts[0].toDouble(), parts[2].toDouble());
  }
  return std::nullopt;
}

}  // namespace pvtest
