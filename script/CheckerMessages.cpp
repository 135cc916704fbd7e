/*
 * Turns a CheckerMessage code into its text, and a text back into its code, through one table,
 * kTexts, whose index is the enum value and whose entry for kNone is the empty string.
 */
#include "script/CheckerMessages.h"

#include <cstring>
#include <iterator>

namespace script {

namespace {

// In the order of CheckerMessage.
constexpr const char* kTexts[] = {
    "",
    kDecimalConstantExpected,
    kStringConstantExpected,
    kByteStringExpected,
    kRelationalOperatorExpected,
    kLabelExpected,
    kVariableExpected,
    kDecimalRValueExpected,
    kStringRValueExpected,
    kAgentRValueExpected,
    kRValueExpected,
    kLogicalOperatorExpected,
    kCommandExpected,
    kNotInsideScript,
    kCannotBeNested,
    kOneInstallScript,
    kOneRemoveScript,
    kEndmExpected,
    kRepeExpected,
    kRetnExpected,
    kElifElseEndiExpected,
    kEndiExpected,
    kUntlEverExpected,
    kNextExpected,
    kNoMatchingScrp,
    kNoMatchingReps,
    kNoMatchingSubr,
    kNoMatchingDoifElif,
    kNoMatchingDoifElifElse,
    kNoMatchingLoop,
    kNoMatchingEnum,
    kBlocksTooDeep,
    kArgumentsTooDeep,
};
// Keeps the table and the enum the same length, so a message added to one but not the other fails
// to compile; the order of the two still has to match by hand.
static_assert(std::size(kTexts) == static_cast<std::size_t>(CheckerMessage::kArgumentsTooDeep) + 1);

}  // namespace

const char* CheckerMessageText(CheckerMessage message) {
  const auto index = static_cast<std::size_t>(message);
  return index < std::size(kTexts) ? kTexts[index] : "";
}

CheckerMessage CheckerMessageOf(const char* head) {
  if (head == nullptr) return CheckerMessage::kNone;
  // The checker hands out the constants themselves: their address first.
  for (std::size_t i = 1; i < std::size(kTexts); ++i) {
    if (kTexts[i] == head) return static_cast<CheckerMessage>(i);
  }
  // Then by equal text, so a copy of a message still finds its code; both loops start at 1, so ""
  // or an unknown head gives kNone.
  for (std::size_t i = 1; i < std::size(kTexts); ++i) {
    if (std::strcmp(kTexts[i], head) == 0) return static_cast<CheckerMessage>(i);
  }
  return CheckerMessage::kNone;
}

}  // namespace script
