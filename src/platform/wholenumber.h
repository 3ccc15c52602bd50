#pragma once
// Numbers read from files or boxes made ints for an index, a count or a
// comparison. A plain conversion of a value outside int ("7e69" in a
// four-column field) is undefined behaviour: every such conversion goes
// through here, and a value that does not fit is an error its caller
// reports as it reports any bad field.
#include <cstdint>
#include <optional>
#include <string_view>

// The whole part of `value` (cut toward zero, as a plain conversion cuts it)
// when that lies in lo..hi; no value otherwise (NaN and infinities too).
std::optional<int> WholeNumber(double value, int lo = INT32_MIN, int hi = INT32_MAX);
// The same for Val(text).
std::optional<int> WholeNumberOf(std::string_view text, int lo = INT32_MIN, int hi = INT32_MAX);
