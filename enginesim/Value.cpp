/*
 * Converts a VESK Value to an integer for arithmetic, names its kind for error texts, and prints
 * numbers as outv shows them.
 */
#include "enginesim/Value.h"

#include <charconv>
#include <cmath>

namespace enginesim {

int32_t Value::AsInt() const {
  if (kind == Kind::kInteger) return integer;
  // NaN compares false against both bounds below, so it has to be caught first or it would reach
  // the cast.
  if (std::isnan(real)) return 0;
  // 2147483647 cannot be held exactly as a float and this literal becomes 2^31. Every float that
  // passes both tests therefore lies strictly between the bounds and fits int32. Example: 3.9
  // gives 3, and -3.9 gives -3.
  if (real >= 2147483647.0f) return INT32_MAX;
  if (real <= -2147483648.0f) return INT32_MIN;
  return static_cast<int32_t>(real);
}

const char* KindName(Value::Kind kind) {
  switch (kind) {
    case Value::Kind::kInteger: return "an integer";
    case Value::Kind::kFloat: return "a float";
    case Value::Kind::kString: return "a string";
    case Value::Kind::kAgent: return "an agent";
  }
  // Reached only for a Kind value outside the four enumerators.
  return "a value";
}

std::string FormatNumber(const Value& number) {
  char buffer[64];
  std::to_chars_result r = number.kind == Value::Kind::kFloat
                               ? std::to_chars(buffer, buffer + sizeof buffer, number.real)
                               : std::to_chars(buffer, buffer + sizeof buffer, number.integer);
  return std::string(buffer, r.ptr);
}

}  // namespace enginesim
