// What the package adds around the programs, checked from its sources: the
// man pages format without a warning and name every option that the
// program's --help lists; bash completion offers those options, the values
// of those that take a set, and the right kind of file for each argument;
// the debugger's desktop entry and AppStream metadata pass their
// validators.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/ChildProcess.h"
#include "testsupport/Programs.h"
#include "testsupport/TestFolder.h"

namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kPrograms = {"VESK",      "VESKDebugger",    "veskcheck", "vesk-lsp",
                                            "vesk-syntax", "catalogue-check", "dnacomp",   "unspindler",
                                            "enginesim", "zoetrians-relay"};

// The page for each program is `<program>.1` in the section-1 folder. For example, "veskcheck"
// gives `ZOETRIANS_MAN_PAGES/veskcheck.1`.
std::string ManPage(const std::string& program) {
  return (fs::path(ZOETRIANS_MAN_PAGES) / (program + ".1")).string();
}

// A system tool's path, or "" (the test then skips, naming the package).
std::string Tool(const std::string& name) { return testsupport::FindOnPath(name); }

// The options a program's --help names ("--game", "-c"), plus the three
// that every program answers.
std::set<std::string> HelpOptions(const std::string& program) {
  // The display variables are emptied so that --help runs the same with or without a graphical
  // session.
  const testsupport::ProgramRun run =
      testsupport::RunProgram(program, {"--help"}, "", {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="});
  EXPECT_EQ(run.status, 0) << program;
  // These three are added whether or not the help text prints them, so every man page and every
  // completion must offer them too.
  std::set<std::string> options = {"--help", "-h", "--version"};
  // An option is one or two dashes, a letter, then letters, digits or hyphens, after a line start,
  // whitespace or '['. "[--color=auto]" yields "--color" because '=' ends it. "(--game)" yields
  // nothing because '(' is not accepted before it.
  static const std::regex option(R"((?:^|[\s\[])(--?[A-Za-z][A-Za-z0-9-]*))");
  for (std::sregex_iterator it(run.out.begin(), run.out.end(), option), end; it != end; ++it)
    options.insert((*it)[1].str());
  return options;
}

TEST(ManPageTest, EveryPageFormatsWithoutWarnings) {
  const std::string groff = Tool("groff");
  const std::string man = Tool("man");
  if (groff.empty() || man.empty()) GTEST_SKIP() << "groff or man is missing (Debian packages groff-base, man-db)";
  for (const std::string& program : kPrograms) {
    SCOPED_TRACE(program);
    ASSERT_TRUE(fs::exists(ManPage(program)));
    // `-ww` turns on every groff warning and `-z` discards the formatted output, so only the
    // status and the warnings on stderr are judged.
    const testsupport::ProgramRun checked = testsupport::RunProgramFile(groff, {"-ww", "-man", "-Tutf8", "-z", ManPage(program)});
    EXPECT_EQ(checked.status, 0);
    EXPECT_EQ(checked.err, "");
    // MANWIDTH fixes the width and MANPAGER=cat keeps man from waiting on an interactive pager.
    const testsupport::ProgramRun shown =
        testsupport::RunProgramFile(man, {"--warnings", "-l", ManPage(program)}, "", {"MANWIDTH=80", "MANPAGER=cat"});
    EXPECT_EQ(shown.status, 0);
    EXPECT_EQ(shown.err, "");
    // The NAME section must start with the exact program name followed by " - ".
    EXPECT_NE(shown.out.find(program + " - "), std::string::npos) << "its NAME line";
  }
}

TEST(ManPageTest, EveryOptionThatHelpListsIsInThePage) {
  const std::string groff = Tool("groff");
  if (groff.empty()) GTEST_SKIP() << "groff is missing (Debian package groff-base)";
  for (const std::string& program : kPrograms) {
    SCOPED_TRACE(program);
    // Plain text on lines too long to wrap, without hyphenation, so that
    // every option stands whole.
    const testsupport::ProgramRun page = testsupport::RunProgramFile(
        groff, {"-man", "-Tascii", "-rLL=2000n", "-rHY=0", "-P-cbou", ManPage(program)});
    ASSERT_EQ(page.status, 0) << page.err;
    for (const std::string& option : HelpOptions(program)) {
      // The boundaries exclude letters, digits and hyphens, so "-c" is not found inside "--color"
      // and "--game" is not found inside a longer "--gamex". The option goes into the pattern
      // unescaped, which the characters the help regex accepts allow.
      const std::regex whole("(^|[^A-Za-z0-9-])" + option + "([^A-Za-z0-9-]|$)");
      EXPECT_TRUE(std::regex_search(page.out, whole)) << option << " is not in the page";
    }
  }
}

// Runs the completion for `line` (the cursor at its end) in `folder`, as
// bash-completion does on Tab; the words offered.
std::set<std::string> Complete(const std::string& line, const fs::path& folder) {
  // The script splits the line on whitespace, with no quoting, and adds an empty word when the
  // line ends in a space. Then it finds the function registered with `complete -F` and calls it as
  // bash would. For "vesk-syntax build ", COMP_WORDS is (vesk-syntax build ""), COMP_CWORD is 2,
  // and the function gets vesk-syntax, "" and build. Exit status 3 means the command has no
  // registration.
  const std::string script = R"(
source /usr/share/bash-completion/bash_completion
source "$1"
COMP_LINE=$2
COMP_POINT=${#COMP_LINE}
read -ra COMP_WORDS <<<"$COMP_LINE"
[[ $COMP_LINE == *" " ]] && COMP_WORDS+=("")
COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
registration=$(complete -p "${COMP_WORDS[0]}") || exit 3
function=${registration#*-F }
function=${function%% *}
"$function" "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
printf '%s\n' "${COMPREPLY[@]}"
)";
  // "complete" becomes $0, so the script file is $1 and the line is $2. Running inside `folder`
  // makes file-name completion list that folder's entries.
  const testsupport::ProgramRun run = testsupport::RunProgramFile(
      testsupport::FindOnPath("bash"),
      {"-c", script, "complete", std::string(ZOETRIANS_PACKAGING_SOURCE) + "/completion/zoetrians-tools.bash", line},
      "", {}, folder.string());
  EXPECT_EQ(run.status, 0) << line << ": " << run.err;
  std::set<std::string> words;
  std::istringstream lines(run.out);
  // With an empty COMPREPLY, printf still prints one empty line, which is dropped here, so
  // offering nothing gives an empty set.
  for (std::string word; std::getline(lines, word);)
    if (!word.empty()) words.insert(word);
  return words;
}

// This is the same file the script sources first; without it the script could not run.
bool BashCompletionMissing() { return !fs::exists("/usr/share/bash-completion/bash_completion"); }
constexpr char kBashCompletionMissing[] = "bash-completion is missing (Debian package bash-completion)";

TEST(CompletionTest, EveryProgramOffersTheOptionsThatHelpLists) {
  if (BashCompletionMissing()) GTEST_SKIP() << kBashCompletionMissing;
  testsupport::TestFolder folder("completion_test");
  for (const std::string& program : kPrograms) {
    SCOPED_TRACE(program);
    const std::set<std::string> offered = Complete(program + " -", folder.path());
    for (const std::string& option : HelpOptions(program)) {
      // An option that takes a value may be offered joined to '=', so "--output=" also counts as
      // offering "--output".
      const bool found = offered.count(option) || offered.count(option + "=");
      EXPECT_TRUE(found) << option << " is not offered";
    }
  }
}

TEST(CompletionTest, ArgumentsGetTheirValuesAndTheirKindOfFile) {
  if (BashCompletionMissing()) GTEST_SKIP() << kBashCompletionMissing;
  testsupport::TestFolder folder("completion_test");
  // Four empty files with different suffixes plus one folder show which suffixes each argument
  // position accepts. For example, "dnacomp " must offer norn.gen and scripts, but not table.txt.
  for (const char* file : {"norn.gen", "game.syntax", "table.txt", "toy.agents"}) folder.Write(file, "");
  fs::create_directories(folder.path("scripts"));
  // Each expected set is exact: an extra word fails a case just as a missing one does, and {}
  // means nothing may be offered.
  const struct {
    std::string line;
    std::set<std::string> offered;
  } cases[] = {
      {"veskcheck --color=", {"auto", "always", "never"}},
      {"veskcheck --output ", {"text", "json", "sarif"}},
      {"veskcheck --syntax ", {"game.syntax", "scripts"}},
      {"veskcheck --color=never --", {"--syntax", "--color=", "--output=", "--format", "--rtf"}},
      {"veskcheck t", {"table.txt", "toy.agents"}},
      {"vesk-lsp --syntax ", {"game.syntax", "scripts"}},
      {"vesk-syntax ", {"build", "dump", "lookup"}},
      {"vesk-syntax build ", {"table.txt", "scripts"}},
      {"vesk-syntax build table.txt ", {"game.syntax", "scripts"}},
      {"vesk-syntax lookup game.syntax ", {}},
      {"dnacomp ", {"norn.gen", "scripts"}},
      {"dnacomp norn.gen -", {}},  // --quiet only comes first
      {"catalogue-check en-GB ", {"scripts"}},
      {"catalogue-check en-GB scripts ", {"scripts"}},
      {"unspindler t", {"table.txt", "toy.agents"}},
      {"unspindler toy.agents ", {"scripts"}},
      {"enginesim --world t", {"table.txt", "toy.agents"}},
      {"enginesim --game ", {}},
      {"VESK --game Sample -", {"--engine", "--game", "-c"}},
      {"VESK -c ", {}},
      {"zoetrians-relay --listen ", {}},
      // --help and --version only come first.
      {"VESKDebugger --", {"--engine", "--help", "--version"}},
      {"VESKDebugger --engine host:47611 --", {"--engine"}},
      {"VESKDebugger -platform ", {"offscreen", "wayland", "xcb"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // The comparison is between sets, so the order and any repeats in COMPREPLY do not matter.
    EXPECT_EQ(Complete(c.line, folder.path()), c.offered);
  }
}

TEST(DesktopEntryTest, TheEntryAndTheMetadataPassTheirValidators) {
  const std::string desktop = Tool("desktop-file-validate");
  const std::string appstream = Tool("appstreamcli");
  if (desktop.empty() || appstream.empty())
    GTEST_SKIP() << "desktop-file-validate or appstreamcli is missing (Debian packages desktop-file-utils, appstream)";
  // The desktop entry, the metainfo file and the icon all sit in this one folder of the packaging
  // sources.
  const fs::path folder = fs::path(ZOETRIANS_PACKAGING_SOURCE) / "desktop";
  const testsupport::ProgramRun entry =
      testsupport::RunProgramFile(desktop, {(folder / "org.zoetrians.VESKDebugger.desktop").string()});
  EXPECT_EQ(entry.status, 0);
  // Any printed line fails the test, even when the validator's status is 0.
  EXPECT_EQ(entry.out + entry.err, "");
  const testsupport::ProgramRun metadata = testsupport::RunProgramFile(
      appstream, {"validate", "--no-net", "--no-color", (folder / "org.zoetrians.VESKDebugger.metainfo.xml").string()});
  EXPECT_EQ(metadata.status, 0) << metadata.out << metadata.err;
  // Both the status and the success message are required.
  EXPECT_NE(metadata.out.find("Validation was successful"), std::string::npos) << metadata.out;
  // The icon the entry names is there, a scalable picture.
  std::ifstream icon(folder / "org.zoetrians.VESKDebugger.svg");
  // If the icon is missing, the stream fails and `svg` stays empty, so the search below fails the
  // test instead of throwing.
  const std::string svg((std::istreambuf_iterator<char>(icon)), std::istreambuf_iterator<char>());
  EXPECT_NE(svg.find("<svg xmlns=\"http://www.w3.org/2000/svg\""), std::string::npos);
}

}  // namespace
