#pragma once
// The order of SortByColumn for texts held elsewhere. (Defined with
// SortByColumn in anglehelpers.cpp.)
#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

// Each byte's place in the order of the character codes (CharCodeLess): 0
// for the lowest, every place distinct.
const std::array<unsigned char, 256>& CharCodePlaces();

// True when the text holds one of the letters 0x80-0x9F, whose codes lie
// above 0xFF: without them the order of the codes is that of the bytes.
bool HasC1Letter(std::string_view text);

// The indices of `keys` in ascending CharCodeLess order, equal keys in
// their first order.
std::vector<std::size_t> CharCodeOrder(const std::vector<std::string_view>& keys);
