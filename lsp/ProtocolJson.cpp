/*
 * Converts between the protocol's position and range JSON and the server's Position values, and
 * turns JSON into text for replies.
 */
#include "lsp/ProtocolJson.h"

#include <climits>

namespace lsp {

Json PositionJson(Position position) {
  return Json{{"line", position.line}, {"character", position.character}};
}

Json RangeJson(Position start, Position end) {
  return Json{{"start", PositionJson(start)}, {"end", PositionJson(end)}};
}

Json RangeJson(const TextPositions& positions, int begin, int end) {
  return RangeJson(positions.PositionOf(begin), positions.PositionOf(end));
}

bool ReadPosition(const Json& json, Position& position) {
  if (!json.is_object()) return false;
  const auto line = json.find("line");
  const auto character = json.find("character");
  // is_number_unsigned accepts only non-negative integers, so negative, fractional and string
  // values fail.
  if (line == json.end() || character == json.end() || !line->is_number_unsigned() ||
      !character->is_number_unsigned()) {
    return false;
  }
  // Values above INT_MAX become INT_MAX rather than wrapping: 5000000000 reads as 2147483647.
  const auto clamp = [](const Json& n) {
    const auto value = n.get<std::uint64_t>();
    return value > static_cast<std::uint64_t>(INT_MAX) ? INT_MAX : static_cast<int>(value);
  };
  position.line = clamp(*line);
  position.character = clamp(*character);
  return true;
}

// Compact output (indent -1) that keeps non-ASCII characters; the replace handler substitutes
// invalid UTF-8 instead of throwing.
std::string JsonText(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace lsp
