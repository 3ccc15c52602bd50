#include "dfilecheck/lineconvert.h"

#include <filesystem>

#include "platform/fileops.h"
#include "platform/lineends.h"
#include "store/pathhelpers.h"

std::string FileKind(const std::string& path) {
  if (path.size() >= 4 && path.compare(path.size() - 4, 4, ".dsc") == 0) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec) ? kFileKindBinary : kFileKindError;
  }
  std::string bytes;
  if (!ReadWholeFile(path, bytes).empty()) return kFileKindError;
  if (bytes.empty()) return kFileKindUndetermined;
  if (bytes.find('\0') != std::string::npos) return kFileKindBinary;
  if (bytes.find('\r') != std::string::npos) return kFileKindDos;
  if (bytes.find('\n') != std::string::npos) return kFileKindUnix;
  return kFileKindBinary;
}

namespace {

bool HasBareLf(const std::string& bytes) {
  for (std::size_t i = bytes.find('\n'); i != std::string::npos; i = bytes.find('\n', i + 1))
    if (i == 0 || bytes[i - 1] != '\r') return true;
  return false;
}

bool RuleTakes(LineEndRule rule, const std::string& bytes) {
  if (rule == LineEndRule::AnyBareLf) return bytes.find('\0') == std::string::npos && HasBareLf(bytes);
  if (bytes.find('\r') != std::string::npos || bytes.find('\n') == std::string::npos) return false;
  return !(bytes.size() >= 8 && bytes[0] == 'D' && bytes[4] == '.' && bytes[7] == '.');
}

}  // namespace

void UnixToDosFile(const std::string& path, std::string& errMsg, LineEndRule rule, bool* converted) {
  errMsg.clear();
  if (converted) *converted = false;
  std::string bytes;
  if (std::string why = ReadWholeFile(path, bytes); !why.empty()) {
    errMsg = why;
    return;
  }
  if (!RuleTakes(rule, bytes)) return;
  errMsg = ReplaceFileSafely(std::filesystem::path(path), ToCrLf(bytes), OldVersion::Delete);
  if (errMsg.empty() && converted) *converted = true;
}
