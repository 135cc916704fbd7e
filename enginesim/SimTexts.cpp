/*
 * Builds the text of every error reply, trace line and program message the engine prints, so that
 * each wording lives in one function or constant. Each function joins its arguments into one
 * std::string and returns it. Words taken from script text go through Quote, which bounds how much
 * of them an error repeats. World-file and command-line texts use plain quotes and keep the whole
 * field. The trace and standard-error lines end in a line feed; reply texts do not, so callers can
 * frame them.
 */
#include "enginesim/SimTexts.h"

namespace enginesim::texts {

std::string Quote(std::string_view word) {
  // Example: a 70-character word gives its first 60 characters and "..." inside the quotes; a word
  // of exactly 60 is shown whole with no marker.
  constexpr size_t kLongest = 60;
  std::string r = "\"";
  // substr clamps its length to the word's size, so a short or empty word is copied whole and an
  // empty one gives two bare quotes.
  r.append(word.substr(0, kLongest));
  if (word.size() > kLongest) r += "...";
  r += '"';
  return r;
}

std::string UnknownWord(std::string_view word) { return "unknown word " + Quote(word); }

std::string NotAValue(std::string_view command, std::string_view word) {
  // Both the command and the offending word are passed through Quote, so neither can make the
  // reply long.
  return "bad argument to " + Quote(command) + ": " + Quote(word) + " is a command, not a value";
}

std::string BadArgument(std::string_view command, std::string_view wanted, std::string_view got) {
  // `wanted` and `got` are appended unquoted because they are phrases such as "a number", not
  // words from the script.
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

// The classifier and event are printed as signed numbers here, while ScriptErrorTrace and
// WorldScriptError take unsigned ones.
std::string NoScript(int32_t family, int32_t genus, int32_t species, int32_t event) {
  return "no script " + std::to_string(family) + " " + std::to_string(genus) + " " + std::to_string(species) +
         " " + std::to_string(event);
}

std::string BadNumber(std::string_view word) { return "bad number " + Quote(word); }

std::string NotInAgentScript(std::string_view command) {
  return Quote(command) + " can only be sent to the engine, not run by an agent's script";
}

std::string WantSameKind(std::string_view left) {
  std::string r = "a value of the same kind as the left one (";
  r.append(left);
  r += ')';
  return r;
}

std::string ScriptErrorTrace(uint32_t family, uint32_t genus, uint32_t species, uint32_t event,
                             int32_t agentId, std::string_view error) {
  // Example: family 2, genus 3, species 4, event 9, agent 17 and error "division by zero" give
  // "error in script 2 3 4 9 of agent 17: division by zero" and a line feed, which keeps one trace
  // entry per line.
  std::string r = "error in script " + std::to_string(family) + " " + std::to_string(genus) + " " +
                  std::to_string(species) + " " + std::to_string(event) + " of agent " +
                  std::to_string(agentId) + ": ";
  r.append(error);
  r += '\n';
  return r;
}

std::string NotAWholeNumber(std::string_view field) {
  // The field is quoted by hand rather than through Quote, so a long field from a world file is
  // shown in full.
  return "\"" + std::string(field) + "\" is not a whole number";
}

std::string OutOfRange(std::string_view field, int32_t low, int32_t high) {
  return std::string(field) + " is out of range (" + std::to_string(low) + " to " + std::to_string(high) +
         ")";
}

std::string WantsForm(std::string_view keyword, std::string_view form) {
  return "\"" + std::string(keyword) + "\" wants the form: " + std::string(form);
}

std::string NeitherBornNorKept(std::string_view field) {
  return "\"" + std::string(field) + "\" is neither born nor kept";
}

std::string NoBreedDeclared(std::string_view family, std::string_view genus, std::string_view species) {
  return "no breed " + std::string(family) + " " + std::string(genus) + " " + std::string(species) +
         " is declared before this agent";
}

std::string TooManyAgents(size_t most) { return "more than " + std::to_string(most) + " agents"; }

std::string UnknownLine(std::string_view keyword) { return "unknown line \"" + std::string(keyword) + "\""; }

std::string WorldScriptError(uint32_t family, uint32_t genus, uint32_t species, uint32_t event,
                             std::string_view error) {
  return "script " + std::to_string(family) + " " + std::to_string(genus) + " " + std::to_string(species) +
         " " + std::to_string(event) + ": " + std::string(error);
}

std::string WorldFileErrorAt(std::string_view name, int line, std::string_view text) {
  return std::string(name) + ":" + std::to_string(line) + ": " + std::string(text);
}

std::string CannotReadWorld(std::string_view path) { return std::string(path) + ": cannot be read"; }

std::string UnknownOption(std::string_view option) {
  return "unknown option \"" + std::string(option) + "\"";
}

std::string OptionNeedsValue(std::string_view option) { return std::string(option) + " needs a value"; }

std::string BadCapacity(std::string_view value, unsigned long most) {
  return "--capacity wants a number of bytes from 1 to " + std::to_string(most) + ", not \"" +
         std::string(value) + "\"";
}

std::string ProgramError(std::string_view reason) {
  // Ends in a line feed so that it can be written straight to standard error as one line.
  return std::string(kProgramName) + ": " + std::string(reason) + "\n";
}

std::string ReadyLine(std::string_view gameName, int processId) {
  return std::string(kProgramName) + ": engine of \"" + std::string(gameName) + "\" ready, process " +
         std::to_string(processId) + "\n";
}

std::string ReplyTooLarge(size_t replyBytes, uint32_t capacity) {
  // One is added for the terminating zero the reply needs in the channel: a 99-byte reply is
  // reported as "100 bytes".
  return "reply too large: " + std::to_string(replyBytes + 1) + " bytes do not fit the " +
         std::to_string(capacity) + "-byte request channel";
}

}  // namespace enginesim::texts
