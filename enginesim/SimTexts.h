#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The error texts of the sample engine, each written in one place. An error
// reply carries exactly one of them; README.md lists them.
namespace enginesim::texts {

// A word in double quotes, as the texts below show words. A word longer than
// 60 characters is cut there and marked with "...", so that an error text
// stays short whatever it quotes.
std::string Quote(std::string_view word);

// A word that is neither a command nor a value word of the subset.
std::string UnknownWord(std::string_view word);
// A command word where a value is wanted, as in "outv outs".
std::string NotAValue(std::string_view command, std::string_view word);
// An argument of the wrong kind: `wanted` and `got` are phrases such as
// "a number" and "a string".
std::string BadArgument(std::string_view command, std::string_view wanted, std::string_view got);
// The text ends where a command still needs an argument.
std::string MissingArgument(std::string_view command);
// A value word where a command is wanted, as in "posx" alone.
std::string NotACommand(std::string_view word);
// A word that reads or changes TARG (or OWNR) while it is null.
std::string NoTarget(std::string_view word);
std::string NoOwner(std::string_view word);
// Block structure.
std::string NotClosed(std::string_view opener, std::string_view closers);
std::string NoMatching(std::string_view closer, std::string_view openers);
// "outs sorc" of a classifier and event that has no script.
std::string NoScript(int32_t family, int32_t genus, int32_t species, int32_t event);
// A number word that does not read as a 32-bit integer or a float.
std::string BadNumber(std::string_view word);
// A command that an agent's own script may not run (the world is ticking).
std::string NotInAgentScript(std::string_view command);

inline constexpr char kUnknownRequest[] =
    "unknown request: the sample engine serves only \"execute\\n\" followed by VESK text";
inline constexpr char kStringNotClosed[] = "string not closed: a '\"' is missing";
inline constexpr char kLiteralNotCommand[] =
    "a string or character constant stands where a command is expected";
inline constexpr char kByteStringUnsupported[] = "byte strings are not supported by this engine";
inline constexpr char kScriptUnsupported[] =
    "scripts cannot be installed through this engine (\"scrp\", \"iscr\" and \"rscr\" are refused)";
inline constexpr char kNestingTooDeep[] = "nesting too deep: more than 64 open blocks or nested values";
inline constexpr char kRunsTooLong[] = "script runs too long: stopped after 1000000 steps";
inline constexpr char kOutputTooLong[] = "output too long: more than 4 MiB";
inline constexpr char kStringTooLong[] = "string too long: more than 1 MiB";
inline constexpr char kDivisionByZero[] = "division by zero";
inline constexpr char kTooManyGameVariables[] = "too many game variables: at most 10000";
inline constexpr char kWaitInRequest[] = "\"wait\" can only be used in an agent's script";

}  // namespace enginesim::texts
