#pragma once
// FixedText<N>: a record field that always holds exactly N bytes of
// Windows-1252 text. Assigning a shorter text pads with blanks, a longer one
// is cut. A struct built only of FixedText members has exactly the byte
// layout of the file record it mirrors (no padding, alignment 1), so a record
// can be read and written as one block; static-assert the struct's size.
//
// A default-constructed field holds NUL bytes: the old program's records held
// NULs until something cleared or filled them, and files depend on that.
#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

template <std::size_t N>
struct FixedText {
  std::array<char, N> bytes{};  // NUL-filled until assigned

  FixedText() = default;
  FixedText(std::string_view s) { assign(s); }  // NOLINT(implicit)
  FixedText& operator=(std::string_view s) { assign(s); return *this; }

  void assign(std::string_view s) {
    std::size_t n = s.size() < N ? s.size() : N;
    // memmove: the text may be a view of this field itself (f = f.view().substr(1)).
    if (n > 0) std::memmove(bytes.data(), s.data(), n);
    std::memset(bytes.data() + n, ' ', N - n);
  }
  void fillBlanks() { bytes.fill(' '); }
  void fillNuls() { bytes.fill('\0'); }

  static constexpr std::size_t size() { return N; }
  std::string str() const { return std::string(bytes.data(), N); }
  std::string_view view() const { return std::string_view(bytes.data(), N); }
  operator std::string() const { return str(); }  // NOLINT(implicit)
  char* data() { return bytes.data(); }
  const char* data() const { return bytes.data(); }
  char& operator[](std::size_t i) { return bytes[i]; }
  char operator[](std::size_t i) const { return bytes[i]; }

  // The text without leading and trailing blanks (NULs count as content).
  std::string trimmed() const {
    std::string_view v = view();
    std::size_t b = v.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    std::size_t e = v.find_last_not_of(' ');
    return std::string(v.substr(b, e - b + 1));
  }
  bool isBlank() const { return view().find_first_not_of(' ') == std::string_view::npos; }

  friend bool operator==(const FixedText& a, const FixedText& b) { return a.bytes == b.bytes; }
  friend bool operator==(const FixedText& a, std::string_view s) { return a.view() == s; }
};
