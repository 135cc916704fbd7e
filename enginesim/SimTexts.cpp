#include "enginesim/SimTexts.h"

namespace enginesim::texts {

std::string Quote(std::string_view word) {
  constexpr size_t kLongest = 60;
  std::string r = "\"";
  r.append(word.substr(0, kLongest));
  if (word.size() > kLongest) r += "...";
  r += '"';
  return r;
}

std::string UnknownWord(std::string_view word) { return "unknown word " + Quote(word); }

std::string NotAValue(std::string_view command, std::string_view word) {
  return "bad argument to " + Quote(command) + ": " + Quote(word) + " is a command, not a value";
}

std::string BadArgument(std::string_view command, std::string_view wanted, std::string_view got) {
  std::string r = "bad argument to " + Quote(command) + ": ";
  r.append(wanted);
  r += " is needed, not ";
  r.append(got);
  return r;
}

std::string NotACommand(std::string_view word) { return Quote(word) + " is a value, not a command"; }

std::string MissingArgument(std::string_view command) {
  return "missing argument: the text ends before " + Quote(command) + " has all its arguments";
}

std::string NoTarget(std::string_view word) {
  return "no target: " + Quote(word) + " needs TARG, which is null";
}

std::string NoOwner(std::string_view word) {
  return "no owner: " + Quote(word) + " needs OWNR, which is null outside an agent's script";
}

std::string NotClosed(std::string_view opener, std::string_view closers) {
  std::string r = Quote(opener) + " is not closed: ";
  r.append(closers);
  r += " expected";
  return r;
}

std::string NoMatching(std::string_view closer, std::string_view openers) {
  std::string r = Quote(closer) + " has no matching ";
  r.append(openers);
  return r;
}

std::string NoScript(int32_t family, int32_t genus, int32_t species, int32_t event) {
  return "no script " + std::to_string(family) + " " + std::to_string(genus) + " " + std::to_string(species) +
         " " + std::to_string(event);
}

std::string BadNumber(std::string_view word) { return "bad number " + Quote(word); }

std::string NotInAgentScript(std::string_view command) {
  return Quote(command) + " can only be sent to the engine, not run by an agent's script";
}

}  // namespace enginesim::texts
