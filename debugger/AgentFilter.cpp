/*
 * Turns the agent tree's filter text into a test on agent keys. Parse splits the text on blanks
 * and tabs and reads each word as a field. It records either a unique id or a family, genus and
 * species pattern. Matches then compares agent keys against that record, field by field for a
 * pattern.
 */
#include "debugger/AgentFilter.h"

#include <charconv>
#include <vector>

namespace debugger {

namespace {

// A field of the filter: "*" reads as 0 (any); otherwise a decimal number
// of 0 up to the largest 32-bit value.
std::optional<std::int32_t> ReadField(std::string_view word) {
  if (word == "*") return 0;
  std::int32_t value = 0;
  const auto [end, problem] = std::from_chars(word.data(), word.data() + word.size(), value);
  // The whole word must be consumed and the value not negative, so "12x", "-3" or a number too
  // large for 32 bits is rejected.
  if (problem != std::errc() || end != word.data() + word.size() || value < 0) return std::nullopt;
  return value;
}

std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t pos = 0;
  while (pos < text.size()) {
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
    const std::size_t start = pos;
    while (pos < text.size() && text[pos] != ' ' && text[pos] != '\t') ++pos;
    if (pos > start) words.push_back(text.substr(start, pos - start));
  }
  return words;
}

}  // namespace

std::optional<AgentFilter> AgentFilter::Parse(std::string_view text, std::string& error) {
  const std::vector<std::string_view> words = Words(text);
  AgentFilter filter;
  // Blank text gives the default filter of kind kNone and leaves error untouched.
  if (words.empty()) return filter;
  if (words.size() > 3) {
    error = kFilterHelpText;
    return std::nullopt;
  }
  std::array<std::int32_t, 3> fields{0, 0, 0};
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::optional<std::int32_t> field = ReadField(words[i]);
    if (!field) {
      error = "\"" + std::string(words[i]) + "\" is not a number or *. " + kFilterHelpText;
      return std::nullopt;
    }
    fields[i] = *field;
  }
  // A lone "*" is not an id: it becomes a classifier of all zeros, which matches every agent yet
  // still reports active().
  if (words.size() == 1 && words[0] != "*") {
    filter.kind_ = Kind::kUniqueId;
    filter.uniqueId_ = fields[0];
    return filter;
  }
  filter.kind_ = Kind::kClassifier;
  filter.fields_ = fields;
  return filter;
}

bool AgentFilter::Matches(const AgentKey& key) const {
  switch (kind_) {
    case Kind::kNone: return true;
    case Kind::kUniqueId: return key.uniqueId == uniqueId_;
    case Kind::kClassifier: break;
  }
  // Fields not typed stayed 0 in Parse, so the filter "2 13" checks family and genus only.
  const std::array<std::int32_t, 3> own = {key.family, key.genus, key.species};
  for (std::size_t i = 0; i < own.size(); ++i)
    if (fields_[i] != 0 && fields_[i] != own[i]) return false;
  return true;
}

}  // namespace debugger
