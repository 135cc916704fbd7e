/*
 * Runs a JSON-RPC language server over framed messages: Receive buffers bytes in reader_, and
 * Handle checks each body's envelope and passes it to HandleRequest or HandleNotification, whose
 * static tables map method names to member handlers. Open documents are kept by URI as text and
 * version. One ScriptDocument, analysis_, holds the check of the document named by analysedUri_
 * and is redone when a request names another. The syntax description is loaded only after the
 * first initialize reply and is refreshed on each didOpen and didChange. initialized_,
 * shutdownReceived_ and exited_ gate the calls, and every reply and notification goes out through
 * output_.
 */
#include "lsp/LanguageServer.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/GameSyntaxFile.h"
#include "lsp/Diagnostics.h"
#include "lsp/LspTexts.h"
#include "lsp/MessageJson.h"
#include "lsp/ProtocolResults.h"
#include "lsp/TextEdits.h"

namespace lsp {

namespace {

// window/showMessage types.
constexpr int kMessageError = 1;
constexpr int kMessageWarning = 2;
constexpr int kMessageInfo = 3;

// A text taken out of a message may have room for up to twice its bytes
// (the decoder appends as it reads): an open document keeps no more than a
// quarter over.
void KeepTight(std::string& text) {
  // A 100000-byte text is shrunk only when its capacity passes 100000 + 25000 + 4096 = 129096; the
  // 4096 of slack keeps small texts from being reallocated on every change.
  if (text.capacity() > text.size() + text.size() / 4 + 4096) text.shrink_to_fit();
}

// TextDocumentSyncKind.Incremental: a change carries ranges and their new
// text (or, without a range, the whole text).
constexpr int kIncrementalSync = 2;

// Gives a static null for a non-object or a missing name, so lookups can be chained, as in
// Member(Member(params, "textDocument"), "uri"), without checking each level.
const Json& Member(const Json& object, const char* name) {
  static const Json kNull;
  if (!object.is_object()) return kNull;
  const auto it = object.find(name);
  return it == object.end() ? kNull : *it;
}

}  // namespace

// syntaxFile_ and analysis_ are both built over syntax_, the description the request handlers also
// pass to HoverAt and the others.
LanguageServer::LanguageServer(std::string syntaxPath, Output output)
    : syntaxPath_(std::move(syntaxPath)),
      output_(std::move(output)),
      syntaxFile_(syntax_),
      analysis_(syntax_) {}

LanguageServer::~LanguageServer() = default;

// Takes as many complete messages as the buffer holds, stopping when more bytes are needed or once
// an exit notification has set exited_.
void LanguageServer::Receive(std::string_view bytes) {
  reader_.Feed(bytes);
  std::string body, error;
  while (!exited_) {
    const MessageReader::Result result = reader_.Next(body, error);
    if (result == MessageReader::Result::kNeedMore) break;
    if (result == MessageReader::Result::kBadHeader) {
      // A bad header gets a parse error with a null id, since no id could be read, and reading
      // goes on.
      SendError(Json(), kParseError, texts::kBadHeader + error);
      continue;
    }
    Handle(body);
  }
}

void LanguageServer::Handle(std::string_view body) {
  if (exited_) return;
  // Reset for each message, so that WarnIfMended reports only a repair made while parsing this
  // one.
  repair_ = Utf8Repair{};
  Json message = ParseMessage(body, &repair_);
  if (message.is_discarded()) {
    SendError(Json(), kParseError, texts::kParseError);
    return;
  }
  const Json& id = Member(message, "id");
  // Only an integer or string id can be echoed; any other id is answered with a null id.
  const bool idValid = id.is_number_integer() || id.is_string();
  const Json& method = Member(message, "method");
  // A body that is not an object, or whose "jsonrpc" is missing or not "2.0", is an invalid
  // request.
  if (!message.is_object() || Member(message, "jsonrpc") != "2.0") {
    SendError(idValid ? id : Json(), kInvalidRequest, texts::kInvalidRequest);
    return;
  }
  if (!method.is_string()) {
    // A response to a request of ours (we send none) is dropped.
    if (message.contains("id") && (message.contains("result") || message.contains("error"))) return;
    SendError(idValid ? id : Json(), kInvalidRequest, texts::kInvalidRequest);
    return;
  }
  const Json& params = Member(message, "params");
  // The presence of "id", not its value, makes a request: a message with "id": null is rejected
  // rather than run as a notification.
  if (message.contains("id")) {
    if (!idValid) {
      SendError(Json(), kInvalidRequest, texts::kInvalidRequest);
      return;
    }
    HandleRequest(id, method.get<std::string>(), params);
  } else {
    // The handler may take the strings of its params (a document's text).
    Json own = message.contains("params") ? std::move(message["params"]) : Json();
    HandleNotification(method.get<std::string>(), own);
  }
}

namespace {

// What a request about a document answers while no syntax description is
// loaded (every word would be an error): nothing for hover and signature
// help, empty lists for the others that read words, and nothing special
// (the request runs) for those that do not depend on the words.
struct WithoutSyntax {
  // kEmptyCompletion and kNoTokens exist because completion and semantic tokens answer with their
  // own empty shapes, not a bare array.
  enum Answer { kRuns, kNull, kEmptyList, kEmptyCompletion, kNoTokens } answer = kRuns;
  const char* warning = nullptr;  // shown with the answer, when given
};

// kRuns and kNull both fall to the default and give a JSON null.
Json AnswerWithoutSyntax(WithoutSyntax::Answer answer) {
  switch (answer) {
    case WithoutSyntax::kEmptyList: return Json::array();
    case WithoutSyntax::kEmptyCompletion: return CompletionJson(CompletionList{});
    case WithoutSyntax::kNoTokens: return SemanticTokensJson({});
    default: return Json();
  }
}

}  // namespace

void LanguageServer::HandleRequest(const Json& id, const std::string& method, const Json& params) {
  struct Route {
    Handler handler;
    WithoutSyntax withoutSyntax;
  };
  // Built once on first use; a route with {} runs its handler even when no syntax description is
  // loaded.
  static const std::map<std::string, Route, std::less<>> kRequests = {
      // clang-format off
      {"initialize", {&LanguageServer::Initialize, {}}},
      {"shutdown", {&LanguageServer::Shutdown, {}}},
      {"textDocument/hover", {&LanguageServer::HoverRequest, {WithoutSyntax::kNull}}},
      {"textDocument/completion", {&LanguageServer::CompletionRequest, {WithoutSyntax::kEmptyCompletion}}},
      {"textDocument/signatureHelp", {&LanguageServer::SignatureHelpRequest, {WithoutSyntax::kNull}}},
      {"textDocument/codeAction", {&LanguageServer::CodeActionRequest, {WithoutSyntax::kEmptyList}}},
      {"textDocument/formatting",
       {&LanguageServer::FormattingRequest, {WithoutSyntax::kEmptyList, texts::kNotFormattedNoSyntax}}},
      {"textDocument/semanticTokens/full", {&LanguageServer::SemanticTokensRequest, {WithoutSyntax::kNoTokens}}},
      {"textDocument/documentSymbol", {&LanguageServer::DocumentSymbolRequest, {}}},
      {"textDocument/definition", {&LanguageServer::DefinitionRequest, {}}},
      {"textDocument/references", {&LanguageServer::ReferencesRequest, {}}},
      {"textDocument/documentHighlight", {&LanguageServer::HighlightRequest, {}}},
      {"textDocument/rename", {&LanguageServer::RenameRequest, {}}},
      {"textDocument/foldingRange", {&LanguageServer::FoldingRangeRequest, {}}},
      // clang-format on
  };
  // The checks run in this order, so before initialize even an unknown method gets
  // kServerNotInitialized; a second initialize gets past this gate and is refused by Initialize
  // itself.
  if (!initialized_ && method != "initialize") {
    SendError(id, kServerNotInitialized, texts::kNotInitialized);
    return;
  }
  if (shutdownReceived_) {
    SendError(id, kInvalidRequest, texts::kShutDown);
    return;
  }
  const auto route = kRequests.find(method);
  if (route == kRequests.end()) {
    SendError(id, kMethodNotFound, texts::kMethodNotFound + method);
    return;
  }
  // params may be absent (null), an object or an array; a string or number is rejected before any
  // handler runs.
  if (!params.is_null() && !params.is_object() && !params.is_array()) {
    SendError(id, kInvalidParams, std::string(texts::kInvalidParams) + "params must be an object");
    return;
  }
  // Decided here because Initialize sets initialized_ while it runs.
  const bool firstInitialize = method == "initialize" && !initialized_;
  const WithoutSyntax& withoutSyntax = route->second.withoutSyntax;
  try {
    // Without a description the document is still looked up, so an unopened URI gets invalid
    // params; formatting, for example, then shows its warning and answers with an empty list.
    if (withoutSyntax.answer != WithoutSyntax::kRuns && !syntaxFile_.loaded()) {
      DocumentOf(params);  // an unknown document is still an error
      if (withoutSyntax.warning) ShowMessage(kMessageWarning, withoutSyntax.warning);
      SendResult(id, AnswerWithoutSyntax(withoutSyntax.answer));
    } else {
      SendResult(id, (this->*route->second.handler)(params));
    }
  } catch (const RequestError& e) {
    SendError(id, e.code, e.message);
  } catch (const std::exception& e) {
    SendError(id, kInternalError, texts::kInternalError + std::string(e.what()));
  }
  // Read after the reply, so that a failure is shown once the client listens.
  if (firstInitialize) LoadSyntax(Member(params, "initializationOptions"));
}

void LanguageServer::HandleNotification(const std::string& method, Json& params) {
  static const std::map<std::string, NotificationHandler, std::less<>> kNotifications = {
      // clang-format off
      {"textDocument/didOpen", &LanguageServer::DidOpen},
      {"textDocument/didChange", &LanguageServer::DidChange},
      {"textDocument/didClose", &LanguageServer::DidClose},
      // clang-format on
  };
  // exit is honoured in any state, even before initialize; afterwards Receive and Handle drop
  // everything.
  if (method == "exit") {
    exited_ = true;
    return;
  }
  // Before initialize and after shutdown notifications are dropped, as are
  // unknown ones ("initialized", "$/cancelRequest", "$/setTrace" ...).
  if (!initialized_ || shutdownReceived_) return;
  const auto handler = kNotifications.find(method);
  if (handler == kNotifications.end()) return;
  // A notification has no reply, so a failing handler's error is shown to the user with the method
  // name.
  try {
    (this->*handler->second)(params);
  } catch (const RequestError& e) {
    ShowMessage(kMessageError, texts::kServerName + std::string(": ") + method + ": " + e.message);
  } catch (const std::exception& e) {
    ShowMessage(kMessageError,
                texts::kServerName + std::string(": ") + method + ": " + texts::kInternalError + e.what());
  }
}

// ---- Lifetime ----

Json LanguageServer::Initialize(const Json&) {
  // Refusing here means firstInitialize was already false, so the syntax is not loaded a second
  // time.
  if (initialized_) throw RequestError{kInvalidRequest, texts::kAlreadyInitialized};
  initialized_ = true;
  // The positions are counted in UTF-16 units, as WarnIfMended counts its column; the change kind
  // is the incremental form that DidChange applies; a space triggers signature help.
  Json capabilities = {
      // clang-format off
      {"positionEncoding", "utf-16"},
      {"textDocumentSync", {{"openClose", true}, {"change", kIncrementalSync}}},
      {"hoverProvider", true},
      {"completionProvider", {{"triggerCharacters", Json::array()}}},
      {"signatureHelpProvider", {{"triggerCharacters", Json::array({" "})}}},
      {"codeActionProvider", {{"codeActionKinds", Json::array({"quickfix"})}}},
      {"documentFormattingProvider", true},
      {"semanticTokensProvider", {{"legend", SemanticTokensLegend()}, {"full", true}}},
      {"documentSymbolProvider", true},
      {"definitionProvider", true},
      {"referencesProvider", true},
      {"documentHighlightProvider", true},
      {"renameProvider", true},
      {"foldingRangeProvider", true},
      // clang-format on
  };
  return Json{{"capabilities", capabilities}, {"serverInfo", {{"name", texts::kServerName}}}};
}

// The path comes from the constructor first, then initializationOptions.syntaxFile, then the
// attached game; each failure is shown as an error and leaves the description unloaded, so later
// requests take their WithoutSyntax answers.
void LanguageServer::LoadSyntax(const Json& initializationOptions) {
  std::string path = syntaxPath_;
  if (path.empty()) {
    const Json& file = Member(initializationOptions, "syntaxFile");
    if (file.is_string()) path = file.get<std::string>();
  }
  if (path.empty()) {
    engine::SyntaxPathFailure failure;
    if (!engine::FindAttachedGameSyntaxPath(path, failure)) {
      // The caption is shown only when the failure has text to go with it.
      const std::string report = failure.text.empty() ? std::string() : failure.caption + ": " + failure.text;
      ShowMessage(kMessageError, texts::kNoAttachedGame + report);
      return;
    }
  }
  std::string message;
  if (!syntaxFile_.Open(path, message)) ShowMessage(kMessageError, message);
}

// After this, requests are answered with kShutDown and notifications are dropped until exit.
Json LanguageServer::Shutdown(const Json&) {
  shutdownReceived_ = true;
  documents_.clear();
  analysedUri_.clear();
  // Analysing an empty text at version 0 drops the check of the last document.
  analysis_.Analyse(std::string_view(), 0);
  return Json();
}

// ---- Documents ----

LanguageServer::OpenDocument& LanguageServer::DocumentOf(const Json& params, std::string* uri) {
  // Throws invalid params for a missing URI or one not opened; on success the map's own key is
  // copied to `uri` when asked.
  const Json& name = Member(Member(params, "textDocument"), "uri");
  if (!name.is_string()) {
    throw RequestError{kInvalidParams, std::string(texts::kInvalidParams) + "textDocument.uri missing"};
  }
  const auto it = documents_.find(name.get_ref<const std::string&>());
  if (it == documents_.end()) {
    throw RequestError{kInvalidParams, texts::kUnknownDocument + name.get<std::string>()};
  }
  if (uri) *uri = it->first;
  return it->second;
}

// A single cache: repeated requests on one document reuse its check, and alternating between two
// documents reanalyses on each switch. didOpen and didChange keep the cache current through
// AnalyseAndPublish.
const ScriptDocument& LanguageServer::AnalysisOf(const Json& params) {
  std::string uri;
  const OpenDocument& document = DocumentOf(params, &uri);
  if (uri != analysedUri_) {
    analysis_.Analyse(document.text, document.version);
    analysedUri_ = uri;
  }
  return analysis_;
}

Position LanguageServer::PositionOf(const Json& params) {
  Position position;
  if (!ReadPosition(Member(params, "position"), position)) {
    throw RequestError{kInvalidParams, std::string(texts::kInvalidParams) + "position missing"};
  }
  return position;
}

// Called on each didOpen and didChange before analysing. A reload reanalyses every open document
// and republishes its diagnostics, which leaves analysedUri_ at the last one analysed.
void LanguageServer::RefreshSyntax() {
  std::string message;
  switch (syntaxFile_.Refresh(message)) {
    case SyntaxFile::Change::kNone: return;
    case SyntaxFile::Change::kFailed: ShowMessage(kMessageError, message); return;
    case SyntaxFile::Change::kReloaded: break;
  }
  ShowMessage(kMessageInfo, texts::kSyntaxReloaded + syntaxFile_.path());
  for (const auto& [uri, document] : documents_) AnalyseAndPublish(uri, document);
}

// Only a repair inside a "text" member is reported, as a 1-based line and a UTF-16 column.
void LanguageServer::WarnIfMended(const std::string& uri, const std::string& text) {
  if (!repair_.repaired || repair_.key != "text") return;
  // Line ends as the client's text has them: CR LF, a lone CR or a lone LF.
  const std::string_view before = std::string_view(text).substr(0, std::min(repair_.offset, text.size()));
  int line = 1;
  size_t lineStart = 0;
  for (size_t i = 0; i < before.size(); ++i) {
    if (before[i] == '\n' || (before[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) {
      ++line;
      lineStart = i + 1;
    }
  }
  ShowMessage(kMessageWarning, texts::kNotUtf8 + uri + texts::kNotUtf8Place + std::to_string(line) +
                                   texts::kNotUtf8Column + std::to_string(Utf16Length(before.substr(lineStart)) + 1));
  // Cleared so that the same repair is not reported again.
  repair_ = Utf8Repair{};
}

// Setting analysedUri_ lets the next request about this document reuse the check.
void LanguageServer::AnalyseAndPublish(const std::string& uri, const OpenDocument& document) {
  analysis_.Analyse(document.text, document.version);
  analysedUri_ = uri;
  // Without a syntax description every word would be an error: say nothing.
  output_(FrameMessage(PublishDiagnosticsBody(uri, analysis_, syntaxFile_.loaded())));
}

// Opening a URI that is already open replaces its text and version; a missing version becomes 0.
Json LanguageServer::DidOpen(Json& params) {
  const Json& item = Member(params, "textDocument");
  const Json& uri = Member(item, "uri");
  const Json& text = Member(item, "text");
  const Json& version = Member(item, "version");
  if (!uri.is_string() || !text.is_string()) {
    throw RequestError{kInvalidParams,
                       std::string(texts::kInvalidParams) + "textDocument.uri or text missing"};
  }
  // Refreshed before the document is stored, so a reload reanalyses only the documents already
  // open, and this one is analysed below.
  RefreshSyntax();
  // The text is taken, not copied, out of the message.
  OpenDocument& opened = documents_[uri.get<std::string>()];
  // The message's string is moved out, which is why params is not const; the `text` reference is
  // not read after this line.
  opened.text = std::move(params["textDocument"]["text"].get_ref<std::string&>());
  opened.version = version.is_number_integer() ? version.get<int>() : 0;
  KeepTight(opened.text);
  WarnIfMended(uri.get<std::string>(), opened.text);
  AnalyseAndPublish(uri.get<std::string>(), opened);
  return Json();
}

// Changes apply in order, each range read against the text left by the earlier ones.
Json LanguageServer::DidChange(Json& params) {
  std::string uri;
  OpenDocument& document = DocumentOf(params, &uri);
  const Json& changes = Member(params, "contentChanges");
  if (!changes.is_array() || changes.empty()) {
    throw RequestError{kInvalidParams, std::string(texts::kInvalidParams) + "contentChanges missing"};
  }
  // Every change is read before any is applied: a bad one changes nothing.
  std::vector<TextRange> ranges;
  for (const Json& change : changes) {
    TextRange range;
    const Json& at = Member(change, "range");
    if (!Member(change, "text").is_string() ||
        (!at.is_null() && (!ReadPosition(Member(at, "start"), range.start) ||
                           !ReadPosition(Member(at, "end"), range.end)))) {
      throw RequestError{kInvalidParams, std::string(texts::kInvalidParams) + "a content change is not text"};
    }
    // A start line of -1 marks a change without a range, which replaces the whole text.
    ranges.push_back(at.is_null() ? TextRange{{-1, -1}, {}} : range);
  }
  const Json& version = Member(Member(params, "textDocument"), "version");
  RefreshSyntax();
  // The edits go to a copy, so a change that throws part way leaves the stored text as it was.
  std::string text = document.text;
  for (size_t i = 0; i < ranges.size(); ++i) {
    // Moved out of the message, like the text in DidOpen.
    std::string& newText = params["contentChanges"][i]["text"].get_ref<std::string&>();
    if (ranges[i].start.line < 0) {
      text = std::move(newText);
    } else if (!ApplyEdit(text, ranges[i], newText)) {
      throw RequestError{kInvalidParams, std::string(texts::kInvalidParams) + "a change's range ends before it starts"};
    }
  }
  document.text = std::move(text);
  // Without a version number in the message, the version is one more than the last.
  document.version = version.is_number_integer() ? version.get<int>() : document.version + 1;
  KeepTight(document.text);
  WarnIfMended(uri, document.text);
  AnalyseAndPublish(uri, document);
  return Json();
}

// When the closed document is the one analysed, its check is dropped; an empty diagnostics list
// then clears whatever the client still shows for it.
Json LanguageServer::DidClose(Json& params) {
  std::string uri;
  DocumentOf(params, &uri);
  if (uri == analysedUri_) {
    analysedUri_.clear();
    analysis_.Analyse(std::string_view(), 0);
  }
  documents_.erase(uri);
  Send(Json{{"jsonrpc", "2.0"},
            {"method", "textDocument/publishDiagnostics"},
            {"params", {{"uri", uri}, {"diagnostics", Json::array()}}}});
  return Json();
}

// ---- Requests about a document ----

// Each of these runs only with a syntax description loaded (HandleRequest).

Json LanguageServer::HoverRequest(const Json& params) {
  const ScriptDocument& document = AnalysisOf(params);
  return HoverJson(HoverAt(document, syntax_, PositionOf(params)));
}

Json LanguageServer::CompletionRequest(const Json& params) {
  const ScriptDocument& document = AnalysisOf(params);
  return CompletionJson(CompletionAt(document, syntax_, PositionOf(params)));
}

Json LanguageServer::SignatureHelpRequest(const Json& params) {
  const ScriptDocument& document = AnalysisOf(params);
  return SignatureHelpJson(SignatureAt(document, syntax_, PositionOf(params)));
}

Json LanguageServer::FormattingRequest(const Json& params) {
  const FormattingResult result = FormattingOf(AnalysisOf(params));
  if (result.hasErrors) ShowMessage(kMessageWarning, texts::kNotFormatted);
  return TextEditsJson(result.edits);
}

Json LanguageServer::SemanticTokensRequest(const Json& params) {
  return SemanticTokensJson(SemanticTokensOf(AnalysisOf(params)));
}

// These read the checker's results alone, with or without a description.

Json LanguageServer::DocumentSymbolRequest(const Json& params) {
  return DocumentSymbolsJson(DocumentSymbolsOf(AnalysisOf(params)));
}

// DocumentOf only fetches the URI for the reply; AnalysisOf looks the document up again.
Json LanguageServer::DefinitionRequest(const Json& params) {
  std::string uri;
  DocumentOf(params, &uri);
  return DefinitionJson(uri, LabelAt(AnalysisOf(params), PositionOf(params)));
}

Json LanguageServer::ReferencesRequest(const Json& params) {
  std::string uri;
  DocumentOf(params, &uri);
  // includeDeclaration counts as true unless it is given as the boolean false.
  const Json& include = Member(Member(params, "context"), "includeDeclaration");
  return ReferencesJson(uri, LabelAt(AnalysisOf(params), PositionOf(params)),
                        !include.is_boolean() || include.get<bool>());
}

Json LanguageServer::HighlightRequest(const Json& params) {
  return HighlightsJson(LabelAt(AnalysisOf(params), PositionOf(params)));
}

Json LanguageServer::RenameRequest(const Json& params) {
  std::string uri;
  DocumentOf(params, &uri);
  const Json& newName = Member(params, "newName");
  // The new name is checked before any lookup; a position with no label is refused after it.
  if (!newName.is_string() || !IsValidLabel(newName.get<std::string>())) {
    throw RequestError{kInvalidParams, texts::kBadLabelName};
  }
  const LabelUses uses = LabelAt(AnalysisOf(params), PositionOf(params));
  if (uses.occurrences.empty()) throw RequestError{kInvalidParams, texts::kNoLabelHere};
  return RenameJson(uri, uses, newName.get<std::string>());
}

Json LanguageServer::CodeActionRequest(const Json& params) {
  std::string uri;
  DocumentOf(params, &uri);
  TextRange range;
  const Json& at = Member(params, "range");
  // Both ends of the range are required; there is no default range.
  if (!ReadPosition(Member(at, "start"), range.start) || !ReadPosition(Member(at, "end"), range.end)) {
    throw RequestError{kInvalidParams, std::string(texts::kInvalidParams) + "range missing"};
  }
  return CodeActionsJson(uri, CodeActionsIn(AnalysisOf(params), syntax_, range));
}

Json LanguageServer::FoldingRangeRequest(const Json& params) {
  return FoldingRangesJson(FoldingRanges(AnalysisOf(params)));
}

// ---- Output ----

void LanguageServer::Send(const Json& message) { output_(FrameMessage(JsonText(message))); }

// The result is moved into the reply rather than copied.
void LanguageServer::SendResult(const Json& id, Json result) {
  Json reply = Json::object();
  reply["id"] = id;
  reply["jsonrpc"] = "2.0";
  reply["result"] = std::move(result);
  Send(reply);
}

void LanguageServer::SendError(const Json& id, int code, const std::string& message) {
  Send(Json{{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}});
}

// Sent as a notification, with no id, so the client expects no reply.
void LanguageServer::ShowMessage(int type, const std::string& text) {
  Send(Json{
      {"jsonrpc", "2.0"}, {"method", "window/showMessage"}, {"params", {{"type", type}, {"message", text}}}});
}

}  // namespace lsp
