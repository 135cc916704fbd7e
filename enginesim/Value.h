#pragma once

#include <cstdint>
#include <string>

namespace enginesim {

// The unique id that stands for "no agent" (VESK's null).
inline constexpr int32_t kNoAgent = -1;

// One VESK value: an integer, a float, a string or an agent reference.
// An agent is held by its unique id, so a value outlives the agent it names;
// reading it after the agent died gives null (see World::Find).
struct Value {
  enum class Kind { kInteger, kFloat, kString, kAgent };

  Kind kind = Kind::kInteger;
  int32_t integer = 0;       // Integer
  float real = 0;            // Float
  std::string text;          // String
  int32_t agent = kNoAgent;  // Agent: unique id, kNoAgent for null

  static Value Int(int32_t v) {
    Value r;
    r.integer = v;
    return r;
  }
  static Value Real(float v) {
    Value r;
    r.kind = Kind::kFloat;
    r.real = v;
    return r;
  }
  static Value Str(std::string v) {
    Value r;
    r.kind = Kind::kString;
    r.text = std::move(v);
    return r;
  }
  static Value AgentRef(int32_t id) {
    Value r;
    r.kind = Kind::kAgent;
    r.agent = id;
    return r;
  }

  bool IsNumber() const { return kind == Kind::kInteger || kind == Kind::kFloat; }
  // The number as a float; only meaningful when IsNumber().
  float AsFloat() const { return kind == Kind::kFloat ? real : static_cast<float>(integer); }
  // The number as an integer: floats are truncated towards zero and clamped
  // to the 32-bit range (NaN gives 0). Only meaningful when IsNumber().
  int32_t AsInt() const;
};

// The name of a value's kind as error texts use it: "an integer", "a float",
// "a string", "an agent".
const char* KindName(Value::Kind kind);

// Decimal text of a number as outv prints it: integers in plain decimal,
// floats in the shortest form that reads back to the same float.
std::string FormatNumber(const Value& number);

}  // namespace enginesim
