#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Every text the sample engine prints, each written in one place: the error
// texts of its replies (an error reply carries exactly one of them;
// README.md lists them), its debug trace and profile, the errors of a world
// file and the lines of the enginesim program.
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
inline constexpr char kSubroutinesUnsupported[] =
    "subroutines are not supported by this engine (\"subr\", \"gsub\" and \"retn\" are refused)";
inline constexpr char kNestingTooDeep[] = "nesting too deep: more than 64 open blocks or nested values";
inline constexpr char kRunsTooLong[] = "script runs too long: stopped after 1000000 steps";
inline constexpr char kOutputTooLong[] = "output too long: more than 4 MiB";
inline constexpr char kStringTooLong[] = "string too long: more than 1 MiB";
inline constexpr char kDivisionByZero[] = "division by zero";
inline constexpr char kTooManyGameVariables[] = "too many game variables: at most 10000";
inline constexpr char kWaitInRequest[] = "\"wait\" can only be used in an agent's script";

// What BadArgument says is wanted, and what it got in place of it.
inline constexpr char kWantNumber[] = "a number";
inline constexpr char kWantString[] = "a string";
inline constexpr char kWantAgent[] = "an agent";
inline constexpr char kWantNumberOrAgent[] = "a number or an agent";
inline constexpr char kWantNumberVariable[] = "a variable holding a number";
inline constexpr char kWantStringVariable[] = "a variable holding a string";
inline constexpr char kWantVariable[] = "a variable";
inline constexpr char kWantEventNumber[] = "an event number of 0 or more";
inline constexpr char kWantRelation[] = "a relational operator";
inline constexpr char kWantAgentRelation[] = "\"eq\" or \"ne\" between agents";
inline constexpr char kNegativeNumber[] = "a negative number";
inline constexpr char kNullAgent[] = "null";
// Wanted on the right of a comparison whose left side is `left` (a kind, as
// "a string").
std::string WantSameKind(std::string_view left);

// The block words that NotClosed and NoMatching name.
inline constexpr char kEnumOpener[] = "\"enum\"";
inline constexpr char kEnumOpeners[] = "\"enum\", \"etch\", \"esee\", \"epas\" or \"econ\"";
inline constexpr char kRepsOpener[] = "\"reps\"";
inline constexpr char kLoopOpener[] = "\"loop\"";
inline constexpr char kDoifOrElif[] = "\"doif\" or \"elif\"";
inline constexpr char kDoifElifOrElse[] = "\"doif\", \"elif\" or \"else\"";
inline constexpr char kNextCloser[] = "\"next\"";
inline constexpr char kRepeCloser[] = "\"repe\"";
inline constexpr char kLoopClosers[] = "\"untl\" or \"ever\"";
inline constexpr char kEndiCloser[] = "\"endi\"";
inline constexpr char kDoifClosers[] = "\"elif\", \"else\" or \"endi\"";

// The debug trace's line for an agent's script that failed with `error`.
std::string ScriptErrorTrace(uint32_t family, uint32_t genus, uint32_t species, uint32_t event,
                             int32_t agentId, std::string_view error);

// The first line of "dbg: prof", before one line per script.
inline constexpr char kProfileHeader[] = "Family,Genus,Species,Event,Runs,Statements,Statements per Run\n";

// Errors of a world file (WorldFile.h), each after "NAME:LINE: ".
std::string NotAWholeNumber(std::string_view field);
std::string OutOfRange(std::string_view field, int32_t low, int32_t high);
// A line of `keyword` whose fields do not match `form`.
std::string WantsForm(std::string_view keyword, std::string_view form);
inline constexpr char kGameForm[] = "game NAME";
inline constexpr char kSeedForm[] = "seed N";
inline constexpr char kBirthsForm[] = "births EVERY MAX";
inline constexpr char kPointerForm[] = "pointer EVERY";
inline constexpr char kBreedForm[] = "breed FAMILY GENUS SPECIES TIMER LIFESPAN born|kept";
inline constexpr char kAgentForm[] = "agent FAMILY GENUS SPECIES X Y";
inline constexpr char kScriptForm[] = "script FAMILY GENUS SPECIES EVENT, then its lines, then endscript";
std::string NeitherBornNorKept(std::string_view field);
std::string NoBreedDeclared(std::string_view family, std::string_view genus, std::string_view species);
std::string TooManyAgents(size_t most);
std::string UnknownLine(std::string_view keyword);
inline constexpr char kZeroByteInLine[] = "the line holds a zero byte";
inline constexpr char kScriptNotClosed[] = "\"script\" is not closed by \"endscript\"";
// A script of the world file that does not compile, with the compiler's error.
std::string WorldScriptError(uint32_t family, uint32_t genus, uint32_t species, uint32_t event,
                             std::string_view error);
// Where a world file's error is: "NAME:LINE: TEXT".
std::string WorldFileErrorAt(std::string_view name, int line, std::string_view text);
// A world file that cannot be read.
std::string CannotReadWorld(std::string_view path);

// The enginesim program (EngineServer.h).
inline constexpr char kProgramName[] = "enginesim";
inline constexpr char kServerUsage[] =
    "usage: enginesim [--game NAME] [--register] [--capacity BYTES] [--world FILE] [--help]\n"
    "  --game NAME       the game whose engine this is (default \"Sample World\")\n"
    "  --register        record the game as the one that ran last, with its main directory\n"
    "  --capacity BYTES  size of the request channel's data area (default 1048576)\n"
    "  --world FILE      the world to run (default: the built-in sample world)\n"
    "  --help            print this text and end\n";
std::string UnknownOption(std::string_view option);
std::string OptionNeedsValue(std::string_view option);
inline constexpr char kGameNeedsName[] = "--game needs a non-empty name";
std::string BadCapacity(std::string_view value, unsigned long most);
// A line of standard error: "enginesim: " and `reason`, then a line feed.
std::string ProgramError(std::string_view reason);
// The line written once the channel is served.
std::string ReadyLine(std::string_view gameName, int processId);
// The error text for a reply of `replyBytes` bytes (without its zero) that
// does not fit a data area of `capacity` bytes.
std::string ReplyTooLarge(size_t replyBytes, uint32_t capacity);

}  // namespace enginesim::texts
