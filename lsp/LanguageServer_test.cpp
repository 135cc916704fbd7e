/*
 * Drives the language server in-process through its whole protocol surface. A fixture saves a
 * small vocabulary to a syntax file and starts a server whose output callback decodes each
 * outgoing frame back into JSON. It then feeds the server framed requests and notifications as a
 * client would. Because Receive sends every reply before it returns, each helper finds its answer
 * in `received` right after sending. Tests cover the lifetime rules, malformed input, syntax
 * loading, diagnostics with UTF-16 positions and each feature the server announces; tests that
 * start several servers clear `received` between them.
 */
#include "lsp/LanguageServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "archive/SyntaxDescription.h"
#include "lsp/Diagnostics.h"
#include "lsp/LspTexts.h"
#include "lsp/MessageReader.h"
#include "testsupport/TestFolder.h"

namespace {

using lsp::Json;
using lsp::LanguageServer;
namespace fs = std::filesystem;

// Appends one word to table `table`, growing the table list when it is too short. The word's
// number is its position in that table and its kind is the table index, so the first word of table
// 0 gets number 0 and kind 0. A nonzero `subtable` names the table that holds a namespace word's
// second parts.
void AddWord(archive::SyntaxDescription& syntax, int table, const char* name, const char* letters,
             const char* argumentNames, const char* help, int subtable = 0) {
  if (syntax.tables.size() <= static_cast<size_t>(table))
    syntax.tables.resize(static_cast<size_t>(table) + 1);
  archive::SyntaxEntry entry;
  entry.number = static_cast<int>(syntax.tables[static_cast<size_t>(table)].size());
  entry.name = name;
  entry.argumentTypes = letters;
  entry.argumentNames = argumentNames;
  entry.subtable = subtable;
  entry.category = 0;
  entry.help = help;
  entry.kind = table;
  syntax.tables[static_cast<size_t>(table)].push_back(entry);
}

// A small vocabulary: a few commands (two namespace words among them) and
// one or two words of each value table.
archive::SyntaxDescription TestSyntax() {
  archive::SyntaxDescription s;
  s.title = "lsp test words";
  s.categoryNames = {"Everything"};
  // Sixteen tables, so table 15 (the one `dbg:` points to) exists before any word is added; tables
  // 6 and 8 to 14 stay empty.
  s.tables.resize(16);
  AddWord(s, 0, "outs", "s", "text", "Writes a text.");
  AddWord(s, 0, "outv", "d", "value", "Writes a number.");
  AddWord(s, 0, "setv", "vd", "variable value", "Stores a number.");
  AddWord(s, 0, "targ", "a", "agent", "Sets TARG.");
  AddWord(s, 0, "doif", "c", "condition", "Runs the block when the condition holds.");
  AddWord(s, 0, "endi", "", "", "Ends a doif block.");
  AddWord(s, 0, "scrp", "IIII", "family genus species event", "Starts an event script.");
  AddWord(s, 0, "endm", "", "", "Ends a script.");
  AddWord(s, 0, "subr", "#", "label", "Starts a subroutine.");
  AddWord(s, 0, "retn", "", "", "Returns from a subroutine.");
  AddWord(s, 0, "rscr", "", "", "Starts the remove script.");
  // `dbg:` and `mesg` carry subtables 15 and 7, where `tack` and `writ` are added below; the tests
  // see them as the two-part words `dbg: tack` and `mesg writ`.
  AddWord(s, 0, "dbg:", "*", "subcommand", "Debugging commands.", 15);
  AddWord(s, 0, "mesg", "*", "subcommand", "Messages.", 7);
  AddWord(s, 0, "gsub", "#", "label", "Runs a subroutine.");
  // Tables 1 to 5 hold one value word each. Hover reports `rand` as an integer and `ownr` as an
  // agent, and completion offers these words by argument type.
  AddWord(s, 1, "rand", "ii", "min max", "A random integer.");
  AddWord(s, 2, "va00", "", "", "Script variable 00.");
  AddWord(s, 3, "posx", "", "", "TARG's x position.");
  AddWord(s, 4, "gnam", "", "", "The game's name.");
  AddWord(s, 5, "ownr", "", "", "The agent running the script.");
  AddWord(s, 7, "writ", "ai", "agent message", "Sends a message.");
  AddWord(s, 15, "tack", "a", "agent", "Follows the agent's code.");
  return s;
}

// A server driven in-process: every frame it writes is read back as JSON.
class LanguageServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every test gets a fresh folder with the vocabulary saved in it; a test that needs another
    // vocabulary saves over `syntaxPath`.
    folder = testFolder.path();
    syntaxPath = (folder / "vesk.syntax").string();
    ASSERT_TRUE(TestSyntax().Save(syntaxPath));
  }

  // A new server whose every frame lands in `received`.
  void MakeServer(const std::string& commandLineSyntax = "") {
    // The callback decodes each frame through the fixture's own reader. Anything the reader does
    // not return as a whole message stops the loop and is not recorded.
    server = std::make_unique<LanguageServer>(commandLineSyntax, [this](const std::string& frame) {
      reader.Feed(frame);
      std::string body, error;
      while (reader.Next(body, error) == lsp::MessageReader::Result::kMessage) {
        received.push_back(Json::parse(body));
        // Every frame has the bytes the JSON library writes for its message.
        EXPECT_EQ(lsp::JsonText(received.back()), body);
      }
    });
  }

  // Starts a server and takes it through initialize with `options`.
  void Start(const Json& options = Json(), const std::string& commandLineSyntax = "") {
    MakeServer(commandLineSyntax);
    // processId is null and the capabilities are empty, so the server must work with a client that
    // advertises nothing.
    Json params = {{"processId", nullptr}, {"capabilities", Json::object()}};
    // When no options are given, the key is left out entirely, so the server falls back to the
    // command-line path or the attached game.
    if (!options.is_null()) params["initializationOptions"] = options;
    Request("initialize", params);
    // The initialize reply is already there when Request looks, and the initialized notification
    // then ends the handshake.
    Notify("initialized", Json::object());
  }
  void StartWithSyntax() { Start(Json{{"syntaxFile", syntaxPath}}); }

  // FrameMessage adds the header, so every test message goes through the same byte-level reader as
  // a real client's would.
  void Send(const Json& message) { server->Receive(lsp::FrameMessage(message.dump())); }
  // Sends a request and returns the reply to it.
  Json Request(const std::string& method, const Json& params) {
    // Ids count up from 1. Tests that restart the server clear `received`, so an old reply with
    // the same id cannot be taken for the new one.
    const int id = ++lastId;
    Send(Json{{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}});
    // Scans from the oldest message, so the first message carrying this id wins. The reply is
    // already present because Receive writes every frame before returning.
    for (const Json& m : received) {
      if (m.contains("id") && m["id"] == id) return m;
    }
    // A missing reply fails the test, but a null Json is returned so the test body carries on.
    ADD_FAILURE() << "no reply to " << method;
    return Json();
  }
  void Notify(const std::string& method, const Json& params) {
    Send(Json{{"jsonrpc", "2.0"}, {"method", method}, {"params", params}});
  }
  // The params of every notification `method` received so far.
  std::vector<Json> Notifications(const std::string& method) {
    std::vector<Json> found;
    for (const Json& m : received) {
      // Replies have no method, and `value` with a default skips them. Params are copied out for
      // each match, oldest first.
      if (m.value("method", "") == method) found.push_back(m["params"]);
    }
    return found;
  }
  Json LastDiagnostics() {
    const std::vector<Json> all = Notifications("textDocument/publishDiagnostics");
    // Returns null when nothing was published, which never equals an expected array. It does not
    // filter by URI, so it holds the latest publish for any document.
    return all.empty() ? Json() : all.back()["diagnostics"];
  }

  void Open(const std::string& text) {
    // Every open uses version 1 and the fixed URI; a test that needs a second document builds its
    // own message.
    Notify("textDocument/didOpen",
           {{"textDocument", {{"uri", kUri}, {"languageId", "vesk"}, {"version", 1}, {"text", text}}}});
  }
  void Change(const std::string& text, int version) {
    // A single change with no range replaces the whole text.
    Notify("textDocument/didChange",
           {{"textDocument", {{"uri", kUri}, {"version", version}}}, {"contentChanges", {{{"text", text}}}}});
  }
  // Lines and characters are zero-based, and the character is counted in UTF-16 units, as the
  // protocol counts them.
  Json At(int line, int character) {
    return {{"textDocument", {{"uri", kUri}}}, {"position", {{"line", line}, {"character", character}}}};
  }
  Json Document() { return {{"textDocument", {{"uri", kUri}}}}; }

  // The one document most tests open; EachDocumentAnswersForItsOwnText adds a second URI beside
  // it.
  static constexpr char kUri[] = "file:///work/test.vesk";
  testsupport::TestFolder testFolder{"lsp"};
  fs::path folder;
  std::string syntaxPath;
  std::unique_ptr<LanguageServer> server;
  // Shared by every server a test starts; each call of the output callback hands it one whole
  // frame.
  lsp::MessageReader reader;
  // Everything the servers have sent since the last clear, in the order sent.
  std::vector<Json> received;
  int lastId = 0;
};

Json Range(int l1, int c1, int l2, int c2) {
  return {{"start", {{"line", l1}, {"character", c1}}}, {"end", {{"line", l2}, {"character", c2}}}};
}

// ---- Lifetime ----

TEST_F(LanguageServerTest, InitializeAnnouncesWhatTheServerDoes) {
  StartWithSyntax();
  const Json& reply = received.front();
  ASSERT_TRUE(reply.contains("result")) << reply.dump();
  const Json& capabilities = reply["result"]["capabilities"];
  // Change kind 2 is the protocol's incremental sync, which is why RangeChangesApplyInOrder can
  // send edits with ranges.
  EXPECT_EQ(capabilities["textDocumentSync"]["change"], 2);
  EXPECT_EQ(capabilities["textDocumentSync"]["openClose"], true);
  for (const char* provider : {"hoverProvider", "documentFormattingProvider", "documentSymbolProvider",
                               "definitionProvider", "referencesProvider", "documentHighlightProvider",
                               "renameProvider", "foldingRangeProvider"}) {
    EXPECT_EQ(capabilities[provider], true) << provider;
  }
  EXPECT_TRUE(capabilities.contains("completionProvider"));
  // Signature help is asked again after each space, the separator between arguments.
  EXPECT_EQ(capabilities["signatureHelpProvider"]["triggerCharacters"], Json::array({" "}));
  EXPECT_EQ(capabilities["codeActionProvider"]["codeActionKinds"], Json::array({"quickfix"}));
  EXPECT_EQ(capabilities["semanticTokensProvider"]["full"], true);
  EXPECT_EQ(reply["result"]["serverInfo"]["name"], "vesk-lsp");
  // The syntax file loaded, so initialize shows the user nothing.
  EXPECT_TRUE(Notifications("window/showMessage").empty());
}

TEST_F(LanguageServerTest, RequestBeforeInitializeIsRefused) {
  MakeServer();
  // Had this notification been handled, it would have published diagnostics; the single frame
  // counted below shows that it was dropped.
  Open("outv 1");  // a notification before initialize is dropped
  const Json reply = Request("textDocument/hover", At(0, 0));
  EXPECT_EQ(reply["error"]["code"], LanguageServer::kServerNotInitialized);
  EXPECT_EQ(reply["error"]["message"], lsp::texts::kNotInitialized);
  EXPECT_EQ(received.size(), 1u);
}

TEST_F(LanguageServerTest, ShutdownThenExitEndsWithZeroAndExitAloneWithOne) {
  StartWithSyntax();
  // shutdown answers with a null result. From then on, requests are refused with kInvalidRequest,
  // yet the server keeps running until exit.
  EXPECT_TRUE(Request("shutdown", Json())["result"].is_null());
  EXPECT_EQ(Request("textDocument/hover", At(0, 0))["error"]["code"], LanguageServer::kInvalidRequest);
  EXPECT_FALSE(server->exited());
  Notify("exit", Json());
  EXPECT_TRUE(server->exited());
  EXPECT_EQ(server->exitStatus(), 0);

  received.clear();
  // Start replaces the server. The new one never sees shutdown, so exit alone gives status 1.
  Start(Json{{"syntaxFile", syntaxPath}});
  Notify("exit", Json());
  EXPECT_TRUE(server->exited());
  EXPECT_EQ(server->exitStatus(), 1);
}

// Bad input never ends the server: each gets its error reply, and the
// next request is answered.
TEST_F(LanguageServerTest, BadMessagesGetErrorReplies) {
  StartWithSyntax();
  struct Case {
    std::string bytes;
    int code;
    Json id;
  };
  // Each case is one input and the single reply it must produce. A body cut short, a non-UTF-8
  // body and a header without Content-Length are parse errors. An array, a missing jsonrpc or
  // method, an array id and a second initialize are invalid requests. An unknown method and hover
  // with empty or non-object params also get errors. The id is echoed only when it can be read.
  const Case cases[] = {
      {lsp::FrameMessage("{\"jsonrpc\":\"2.0\",\"id\":4,"), LanguageServer::kParseError, Json()},
      {lsp::FrameMessage("\xFF\xFE"), LanguageServer::kParseError, Json()},
      {"Content-Type: x\r\n\r\n", LanguageServer::kParseError, Json()},
      {lsp::FrameMessage("[1,2]"), LanguageServer::kInvalidRequest, Json()},
      {lsp::FrameMessage(R"({"id":5,"method":"shutdown"})"), LanguageServer::kInvalidRequest, 5},
      {lsp::FrameMessage(R"({"jsonrpc":"2.0","id":6})"), LanguageServer::kInvalidRequest, 6},
      {lsp::FrameMessage(R"({"jsonrpc":"2.0","id":[7],"method":"shutdown"})"),
       LanguageServer::kInvalidRequest, Json()},
      {lsp::FrameMessage(R"({"jsonrpc":"2.0","id":"x","method":"no/such"})"), LanguageServer::kMethodNotFound,
       "x"},
      {lsp::FrameMessage(R"({"jsonrpc":"2.0","id":9,"method":"textDocument/hover","params":{}})"),
       LanguageServer::kInvalidParams, 9},
      {lsp::FrameMessage(R"({"jsonrpc":"2.0","id":10,"method":"textDocument/hover","params":3})"),
       LanguageServer::kInvalidParams, 10},
      {lsp::FrameMessage(R"({"jsonrpc":"2.0","id":11,"method":"initialize","params":{}})"),
       LanguageServer::kInvalidRequest, 11},
  };
  for (const Case& c : cases) {
    received.clear();
    server->Receive(c.bytes);
    // Exactly one frame per bad input: no diagnostics or messages ride along with the error.
    ASSERT_EQ(received.size(), 1u) << c.bytes;
    EXPECT_EQ(received[0]["error"]["code"], c.code) << c.bytes;
    EXPECT_EQ(received[0]["id"], c.id) << c.bytes;
  }
  received.clear();
  // A notification has no id to answer, so an unknown one gets no reply at all.
  Notify("no/such/notification", Json::object());
  EXPECT_TRUE(received.empty());
  // The server still answers after all the input above.
  EXPECT_TRUE(Request("shutdown", Json()).contains("result"));
}

// After a header the reader refuses, the messages behind it (shutdown and
// exit among them) are read and answered as if it had not come.
TEST_F(LanguageServerTest, ShutdownAndExitWorkAfterABadHeader) {
  // If handled, this hover would be answered with kInvalidParams. Its absence from the replies
  // shows that the body behind a bad header is dropped with it.
  const std::string hover = R"({"jsonrpc":"2.0","id":90,"method":"textDocument/hover","params":{}})";
  const std::string length = "Content-Length: " + std::to_string(hover.size());
  // Headers the reader refuses: no Content-Length, lines ended by a bare LF, a 9000-byte header
  // line, a NUL inside a header (the explicit length 10 keeps the NUL in the string), a stray
  // brace, and Content-Length given twice.
  const std::string badFrames[] = {
      "Content-Type: x\r\n\r\n" + hover,
      length + "\n\n" + hover,
      std::string(9000, 'h') + "\r\n\r\n" + hover,
      length + std::string("\r\nX: \0\r\n\r\n", 10) + hover,
      "}",
      length + "\r\n" + length + "\r\n\r\n" + hover,
  };
  for (const std::string& bad : badFrames) {
    StartWithSyntax();
    received.clear();
    // The bad bytes, a shutdown and an exit come in one Receive call, so recovery has to happen
    // within a single buffer.
    server->Receive(bad + lsp::FrameMessage(R"({"jsonrpc":"2.0","id":91,"method":"shutdown"})") +
                    lsp::FrameMessage(R"({"jsonrpc":"2.0","method":"exit"})"));
    ASSERT_EQ(received.size(), 2u) << bad.substr(0, 40);
    // One parse error covers the whole bad stretch, then comes the shutdown reply. Exit status 0
    // shows that shutdown was counted before exit.
    EXPECT_EQ(received[0]["error"]["code"], LanguageServer::kParseError);
    EXPECT_EQ(received[1]["id"], 91);
    EXPECT_TRUE(received[1].contains("result"));
    EXPECT_TRUE(server->exited());
    EXPECT_EQ(server->exitStatus(), 0);
  }
}

// A document with bytes that are not UTF-8 opens with them replaced, and a
// warning names the place of the first; the document then answers requests.
TEST_F(LanguageServerTest, DocumentWithBadUtf8OpensMendedWithAWarning) {
  StartWithSyntax();
  received.clear();
  // As written in the message: JSON escapes, the bad bytes as they are.
  const std::string text = R"(outs \"caf\u00e9\"\r\nouts \")" "\xC3\xA9\xFF\xFE" R"(\"\n)";
  // The escapes in `text` are decoded by the JSON parser, while the raw bytes after the second
  // quote go into the body unescaped. The warning points at the first of them that is not UTF-8.
  server->Receive(lsp::FrameMessage(R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":{)"
                                    R"("textDocument":{"uri":"file:///work/test.vesk","languageId":"vesk",)"
                                    R"("version":1,"text":")" +
                                    text + R"("}}})"));
  const std::vector<Json> shown = Notifications("window/showMessage");
  ASSERT_EQ(shown.size(), 1u);
  // Type 2 is the protocol's warning level. Unlike a failed syntax load (type 1), the document
  // still opens.
  EXPECT_EQ(shown[0]["type"], 2);
  EXPECT_EQ(shown[0]["message"], std::string(lsp::texts::kNotUtf8) + kUri + lsp::texts::kNotUtf8Place +
                                     "2" + lsp::texts::kNotUtf8Column + "8");
  // The mended text checks without errors, and hover on the second line's `outs` works on it.
  EXPECT_EQ(LastDiagnostics(), Json::array());
  EXPECT_FALSE(Request("textDocument/hover", At(1, 1))["result"].is_null());
}

// ---- The syntax description ----

TEST_F(LanguageServerTest, SyntaxThatDoesNotLoadIsShownOnceAndTheServerGoesOn) {
  // A path in the test folder that is never written.
  const std::string missing = (folder / "missing.syntax").string();
  struct Case {
    const char* name;
    Json options;
    std::string commandLine;
  };
  // The second case gives the client a good file but puts a missing one on the command line. The
  // error shows that the command-line path wins and the client's file is not tried in its place.
  const Case cases[] = {
      {"initializationOptions", Json{{"syntaxFile", missing}}, ""},
      {"--syntax before the client's file", Json{{"syntaxFile", syntaxPath}}, missing},
  };
  for (const Case& c : cases) {
    received.clear();
    lastId = 0;
    Start(c.options, c.commandLine);
    const std::vector<Json> shown = Notifications("window/showMessage");
    ASSERT_EQ(shown.size(), 1u) << c.name;
    EXPECT_EQ(shown[0]["type"], 1);
    const std::string text = shown[0]["message"];
    // rfind at 0 tests for a prefix: the message begins with the failure text and the path, with
    // the reason after the colon.
    EXPECT_EQ(text.rfind(lsp::texts::kSyntaxLoadFailed + missing + ": ", 0), 0u) << text;
    // Without a vocabulary nothing is an error and nothing is a word: no diagnostics, no hover and
    // no completions, yet every request is still answered.
    Open("nonsense words");
    EXPECT_EQ(LastDiagnostics(), Json::array()) << c.name;
    EXPECT_TRUE(Request("textDocument/hover", At(0, 1))["result"].is_null());
    EXPECT_TRUE(Request("textDocument/completion", At(0, 0))["result"]["items"].empty());
  }
}

TEST_F(LanguageServerTest, WithoutAnySyntaxTheAttachedGameIsTried) {
  // The registry variable points at a folder that was never made, so no attached game is found on
  // any machine. The old value is restored right after initialize, since the syntax is read there.
  const char* saved = std::getenv("ZOETRIANS_REGISTRY");
  const std::string old = saved ? saved : "";
  setenv("ZOETRIANS_REGISTRY", (folder / "empty-registry").string().c_str(), 1);
  Start();
  if (saved)
    setenv("ZOETRIANS_REGISTRY", old.c_str(), 1);
  else
    unsetenv("ZOETRIANS_REGISTRY");
  const std::vector<Json> shown = Notifications("window/showMessage");
  ASSERT_EQ(shown.size(), 1u);
  const std::string text = shown[0]["message"];
  EXPECT_EQ(text.rfind(lsp::texts::kNoAttachedGame, 0), 0u) << text;
}

TEST_F(LanguageServerTest, ChangedSyntaxFileIsReadAgainOnTheNextChange) {
  StartWithSyntax();
  Open("outs gnam\nkill ownr");
  // `kill` is the only unknown word, so there is exactly one diagnostic.
  ASSERT_EQ(LastDiagnostics().size(), 1u);  // "kill" is not a word yet
  archive::SyntaxDescription more = TestSyntax();
  AddWord(more, 0, "kill", "a", "agent", "Removes the agent.");
  ASSERT_TRUE(more.Save(syntaxPath));
  // The text is the same as before, so only the rewritten syntax file can clear the error; the
  // change makes the server read the file again.
  Change("outs gnam\nkill ownr", 2);
  EXPECT_EQ(LastDiagnostics(), Json::array());
}

// ---- Diagnostics ----

TEST_F(LanguageServerTest, DiagnosticsCoverTheStatementInErrorWithUtf16Ranges) {
  StartWithSyntax();
  Open("outs \"caf\xC3\xA9 \xF0\x9F\x98\x80\"\nouts \"\xC3\xA9t\xC3\xA9\" outv gnam\r\nsetv va00 1\n");
  ASSERT_EQ(Notifications("textDocument/publishDiagnostics").size(), 1u);
  EXPECT_EQ(Notifications("textDocument/publishDiagnostics")[0]["uri"], kUri);
  // The range spans the whole statement in error, from its command to the wrong argument, not just
  // the argument.
  EXPECT_EQ(LastDiagnostics(), Json::array({{{"range", Range(1, 11, 1, 20)},
                                             {"severity", 1},
                                             {"source", "vesk"},
                                             {"message", "Decimal r-value expected, got 'gnam'"}}}));

  Change("scrp 1 2 3 4\n  doif va00 eq 1\n    outv 1", 2);
  const Json open = LastDiagnostics();
  ASSERT_EQ(open.size(), 2u);
  for (const Json& d : open) EXPECT_EQ(d["range"], Range(2, 10, 2, 10)) << d.dump();
  EXPECT_EQ(open[0]["message"], "'elif', 'else' or 'endi' expected, got end-of-source");
  EXPECT_EQ(open[1]["message"], "'endm' expected, got end-of-source");

  Change("outs \"clean\"", 3);
  EXPECT_EQ(LastDiagnostics(), Json::array());
  // Diagnostics carry the version of the text they were made from.
  EXPECT_EQ(Notifications("textDocument/publishDiagnostics").back()["version"], 3);

  // Closing publishes an empty list so the client clears its markers. The document is then
  // unknown, and hover on it is refused with kInvalidParams.
  Notify("textDocument/didClose", Document());
  EXPECT_EQ(LastDiagnostics(), Json::array());
  EXPECT_EQ(Request("textDocument/hover", At(0, 0))["error"]["code"], LanguageServer::kInvalidParams);
}

// Changes with ranges apply in order to the text as the client has it; a
// change that cannot apply leaves the text as it was.
TEST_F(LanguageServerTest, RangeChangesApplyInOrder) {
  StartWithSyntax();
  Open("outs gnam\nouts \"\xF0\x9F\x98\x80\" outv 1\n");
  const auto range = [](int l1, int c1, int l2, int c2) { return Range(l1, c1, l2, c2); };
  // Each range is read against the text as the earlier edits left it. The second edit turns `outs`
  // into `outv`, and the third then replaces `gnam` at characters 5 to 9 of that new line.
  Notify("textDocument/didChange", {{"textDocument", {{"uri", kUri}, {"version", 2}}},
                                    {"contentChanges",
                                     {{{"range", range(1, 10, 1, 16)}, {"text", "outv 2"}},
                                      {{"range", range(0, 0, 0, 4)}, {"text", "outv"}},
                                      {{"range", range(0, 5, 0, 9)}, {"text", "rand 1 2"}}}}});
  EXPECT_EQ(LastDiagnostics(), Json::array());
  // The text is now "outv rand 1 2\nouts \"emoji\" outv 2\n": hover on the last word proves it.
  EXPECT_FALSE(Request("textDocument/hover", At(1, 11))["result"].is_null());
  received.clear();
  // The second edit's start lies after its end, so the change cannot apply, and the server shows
  // one message.
  Notify("textDocument/didChange", {{"textDocument", {{"uri", kUri}, {"version", 3}}},
                                    {"contentChanges",
                                     {{{"range", range(0, 0, 0, 4)}, {"text", "zzzz"}},
                                      {{"range", range(0, 3, 0, 1)}, {"text", "x"}}}}});
  EXPECT_EQ(Notifications("window/showMessage").size(), 1u);
  // A full-text change still works after the refused one, and `zz` gives one error.
  Change("zz", 4);
  EXPECT_EQ(LastDiagnostics().size(), 1u);
}

// A text that is nothing but errors lists the first ones and says how many
// more there are, over the first left out.
TEST_F(LanguageServerTest, DiagnosticsStopAtTheLimitAndCountTheRest) {
  StartWithSyntax();
  std::string text;
  // Each line `zz` is one error, so the text has 205 more errors than the limit.
  for (size_t i = 0; i < lsp::kMaxDiagnostics + 205; ++i) text += "zz\n";
  Open(text);
  const Json all = LastDiagnostics();
  // With a limit of N, the list holds N errors plus one warning. The warning counts the 205 left
  // out and sits on line N, the line of the first error not listed.
  ASSERT_EQ(all.size(), lsp::kMaxDiagnostics + 1);
  EXPECT_EQ(all[lsp::kMaxDiagnostics - 1]["severity"], 1);
  const Json& more = all.back();
  EXPECT_EQ(more["message"], "205" + std::string(lsp::texts::kMoreErrors));
  EXPECT_EQ(more["severity"], 2);
  EXPECT_EQ(more["range"]["start"]["line"], lsp::kMaxDiagnostics);
}

// Requests about a document read its own text, whichever was changed last.
TEST_F(LanguageServerTest, EachDocumentAnswersForItsOwnText) {
  StartWithSyntax();
  // The first document is clean. Opening the second makes its analysis the latest, so
  // LastDiagnostics holds its one error for `zz`.
  Open("outs gnam");
  const std::string other = "file:///work/other.vesk";
  Notify("textDocument/didOpen",
         {{"textDocument", {{"uri", other}, {"languageId", "vesk"}, {"version", 1}, {"text", "zz"}}}});
  EXPECT_EQ(LastDiagnostics().size(), 1u);
  // The other document was analysed last, yet hover on the first still finds `outs`, so a request
  // checks its own document's text again when needed.
  EXPECT_NE(Request("textDocument/hover", At(0, 1))["result"]["contents"]["value"].get<std::string>().find(
                "Writes a text."),
            std::string::npos);
  Json there = At(0, 0);
  there["textDocument"]["uri"] = other;
  // Character 0 of `zz` is not a word. The result is null rather than an error, since the document
  // is open.
  EXPECT_TRUE(Request("textDocument/hover", there)["result"].is_null());
  Notify("textDocument/didClose", Document());
  // Closing the first document leaves the second one open and answering.
  EXPECT_EQ(Request("textDocument/hover", At(0, 1))["error"]["code"], LanguageServer::kInvalidParams);
  EXPECT_TRUE(Request("textDocument/hover", there)["result"].is_null());
}

// ---- Hover ----

TEST_F(LanguageServerTest, HoverShowsTheWordsEntryAsMarkdown) {
  StartWithSyntax();
  Open("targ ownr dbg: tack ownr\nsetv va00 rand 1 2");
  struct Case {
    int line, character;
    std::string markdown;  // empty: no hover
    Json range;
  };
  // The cases cover a command, a value word, the second part of a two-part word and a value word
  // with arguments. The second part is shown with its namespace in capitals, and its range covers
  // only `tack`. A number or a blank gives null.
  const Case cases[] = {
      {0, 2, "**`targ`** (command)\n\narguments: agent (agent)\n\ncategory: Everything\n\nSets TARG.\n",
       Range(0, 0, 0, 4)},
      {0, 6,
       "**`ownr`** (agent)\n\narguments: none\n\ncategory: Everything\n\nThe agent running the script.\n",
       Range(0, 5, 0, 9)},
      {0, 16,
       "**`DBG: tack`** (command)\n\narguments: agent (agent)\n\ncategory: Everything\n\n"
       "Follows the agent's code.\n",
       Range(0, 15, 0, 19)},
      {1, 11,
       "**`rand`** (integer)\n\narguments: integer integer (min max)\n\ncategory: Everything\n\n"
       "A random integer.\n",
       Range(1, 10, 1, 14)},
      {1, 15, "", Json()},  // a number
      {0, 4, "", Json()},   // a blank
  };
  for (const Case& c : cases) {
    const Json result = Request("textDocument/hover", At(c.line, c.character))["result"];
    if (c.markdown.empty()) {
      EXPECT_TRUE(result.is_null()) << c.line << ":" << c.character << " " << result.dump();
      continue;
    }
    EXPECT_EQ(result["contents"]["kind"], "markdown");
    EXPECT_EQ(result["contents"]["value"], c.markdown) << c.line << ":" << c.character;
    EXPECT_EQ(result["range"], c.range) << c.line << ":" << c.character;
  }
}

// ---- Completion ----

std::vector<std::string> Labels(const Json& reply) {
  std::vector<std::string> labels;
  for (const Json& item : reply["result"]["items"]) labels.push_back(item["label"]);
  return labels;
}

TEST_F(LanguageServerTest, CompletionOffersCommandsAtAStatementStart) {
  StartWithSyntax();
  // A statement never goes on past its line (the checker ends it there, an
  // argument missing or not), so the line after "setv va00" starts one too.
  Open("\n  db\nouts \"x\" \nsetv va00\n");
  // The commands come in table order; two-part words appear whole.
  const std::vector<std::string> commands = {"outs", "outv", "setv", "targ", "doif",      "endi",     "scrp",
                                             "endm", "subr", "retn", "rscr", "dbg: tack", "mesg writ", "gsub"};
  for (Json at : {At(0, 0), At(2, 9), At(4, 0)}) {
    EXPECT_EQ(Labels(Request("textDocument/completion", at)), commands) << at.dump();
  }
  // The item replaces the word typed so far, both parts of a two-part word
  // at once; the words the typed one begins come first.
  const Json result = Request("textDocument/completion", At(1, 4))["result"];
  EXPECT_EQ(result["isIncomplete"], false);
  const Json& tack = result["items"][0];
  EXPECT_EQ(tack["textEdit"], (Json{{"range", Range(1, 2, 1, 4)}, {"newText", "dbg: tack"}}));
  EXPECT_EQ(tack["detail"], "agent (agent)");
  EXPECT_EQ(tack["documentation"], "Follows the agent's code.");
}

TEST_F(LanguageServerTest, CompletionInAnArgumentOffersTheWordsOfItsType) {
  StartWithSyntax();
  struct Case {
    const char* line;
    std::vector<std::string> labels;
  };
  // Each line is opened alone and completion is asked at its end. The labels show which tables
  // each argument type draws from, with the variable last in every list that has one.
  const Case cases[] = {
      {"setv ", {"va00"}},                                          // a variable
      {"setv va00 ", {"rand", "posx", "va00"}},                     // a decimal
      {"setv va00 rand 1 ", {"rand", "posx", "va00"}},              // an argument of a value word
      {"outs ", {"gnam", "va00"}},                                  // a string
      {"targ ", {"ownr", "va00"}},                                  // an agent
      {"mesg writ ownr ", {"rand", "posx", "va00"}},                // after a two-part command
      {"doif va00 eq ", {"rand", "posx", "gnam", "ownr", "va00"}},  // anything in a condition
      {"dbg: ", {"tack"}},                                          // the second part
      {"outs \"op", {}},                                            // inside a string
      {"outv 1 * note ", {}},                                       // in a comment
  };
  for (const Case& c : cases) {
    received.clear();
    lastId = 0;
    // A fresh server for each case, so one case's document cannot affect the next.
    Start(Json{{"syntaxFile", syntaxPath}});
    Open(c.line);
    // The lines are ASCII, so the byte size is also the UTF-16 character at the line's end.
    EXPECT_EQ(Labels(Request("textDocument/completion", At(0, static_cast<int>(std::string(c.line).size())))),
              c.labels)
        << c.line;
  }
}

TEST_F(LanguageServerTest, SignatureHelpNamesTheArgumentTheCursorIsIn) {
  StartWithSyntax();
  Open("targ ownr\nstop\n");
  // Character 6 is inside `ownr`, the first argument, so activeParameter is 0; the label gives
  // each argument as name:type.
  const Json help = Request("textDocument/signatureHelp", At(0, 6))["result"];
  ASSERT_EQ(help["signatures"].size(), 1u) << help.dump();
  EXPECT_EQ(help["signatures"][0]["label"], "targ agent:agent");
  EXPECT_EQ(help["signatures"][0]["parameters"], (Json::array({{{"label", "agent:agent"}}})));
  EXPECT_EQ(help["activeParameter"], 0);
  // `stop` is not a word, so there is no signature to show.
  EXPECT_TRUE(Request("textDocument/signatureHelp", At(1, 2))["result"].is_null());
}

TEST_F(LanguageServerTest, CodeActionsAreQuickFixesWithTheirEdit) {
  StartWithSyntax();
  Open("outz \"a\"\n");
  Json params = Document();
  params["range"] = Range(0, 0, 0, 0);
  // The fix is offered although the client passes no diagnostics, so it comes from the server's
  // own check.
  params["context"] = {{"diagnostics", Json::array()}};
  EXPECT_EQ(Request("textDocument/codeAction", params)["result"],
            (Json::array({{{"title", "Replace 'outz' with 'outs'"},
                           {"kind", "quickfix"},
                           {"edit", {{"changes", {{kUri, {{{"range", Range(0, 0, 0, 4)}, {"newText", "outs"}}}}}}}}}})));
  params.erase("range");
  // Without a range, the request is refused with an error.
  EXPECT_TRUE(Request("textDocument/codeAction", params).contains("error"));
}

// ---- Formatting ----

TEST_F(LanguageServerTest, FormattingLaysTheTextOutAsVeskcheckDoes) {
  StartWithSyntax();
  Open("scrp 1 2 3 4\n doif   va00 eq 1\nouts \"a  b\"\n   endi\nendm\n");
  EXPECT_EQ(
      Request("textDocument/formatting", Document())["result"],
      Json::array({{{"range", Range(0, 0, 5, 0)},
                    {"newText", "scrp 1 2 3 4\n\tdoif va00 eq 1\n\t\touts \"a  b\"\n\tendi\nendm\n"}}}));

  Change("scrp 1 2 3 4\n\tdoif va00 eq 1\n\t\touts \"a  b\"\n\tendi\nendm\n", 2);
  // Text already in that layout gives no edits and no message.
  EXPECT_EQ(Request("textDocument/formatting", Document())["result"], Json::array());
  EXPECT_TRUE(Notifications("window/showMessage").empty());
}

TEST_F(LanguageServerTest, FormattingATextWithErrorsChangesNothingAndSaysSo) {
  StartWithSyntax();
  Open("  outv gnam\n");
  // `outv gnam` is an error, so formatting returns no edits and tells the user why.
  EXPECT_EQ(Request("textDocument/formatting", Document())["result"], Json::array());
  const std::vector<Json> shown = Notifications("window/showMessage");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]["message"], lsp::texts::kNotFormatted);
}

// ---- Semantic tokens and symbols ----

TEST_F(LanguageServerTest, SemanticTokensCarryTheCheckersClasses) {
  StartWithSyntax();
  // Each token is five numbers: line change, start change from the previous token on the same
  // line, length, type and modifier bits. The string token has length 3 because its one character
  // is a single UTF-16 unit, though the string is four bytes with its quotes.
  Open("doif va00 eq 1 outs \"\xC3\xA9\" endi * c\nouts 5");
  // keyword 0, variable 1, operator 2, string 3, number 4, comment 5;
  // modifier bit 1 marks the tokens of a statement in error.
  const std::vector<int> expected = {
      0, 0, 4, 0, 0,  // doif
      0, 5, 4, 1, 0,  // va00
      0, 5, 2, 2, 0,  // eq
      0, 3, 1, 4, 0,  // 1
      0, 2, 4, 0, 0,  // outs
      0, 5, 3, 3, 0,  // "é"
      0, 4, 4, 0, 0,  // endi
      0, 5, 3, 5, 0,  // * c
      1, 0, 4, 0, 1,  // outs (in error)
      0, 5, 1, 1, 1,  // 5 (the error token)
  };
  EXPECT_EQ(Request("textDocument/semanticTokens/full", Document())["result"]["data"], Json(expected));
}

// The label requests and folding as the protocol carries them.
TEST_F(LanguageServerTest, LabelRequestsAndFoldingRanges) {
  StartWithSyntax();
  Open("scrp 1 2 3 4\n  gsub up\n  subr up\n  retn\nendm\n");
  const auto location = [](int line, int character) {
    return Json{{"uri", kUri}, {"range", Range(line, character, line, character + 2)}};
  };
  // Definition leads from the gsub use to the subr line.
  EXPECT_EQ(Request("textDocument/definition", At(1, 8))["result"], Json::array({location(2, 7)}));
  Json references = At(1, 8);
  references["context"] = {{"includeDeclaration", false}};
  // Without the declaration only the gsub use is left; with it, both lines are listed.
  EXPECT_EQ(Request("textDocument/references", references)["result"], Json::array({location(1, 7)}));
  references["context"]["includeDeclaration"] = true;
  EXPECT_EQ(Request("textDocument/references", references)["result"].size(), 2u);
  // Highlight marks the use as read (2) and the subr as write (3).
  EXPECT_EQ(Request("textDocument/documentHighlight", At(2, 7))["result"],
            Json::array({{{"range", Range(1, 7, 1, 9)}, {"kind", 2}}, {{"range", Range(2, 7, 2, 9)}, {"kind", 3}}}));
  Json rename = At(1, 7);
  rename["newName"] = "climb";
  EXPECT_EQ(Request("textDocument/rename", rename)["result"],
            Json({{"changes",
                   {{kUri,
                     {{{"range", Range(1, 7, 1, 9)}, {"newText", "climb"}},
                      {{"range", Range(2, 7, 2, 9)}, {"newText", "climb"}}}}}}}));
  // A name that starts with a digit is refused with an error rather than an edit.
  rename["newName"] = "9lives";
  EXPECT_EQ(Request("textDocument/rename", rename)["error"]["message"], lsp::texts::kBadLabelName);
  // On `scrp` there is no label: rename returns an error and definition an empty list.
  rename = At(0, 1);
  rename["newName"] = "climb";
  EXPECT_EQ(Request("textDocument/rename", rename)["error"]["message"], lsp::texts::kNoLabelHere);
  EXPECT_EQ(Request("textDocument/definition", At(0, 1))["result"], Json::array());
  // One fold, from the scrp line to the line before endm.
  EXPECT_EQ(Request("textDocument/foldingRange", Document())["result"],
            Json::array({{{"startLine", 0}, {"endLine", 3}}}));
}

TEST_F(LanguageServerTest, DocumentSymbolsListTheScriptsAndTheirSubroutines) {
  StartWithSyntax();
  // Statements before the first scrp form the install script and those after rscr the remove
  // script; the comment line between them belongs to no symbol.
  Open("outv 1\nscrp 2 3 4 5\n  subr here\n  retn\n  outv 2\nendm\n* c\nrscr\nouts gnam\n");
  const Json symbols = Request("textDocument/documentSymbol", Document())["result"];
  ASSERT_EQ(symbols.size(), 3u) << symbols.dump();
  struct Expected {
    const char* name;
    int kind;
    Json range;
  };
  // Kinds are the protocol's SymbolKind numbers: 2 for the install and remove scripts, 24 for the
  // event script. Each range ends after its script's last statement.
  const Expected scripts[] = {{"install script", 2, Range(0, 0, 0, 6)},
                              {"scrp 2 3 4 5", 24, Range(1, 0, 5, 4)},
                              {"rscr", 2, Range(7, 0, 8, 9)}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(symbols[i]["name"], scripts[i].name);
    EXPECT_EQ(symbols[i]["kind"], scripts[i].kind);
    EXPECT_EQ(symbols[i]["range"], scripts[i].range) << scripts[i].name;
  }
  ASSERT_EQ(symbols[1]["children"].size(), 1u);
  EXPECT_EQ(symbols[1]["children"][0]["name"], "subr here");
  // The subroutine runs from `subr` to the end of `retn`; the `outv 2` after it is not part of it.
  EXPECT_EQ(symbols[1]["children"][0]["range"], Range(2, 2, 3, 6));
}

}  // namespace
