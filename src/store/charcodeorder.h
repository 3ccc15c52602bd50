#pragma once
// The order of SortByColumn for texts held elsewhere. (Defined with
// SortByColumn in anglehelpers.cpp.)
#include <cstddef>
#include <string_view>
#include <vector>

// The indices of `keys` in ascending CharCodeLess order, equal keys in
// their first order.
std::vector<std::size_t> CharCodeOrder(const std::vector<std::string_view>& keys);
