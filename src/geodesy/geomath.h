#pragma once
// Small numeric pieces shared by the geodetic computations and the zone
// projections.
//
//  - Pi is the store's literal 3.14159265358979 (not the double nearest to
//    pi), and 2 pi is 6.28318530717958: every result that is written out
//    depends on these exact values, so never use M_PI or std::numbers::pi.
//    The angle helpers (Atan2, DegToRad, ArcSin, SinH ...) are the store's;
//    they are named here so geodesy code says geo:: throughout.
//  - FaultGuard stands in for the old run-time's arithmetic faults. IEEE
//    arithmetic does not stop on division by zero, overflow or an invalid
//    argument; it raises a floating-point status flag and goes on with an
//    infinity or a NaN. A computation runs inside a guard (in a function that
//    is not inlined into the test, so the work is done before the flags are
//    read) and the guard names the first kind of fault the flags show, in the
//    old run-time's wording. The caller's own flags are restored afterwards.
#include <cfenv>
#if defined(__x86_64__) || defined(_M_X64)
#include <xmmintrin.h>
#endif
#include <cmath>
#include <string>
#include <string_view>

#include "store/anglehelpers.h"

namespace geo {

inline constexpr double kPi = ::PI;
inline constexpr double kTwoPi = ::TWO_PI;
inline constexpr double kHalfPi = ::HALF_PI;
inline constexpr double kThreeHalfPi = ::THREE_HALF_PI;
using ::Atan2;
using ::ArcSin;
using ::CosH;
using ::CosSquared;
using ::DegToRad;
using ::RadToDeg;
using ::SinH;

// Fault descriptions and numbers of the old run-time.
inline constexpr std::string_view kFaultInvalidCall = "Invalid procedure call or argument";  // 5
inline constexpr std::string_view kFaultOverflow = "Overflow";                              // 6
inline constexpr std::string_view kFaultDivision = "Division by zero";                      // 11

// 5, 6 or 11 for the descriptions above, 0 for anything else.
int FaultNumber(std::string_view description);

// On x86-64 every double operation (the C library's included) runs on SSE,
// whose flags live in MXCSR: reading and writing that one register is far
// cheaper than saving and restoring the whole floating-point environment.
class FaultGuard {
 public:
#if defined(__x86_64__) || defined(_M_X64)
  FaultGuard() : saved_(_mm_getcsr()) { _mm_setcsr(saved_ & ~kFlags); }
  ~FaultGuard() { _mm_setcsr(saved_); }
  int Raised() const {
    const unsigned csr = _mm_getcsr();
    return ((csr & kDivByZero) ? FE_DIVBYZERO : 0) | ((csr & kOverflow) ? FE_OVERFLOW : 0) |
           ((csr & kInvalid) ? FE_INVALID : 0);
  }
#else
  FaultGuard() { std::feholdexcept(&saved_); }
  ~FaultGuard() { std::fesetenv(&saved_); }
  int Raised() const { return std::fetestexcept(FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID); }
#endif
  FaultGuard(const FaultGuard&) = delete;
  FaultGuard& operator=(const FaultGuard&) = delete;
  // "" when no fault was raised since the guard was made.
  std::string Fault() const {
    const int raised = Raised();
    if (raised & FE_DIVBYZERO) return std::string(kFaultDivision);
    if (raised & FE_OVERFLOW) return std::string(kFaultOverflow);
    if (raised & FE_INVALID) return std::string(kFaultInvalidCall);
    return {};
  }

 private:
#if defined(__x86_64__) || defined(_M_X64)
  static constexpr unsigned kInvalid = 0x01, kDivByZero = 0x04, kOverflow = 0x08;
  static constexpr unsigned kFlags = 0x3F;  // all six exception flags
  unsigned saved_;
#else
  std::fenv_t saved_{};
#endif
};

inline int Sign(double x) { return x > 0 ? 1 : (x < 0 ? -1 : 0); }

// A longitude in radians brought within (-pi, pi] by one turn, so that its
// sign says its side of Greenwich; a value already there stays as it is.
inline double WithinHalfTurn(double a) {
  if (a > kPi) return a - kTwoPi;
  if (a <= -kPi) return a + kTwoPi;
  return a;
}

// The leveling program's arctangent: [0, 2 pi); x exactly 0 gives 0.
inline double VAtn2(double y, double x) {
  double r = 0;
  if (x > 0) r = std::atan(y / x);
  else if (x < 0) r = std::atan(y / x) + kPi;
  if (r < 0) r += kTwoPi;
  return r;
}

// Degrees-minutes text of a zone line ("085:50", "30:30") to radians through
// the store's DMSToRad; blank or unreadable text gives 0.
double ZoneAngle(std::string_view text);

}  // namespace geo
