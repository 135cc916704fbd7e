#include "script/VeskCheck.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/WhichEngine.h"
#include "platform/RegistryStore.h"
#include "script/RichText.h"
#include "script/testing/TestSyntax.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/InProcessProgram.h"
#include "testsupport/Programs.h"
#include "testsupport/TestFolder.h"

namespace script {

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

class VeskCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = scratch.path();
    syntaxPath = (dir / "test.syntax").string();
    ASSERT_TRUE(testing::MakeTestSyntax().Save(syntaxPath));
  }

  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = (dir / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  // Runs the tool in this process; keeps what it wrote in `out` and `err`.
  int Run(const std::vector<std::string>& args, const std::string& input = "") {
    const testsupport::ProgramRun run = testsupport::RunInProcess(RunVeskCheck, args, input);
    out = run.out;
    err = run.err;
    return run.status;
  }

  testsupport::TestFolder scratch{"veskcheck_test"};
  fs::path dir;
  std::string syntaxPath;
  std::string out, err;
};

// The three lines veskcheck shows for the error of a file holding "frob".
std::string FrobError(const std::string& name) {
  return name +
         ":1:1: error: Command expected, got 'frob'\n"
         "    1 | frob\n"
         "      | ^~~~\n";
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
  return text;
}

// Lines and columns are those of the file as written, whatever its line
// ends; errors at the end point just after the last token.
TEST_F(VeskCheckTest, ErrorsAreReportedAtTheirTokenInTheFile) {
  const std::string lf =
      "* header\n"
      "scrp 1 2 3 4\n"
      "  seta va00 5 6\n"
      "\tdoif va00 eq 1\n"
      "  endm\n"
      "reps\n";
  const Lines expected = {
      "F:3:13: error: Agent r-value expected, got '5'",
      "F:5:3: error: 'elif', 'else' or 'endi' expected, got 'endm'",
      "F:6:5: error: Decimal r-value expected, got end-of-line",
      "F:6:5: error: 'elif', 'else' or 'endi' expected, got end-of-source",
      "F:6:5: error: 'endm' expected, got end-of-source",
  };
  archive::SyntaxDescription syntax = testing::MakeTestSyntax();
  ScriptChecker checker(syntax);
  for (const std::string& text : {lf, Replace(lf, "\n", "\r\n"), Replace(lf, "\n", "\r")}) {
    const SourceText source(text);
    checker.AnalyseText(source.checkedText());
    EXPECT_EQ(ErrorLines("F", source, checker), expected);
  }

  // The column is that of the token the message names, not of a word that
  // an abandoned reading marked on the way.
  const SourceText tried("outs game game 5\nouts game game 5 6\n");
  checker.AnalyseText(tried.checkedText());
  EXPECT_EQ(ErrorLines("F", tried, checker), (Lines{"F:1:16: error: String r-value expected, got '5'",
                                                    "F:2:16: error: String r-value expected, got '5'"}));

  // An unknown subcommand: the checker stops at the namespace word and names
  // it, so that is where the column points.
  const SourceText mixed("outv 1\r\n\n  dbg: frob\n");
  checker.AnalyseText(mixed.checkedText());
  EXPECT_EQ(ErrorLines("F", mixed, checker), Lines{"F:3:3: error: Command expected, got 'dbg:'"});
}

TEST_F(VeskCheckTest, CheckModeStatusAndOutput) {
  const std::string clean = Write("clean.cos", "scrp 1 2 3 4\n  outv 1\nendm\n");
  const std::string bad = Write("bad.cos", "frob\n");
  EXPECT_EQ(Run({"--syntax", syntaxPath, clean}), kVeskCheckClean);
  EXPECT_EQ(out, "");
  EXPECT_EQ(Run({"--syntax=" + syntaxPath, clean, bad, clean}), kVeskCheckErrorsFound);
  EXPECT_EQ(out, FrobError(bad));
  EXPECT_EQ(Run({"--syntax", syntaxPath, "-"}, "stop\nendi"), kVeskCheckErrorsFound);
  EXPECT_EQ(out,
            "<stdin>:2:1: error: No matching 'doif', 'elif' or 'else', got 'endi'\n"
            "    2 | endi\n"
            "      | ^~~~\n");
}

TEST_F(VeskCheckTest, ControlCharactersInFileNamesAreEscapedSoOneErrorIsOneLine) {
  const struct {
    std::string name;
    std::string shown;
  } cases[] = {
      {"two\nlines.cos", "two\\nlines.cos"},
      {"tab\tand\rreturn.cos", "tab\\tand\\rreturn.cos"},
      {"bell\a del\x7f.cos", "bell\\x07 del\\x7f.cos"},
      {"caf\xc3\xa9 ok.cos", "caf\xc3\xa9 ok.cos"},  // not a control character
  };
  for (const auto& c : cases) {
    // Windows allows no control character in a file name: only the last
    // case can be made there.
    if (testsupport::kOnWindows && c.name.find_first_of("\n\t\r\a\x7f") != std::string::npos) continue;
    const std::string bad = Write(c.name, "frob\n");
    const std::string shown = (dir / c.shown).string();
    EXPECT_EQ(Run({"--syntax", syntaxPath, bad}), kVeskCheckErrorsFound) << c.shown;
    EXPECT_EQ(out, FrobError(shown));
    EXPECT_EQ(Run({"--syntax", syntaxPath, bad + ".missing"}), kVeskCheckUsage) << c.shown;
    EXPECT_EQ(err, "veskcheck: cannot read " + shown + ".missing: No such file or directory\n");
  }
}

TEST_F(VeskCheckTest, UsageAndUnloadableSyntaxGiveStatusTwo) {
  const std::string clean = Write("clean.cos", "stop\n");
  const std::vector<std::string> usage[] = {
      {},
      {"--syntax"},
      {"--syntax", syntaxPath},
      {"--bogus", clean},
      {"--syntax", syntaxPath, "--format", clean, clean},
      {"--syntax", syntaxPath, "--format", "--rtf", clean},
      {"--syntax", syntaxPath, "--color=sometimes", clean},
      {"--syntax", syntaxPath, "--output=xml", clean},
      {"--syntax", syntaxPath, "--output=json", "--format", clean},
  };
  for (const auto& args : usage) {
    EXPECT_EQ(Run(args), kVeskCheckUsage);
    EXPECT_NE(err.find("usage: veskcheck"), std::string::npos);
  }

  const std::string notSyntax = Write("not.syntax", "no archive here");
  EXPECT_EQ(Run({"--syntax", notSyntax, clean}), kVeskCheckUsage);
  EXPECT_EQ(err, notSyntax +
                     "\n\nThis file does not exist or is not compatible\n"
                     "with this version of VESK Debugger. You need the right version\n"
                     "of the engine for the right version of VESK Debugger.\n");

  EXPECT_EQ(Run({"--syntax", syntaxPath, (dir / "missing.cos").string(), clean}), kVeskCheckUsage);
  EXPECT_NE(err.find("cannot read"), std::string::npos);
  EXPECT_NE(err.find("No such file"), std::string::npos);

  const std::string huge = Write("huge.cos", std::string((32 << 20) + 1, ' '));
  EXPECT_EQ(Run({"--syntax", syntaxPath, huge}), kVeskCheckUsage);
  EXPECT_NE(err.find("larger than 32 MiB"), std::string::npos);

  // A file named like an option, after "--".
  const std::string dashed = Write("-x.cos", "stop\n");
  EXPECT_EQ(Run({"--syntax", syntaxPath, "--", dashed}), kVeskCheckClean);
}

TEST_F(VeskCheckTest, FifosAndDevicesAreRefusedAtOnce) {
  if (testsupport::kOnWindows) GTEST_SKIP() << "Windows has no FIFOs and no /dev/zero to refuse";
  // A FIFO without a writer would block an ordinary open for ever, and
  // /dev/zero never ends: as scripts they are reported and the next file is
  // checked; as the syntax file they are a syntax file that cannot be loaded.
  const std::string fifo = (dir / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string bad = Write("bad.cos", "frob\n");
  EXPECT_EQ(Run({"--syntax", syntaxPath, fifo, "/dev/zero", bad}), kVeskCheckUsage);
  EXPECT_EQ(err, "veskcheck: cannot read " + fifo +
                     ": not a regular file\n"
                     "veskcheck: cannot read /dev/zero: not a regular file\n");
  EXPECT_EQ(out, FrobError(bad));
  for (const std::string& syntax : {fifo, std::string("/dev/zero")}) {
    EXPECT_EQ(Run({"--syntax", syntax, bad}), kVeskCheckUsage);
    EXPECT_EQ(err.substr(0, syntax.size() + 2), syntax + "\n\n");
    EXPECT_EQ(out, "");
  }
}

TEST_F(VeskCheckTest, FormatAndRtfShowTheColouredLayout) {
  const std::string file = Write("s.cos", "scrp 1 2 3 4 doif va00 eq 1\n\nouts \"a\\b\" endi endm");
  EXPECT_EQ(Run({"--syntax", syntaxPath, "--format", file}), kVeskCheckClean);
  EXPECT_EQ(out, "scrp 1 2 3 4\n\tdoif va00 eq 1\n\n\t\touts \"a\\b\"\n\tendi\nendm\n");
  EXPECT_EQ(Run({"--syntax", syntaxPath, "--rtf", "-"}, "stop"), kVeskCheckClean);
  EXPECT_EQ(out, std::string(kRtfHeader) + "\\plain\\f0\\fs20\\cf5 \\plain\\f0\\fs20\\cf3 stop\\line}");
}

// With CR LF line ends the plain layout is the text whose positions the
// colouring gives each token.
TEST_F(VeskCheckTest, PlainLayoutMatchesTokenPositions) {
  archive::SyntaxDescription syntax = testing::MakeTestSyntax();
  ScriptChecker checker(syntax);
  checker.AnalyseText(
      "* head {x}\r\nscrp 1 2 3 4 doif va00 eq 1 outs \"q\\\\\" * c\r\n\r\n"
      "seta va00 5 6 outv 1\r\nreps\r\nelse dbg: frob endi endm\r\nloop");
  const std::string text = FormatPlainText(checker, "\r\n");
  for (const Token& t : checker.tokens()) {
    ASSERT_GE(t.richTextPosition, 0) << t.text;
    EXPECT_EQ(text.substr(t.richTextPosition, t.length), t.text) << t.text;
  }
}

// Random texts from pieces that stress the lexer and the checker: the
// document stays balanced RTF and every position matches the plain layout.
TEST_F(VeskCheckTest, RandomTextsKeepPositionsAndABalancedDocument) {
  const char* pieces[] = {
      "doif",  "elif",       "else",   "endi",  "reps",  "repe",       "loop", "untl", "ever", "enum",
      "next",  "econ",       "subr",   "retn",  "scrp",  "endm",       "iscr", "rscr", "outv", "outs",
      "targ",  "seta",       "setv",   "dbg:",  "play",  "tack",       "va00", "rand", "negv", "null",
      "norm",  "eq",         "<>",     "and",   "or",    "1",          "2.5",  "%101", "'a'",  "'\\n'",
      "\"s\"", "\"a\\\"b\"", "\"open", "[1 2]", "[open", "* rem {\\}", "{",    "}",    "\\",   "\r\n",
      "\r",    "\n",         "\t",     "  ",    "DOIF",  "x"};
  archive::SyntaxDescription syntax = testing::MakeTestSyntax();
  ScriptChecker checker(syntax);
  unsigned seed = 12345;
  for (int round = 0; round < 400; ++round) {
    std::string text;
    const int count = static_cast<int>((seed = seed * 1103515245 + 12345) >> 16) % 60;
    for (int i = 0; i < count; ++i) {
      seed = seed * 1103515245 + 12345;
      text += pieces[(seed >> 16) % std::size(pieces)];
      if ((seed >> 8) % 3) text += ' ';
    }
    checker.AnalyseText(text);
    const std::string plain = FormatPlainText(checker, "\r\n");
    for (const Token& t : checker.tokens()) {
      ASSERT_GE(t.richTextPosition, 0) << text;
      ASSERT_EQ(plain.substr(t.richTextPosition, t.length), t.text) << text;
    }
    const std::string& doc = checker.GetRichText();
    int depth = 0;
    for (size_t i = 0; i < doc.size(); ++i) {
      if (doc[i] == '\\') {
        ++i;  // an escaped character or a control word's first letter
      } else if (doc[i] == '{') {
        ++depth;
      } else if (doc[i] == '}') {
        ASSERT_GT(depth, 0) << text;
        --depth;
      }
    }
    ASSERT_EQ(depth, 0) << text;
    size_t errors = 0;
    for (const StatementRecord& r : checker.statements()) errors += r.result != ParseResult::kSuccess;
    ASSERT_EQ(errors, checker.errorStatements().size()) << text;
  }
}

// Without --syntax the attached game's "Main Directory" + "vesk.syntax".
TEST_F(VeskCheckTest, DefaultSyntaxComesFromTheAttachedGame) {
  const char* old = getenv("ZOETRIANS_REGISTRY");
  const std::string saved = old ? old : "";
  setenv("ZOETRIANS_REGISTRY", (dir / "registry").string().c_str(), 1);
  const std::string clean = Write("clean.cos", "stop\n");
  std::string error;

  EXPECT_EQ(Run({clean}), kVeskCheckUsage);
  // Caption and text, as for the locator's other message below.
  EXPECT_EQ(err, "WhichEngine::WhichEngine\n" + engine::WhichEngine::DefaultGameMissingText() + "\n");

  ASSERT_TRUE(platform::WriteRegistryString(platform::Hive::kCurrentUser,
                                            "Software\\Vantrel Technology\\Zoetrians Engine", "Default Game",
                                            "Test World", error))
      << error;
  EXPECT_EQ(Run({clean}), kVeskCheckUsage);
  EXPECT_EQ(err.substr(0, 26), "WhichEngine::GetStringKey\n");
  EXPECT_NE(err.find("Main Directory"), std::string::npos);

  const std::string gameDir = (dir / "game").string() + "/";
  fs::create_directories(gameDir);
  ASSERT_TRUE(platform::WriteRegistryString(platform::Hive::kLocalMachine,
                                            "Software\\Vantrel Technology\\Test World", "Main Directory",
                                            gameDir, error))
      << error;
  EXPECT_EQ(Run({clean}), kVeskCheckUsage);
  EXPECT_EQ(err.substr(0, gameDir.size() + 13), gameDir + "vesk.syntax\n\n");

  ASSERT_TRUE(testing::MakeTestSyntax().Save(gameDir + "vesk.syntax"));
  EXPECT_EQ(Run({clean}), kVeskCheckClean) << err;

  if (old) {
    setenv("ZOETRIANS_REGISTRY", saved.c_str(), 1);
  } else {
    unsetenv("ZOETRIANS_REGISTRY");
  }
}

// The program itself: thin main, same statuses.
TEST_F(VeskCheckTest, ProgramRuns) {
  const std::string bad = Write("bad.cos", "frob\n");
  const testsupport::ProgramRun run = testsupport::RunProgram("veskcheck", {"--syntax", syntaxPath, bad});
  EXPECT_EQ(run.out, FrobError(bad));
  EXPECT_EQ(run.status, 1);
}

// Each error as a compiler shows it: the source line with its number and a
// caret under the token; a block left open gets a note at its opening word.
TEST_F(VeskCheckTest, ErrorsShowTheirSourceLineAndOpenBlocksWhereTheyOpened) {
  const std::string file = Write("open.cos",
                                 "scrp 1 2 3 4\n"
                                 "\tdoif va00 eq 1\n"
                                 "\t\touts \"\xC3\xA9t\xC3\xA9\" seta\n");
  EXPECT_EQ(Run({"--syntax", syntaxPath, "--color=never", file}), kVeskCheckErrorsFound);
  EXPECT_EQ(out, file +
                     ":3:20: error: Variable expected, got end-of-line\n"
                     "    3 | \t\touts \"\xC3\xA9t\xC3\xA9\" seta\n"
                     "      | \t\t               ^\n" +
                     file +
                     ":3:20: error: 'elif', 'else' or 'endi' expected, got end-of-source\n"
                     "    3 | \t\touts \"\xC3\xA9t\xC3\xA9\" seta\n"
                     "      | \t\t               ^\n" +
                     file +
                     ":2:2: note: 'doif' opened here\n"
                     "    2 | \tdoif va00 eq 1\n"
                     "      | \t^~~~\n" +
                     file +
                     ":3:20: error: 'endm' expected, got end-of-source\n"
                     "    3 | \t\touts \"\xC3\xA9t\xC3\xA9\" seta\n"
                     "      | \t\t               ^\n" +
                     file +
                     ":1:1: note: 'scrp' opened here\n"
                     "    1 | scrp 1 2 3 4\n"
                     "      | ^~~~\n");
}

TEST_F(VeskCheckTest, ColourMarksLocationKindAndCaretOnlyWhenAsked) {
  const std::string bad = Write("bad.cos", "frob\n");
  const std::string coloured = "\033[1m" + bad +
                               ":1:1:\033[0m \033[1;31merror:\033[0m Command expected, got 'frob'\n"
                               "    1 | frob\n"
                               "      | \033[1;32m^~~~\033[0m\n";
  EXPECT_EQ(Run({"--syntax", syntaxPath, "--color=always", bad}), kVeskCheckErrorsFound);
  EXPECT_EQ(out, coloured);
  // "auto" (the default) on anything but a terminal, and "never": plain.
  for (const char* when : {"--color=auto", "--color=never"}) {
    EXPECT_EQ(Run({"--syntax", syntaxPath, when, bad}), kVeskCheckErrorsFound);
    EXPECT_EQ(out, FrobError(bad)) << when;
  }
  // The program's own output through a pipe is not a terminal either.
  const testsupport::ProgramRun run = testsupport::RunProgram("veskcheck", {"--syntax", syntaxPath, bad});
  EXPECT_EQ(run.out, FrobError(bad));
}

// Validates `document` against the JSON Schema file `schema` with Debian's
// python3-jsonschema; "" when valid, else the reasons. Skips the test where
// the validator or the schema cannot be had.
std::string SchemaViolations(const std::string& schema, const std::string& document) {
  const std::string python = testsupport::FindOnPath("python3");
  if (python.empty() || !fs::exists(schema)) return "skip: no python3 or no schema file " + schema;
  const testsupport::ProgramRun run = testsupport::RunProgramFile(
      python, {ZOETRIANS_SCRIPT_SOURCE_DIR "/testing/validate_json.py", schema}, document);
  if (run.status == 77) return "skip: " + run.err;
  return run.status == 0 ? "" : run.err + run.out;
}

// What a JSON or SARIF test expects of a run over a clean file, a broken
// one and standard input: findings of all three in one document.
class VeskCheckOutputTest : public VeskCheckTest {
 protected:
  nlohmann::json RunWith(const std::string& output) {
    const std::string clean = Write("clean.cos", "stop\n");
    broken = Write("a b%.cos",
                   "scrp 1 2 3 4\n\tdoif va00 eq 1\n\t\touts \"\xC3\xA9\" \xE9"
                   "frob\n");
    const testsupport::ProgramRun run = testsupport::RunProgram(
        "veskcheck", {"--syntax", syntaxPath, "--output=" + output, clean, broken, "-"}, "frob\n");
    EXPECT_EQ(run.status, kVeskCheckErrorsFound) << run.err;
    document = run.out;
    return nlohmann::json::parse(run.out);
  }
  std::string broken;
  std::string document;
};

TEST_F(VeskCheckOutputTest, JsonListsEveryFileWithItsErrors) {
  const nlohmann::json json = RunWith("json");
  const std::string violations =
      SchemaViolations(ZOETRIANS_SCRIPT_SOURCE_DIR "/veskcheck-output.schema.json", document);
  if (violations.starts_with("skip: ")) GTEST_SKIP() << violations;
  EXPECT_EQ(violations, "") << document;
  ASSERT_EQ(json["files"].size(), 3u);
  EXPECT_EQ(json["files"][0]["errors"].size(), 0u);
  EXPECT_EQ(json["files"][1]["file"], broken);
  const nlohmann::json& errors = json["files"][1]["errors"];
  ASSERT_EQ(errors.size(), 3u) << document;
  // A byte that is not UTF-8 is shown as U+FFFD.
  EXPECT_EQ(errors[0], nlohmann::json::parse(R"({"line": 3, "column": 13, "endColumn": 18,
      "message": "Command expected, got '\ufffdfrob'"})"));
  EXPECT_EQ(errors[1]["openedAt"], nlohmann::json::parse(R"({"line": 2, "column": 2, "word": "doif"})"));
  EXPECT_EQ(errors[2]["openedAt"], nlohmann::json::parse(R"({"line": 1, "column": 1, "word": "scrp"})"));
  EXPECT_EQ(json["files"][2]["file"], "<stdin>");
}

// SARIF 2.1.0 as code-scanning services read it. The schema comes from the
// npm package that ships it (run.sh fetches it); what those services need
// besides is checked here whether or not the schema is there.
TEST_F(VeskCheckOutputTest, SarifIsAValidLogWithWhatScanningServicesNeed) {
  const nlohmann::json sarif = RunWith("sarif");
  EXPECT_EQ(sarif["version"], "2.1.0");
  ASSERT_EQ(sarif["runs"].size(), 1u);
  const nlohmann::json& run = sarif["runs"][0];
  EXPECT_EQ(run["tool"]["driver"]["name"], "veskcheck");
  EXPECT_EQ(run["columnKind"], "unicodeCodePoints");
  ASSERT_EQ(run["results"].size(), 4u) << document;
  for (const nlohmann::json& result : run["results"]) {
    EXPECT_EQ(result["ruleId"], run["tool"]["driver"]["rules"][0]["id"]);
    EXPECT_EQ(result["level"], "error");
    EXPECT_TRUE(result["message"]["text"].is_string());
    const nlohmann::json& location = result["locations"][0]["physicalLocation"];
    EXPECT_TRUE(location["artifactLocation"]["uri"].is_string());
    EXPECT_GE(location["region"]["startLine"], 1);
  }
  // Columns count characters: é is one, and so is the byte that is not UTF-8.
  const nlohmann::json& first = run["results"][0]["locations"][0]["physicalLocation"];
  // An absolute path as a file: URI ("file:///C:/..." for a Windows path).
  const std::string fileUri =
      testsupport::kOnWindows ? "file:///" + Replace(broken, "\\", "/") : "file://" + broken;
  EXPECT_EQ(first["artifactLocation"]["uri"], Replace(Replace(fileUri, " ", "%20"), "%.", "%25."));
  EXPECT_EQ(first["region"],
            nlohmann::json::parse(R"({"startLine": 3, "startColumn": 12, "endColumn": 17})"));
  EXPECT_EQ(run["results"][1]["relatedLocations"][0]["message"]["text"], "'doif' opened here");
  EXPECT_EQ(run["results"][3]["locations"][0]["physicalLocation"]["artifactLocation"]["uri"], "%3Cstdin%3E");

  const std::string violations = SchemaViolations(ZOETRIANS_SARIF_SCHEMA, document);
  if (violations.starts_with("skip: ")) GTEST_SKIP() << violations;
  EXPECT_EQ(violations, "") << document;
}

TEST_F(VeskCheckTest, FormatRefusesAScriptWithErrors) {
  const std::string bad = Write("bad.cos", "frob\n");
  EXPECT_EQ(Run({"--syntax", syntaxPath, "--format", bad}), kVeskCheckErrorsFound);
  EXPECT_EQ(out, "");
  EXPECT_EQ(err, FrobError(bad) + "veskcheck: " + bad +
                     ": the script has errors and was not formatted; correct them first.\n");
}

}  // namespace

}  // namespace script
