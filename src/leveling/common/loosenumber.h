#pragma once
// The loosely typed number of the leveling program's math helpers (ArcCos and
// the V wrappers of the astronomy module):
// a result that is either empty, a 16-bit integer or a double.
//
// Rules a newcomer must not break:
//  - Empty is "no value": it reads as 0 wherever a number is used. The
//    helpers return empty or the integer 0 instead of failing on input
//    outside their range, and callers rely on that (for instance ArcCos(1)
//    is the integer 0, not the double 0).
//  - Callers take the value as a double at once (Value() or the implicit
//    conversion); the kind is kept only so that tests and the few callers
//    that care can tell the three apart.
//  - Constructing is explicit (Empty(), Integer(), Real()), so a literal 0
//    never picks a kind by accident.
#include <cstdint>

class LooseNumber {
 public:
  enum class Kind { Empty, Integer, Double };

  LooseNumber() = default;  // empty
  static LooseNumber Empty() { return {}; }
  static LooseNumber Integer(int16_t value) { return LooseNumber(Kind::Integer, value); }
  static LooseNumber Real(double value) { return LooseNumber(Kind::Double, value); }

  Kind kind() const { return kind_; }
  bool IsEmpty() const { return kind_ == Kind::Empty; }
  bool IsDouble() const { return kind_ == Kind::Double; }

  // The value as a double; empty gives 0.
  double Value() const { return value_; }
  operator double() const { return value_; }  // NOLINT: used as a number at once

  friend bool operator==(const LooseNumber& a, const LooseNumber& b) {
    return a.kind_ == b.kind_ && a.value_ == b.value_;
  }

 private:
  LooseNumber(Kind kind, double value) : kind_(kind), value_(value) {}
  Kind kind_ = Kind::Empty;
  double value_ = 0;
};
