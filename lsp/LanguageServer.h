#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "archive/SyntaxDescription.h"
#include "lsp/MessageJson.h"
#include "lsp/MessageReader.h"
#include "lsp/ProtocolJson.h"
#include "lsp/ScriptDocument.h"
#include "lsp/SyntaxFile.h"

namespace lsp {

// The VESK language server: reads the client's framed JSON-RPC messages,
// keeps the open documents and answers with framed messages.
//
// Nothing here does input or output: bytes come in through Receive, every
// outgoing frame (replies and notifications, in order) goes to `output`
// before Receive returns. No message ends the server except "exit";
// bad input gets the protocol's error reply.
class LanguageServer {
 public:
  // Takes each outgoing frame (header and body).
  using Output = std::function<void(const std::string& frame)>;

  // JSON-RPC and protocol error codes.
  static constexpr int kParseError = -32700;
  static constexpr int kInvalidRequest = -32600;
  static constexpr int kMethodNotFound = -32601;
  static constexpr int kInvalidParams = -32602;
  static constexpr int kInternalError = -32603;
  static constexpr int kServerNotInitialized = -32002;

  // `syntaxPath` is the --syntax file, or empty when none was given (the
  // client's initializationOptions.syntaxFile, else the attached game's,
  // is then used). The syntax file is read at initialize.
  LanguageServer(std::string syntaxPath, Output output);
  LanguageServer(const LanguageServer&) = delete;
  LanguageServer& operator=(const LanguageServer&) = delete;
  ~LanguageServer();

  // Feeds bytes from the client and handles every message they complete.
  void Receive(std::string_view bytes);

  // Handles one message body.
  void Handle(std::string_view body);

  // True once "exit" has been received; nothing is handled after it.
  bool exited() const { return exited_; }
  // The process's exit status: 0 when "shutdown" came before "exit", else 1.
  int exitStatus() const { return shutdownReceived_ && exited_ ? 0 : 1; }

 private:
  struct RequestError {
    int code;
    std::string message;
  };
  using Handler = Json (LanguageServer::*)(const Json& params);
  // A notification's handler may take strings out of its params.
  using NotificationHandler = Json (LanguageServer::*)(Json& params);

  void HandleRequest(const Json& id, const std::string& method, const Json& params);
  void HandleNotification(const std::string& method, Json& params);

  // Requests.
  Json Initialize(const Json& params);
  Json Shutdown(const Json& params);
  Json HoverRequest(const Json& params);
  Json CompletionRequest(const Json& params);
  Json SignatureHelpRequest(const Json& params);
  Json CodeActionRequest(const Json& params);
  Json FormattingRequest(const Json& params);
  Json SemanticTokensRequest(const Json& params);
  Json DocumentSymbolRequest(const Json& params);
  Json DefinitionRequest(const Json& params);
  Json ReferencesRequest(const Json& params);
  Json HighlightRequest(const Json& params);
  Json RenameRequest(const Json& params);
  Json FoldingRangeRequest(const Json& params);
  // Notifications.
  Json DidOpen(Json& params);
  Json DidChange(Json& params);
  Json DidClose(Json& params);

  // A document as the client last sent it. Its text is all it keeps: the
  // checker's results live in analysis_, for one document at a time.
  struct OpenDocument {
    std::string text;
    int version = 0;
  };

  // The open document that params.textDocument.uri names; throws
  // RequestError when there is none.
  OpenDocument& DocumentOf(const Json& params, std::string* uri = nullptr);
  // The analysis of that document, checked again when analysis_ holds
  // another one.
  const ScriptDocument& AnalysisOf(const Json& params);
  // Checks the open document `uri` into analysis_ and publishes its diagnostics.
  void AnalyseAndPublish(const std::string& uri, const OpenDocument& document);
  Position PositionOf(const Json& params);
  // Reads the syntax file again when it changed; on a change every open
  // document is checked again and its diagnostics published.
  void RefreshSyntax();
  void LoadSyntax(const Json& initializationOptions);
  // Warns when the text the current message brought had bytes mended.
  void WarnIfMended(const std::string& uri, const std::string& text);

  void Send(const Json& message);
  // Moves `result` into the reply: a large one is not copied.
  void SendResult(const Json& id, Json result);
  void SendError(const Json& id, int code, const std::string& message);
  void ShowMessage(int type, const std::string& text);

  std::string syntaxPath_;  // from the command line; empty when not given
  Output output_;
  MessageReader reader_;
  Utf8Repair repair_;  // what the current message's parse mended
  archive::SyntaxDescription syntax_;
  SyntaxFile syntaxFile_;
  std::map<std::string, OpenDocument, std::less<>> documents_;  // by URI
  ScriptDocument analysis_;
  std::string analysedUri_;  // whose text analysis_ holds; empty when none
  bool initialized_ = false;
  bool shutdownReceived_ = false;
  bool exited_ = false;
};

}  // namespace lsp
