#pragma once

#include <nlohmann/json.hpp>

#include "lsp/TextPositions.h"

namespace lsp {

using Json = nlohmann::json;

// {"line": L, "character": C}
Json PositionJson(Position position);
// {"start": ..., "end": ...} for the checked-text bytes [begin, end).
Json RangeJson(const TextPositions& positions, int begin, int end);
// {"start": ..., "end": ...} from two positions.
Json RangeJson(Position start, Position end);

// Reads {"line": L, "character": C}; false when either is missing or not
// a non-negative integer.
bool ReadPosition(const Json& json, Position& position);

// The JSON text of `json`, with bytes that are not UTF-8 replaced, so that
// writing a reply never fails.
std::string JsonText(const Json& json);

}  // namespace lsp
