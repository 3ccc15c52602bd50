#pragma once
// ReplaceFileSafely for content the caller holds outside a std::string (a
// large buffer of its own, see largebuffer.h): the same steps, the same
// safety, the same messages. (Defined with it in fileops.cpp.)
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/fileops.h"

std::string ReplaceFileWithBytes(const std::filesystem::path& target, std::string_view content,
                                 OldVersion old = OldVersion::ToRecycleBin);
