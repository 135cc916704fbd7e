#include "lsp/Diagnostics.h"

#include <algorithm>

#include "lsp/LspTexts.h"
#include "lsp/ProtocolJson.h"

namespace lsp {

namespace {

constexpr int kSeverityError = 1;
constexpr int kSeverityWarning = 2;

// A string as the JSON library writes it (escaped; bytes that are not
// UTF-8 replaced). Printable ASCII without quote or backslash, the usual
// message, it writes unchanged.
void AppendString(std::string& out, const std::string& text) {
  const bool plain = std::all_of(text.begin(), text.end(),
                                 [](char c) { return c >= 0x20 && c < 0x7F && c != '"' && c != '\\'; });
  if (!plain) {
    out += JsonText(Json(text));
    return;
  }
  out += '"';
  out += text;
  out += '"';
}

// {"character":C,"line":L}
void AppendPosition(std::string& out, Position position) {
  out += "{\"character\":";
  out += std::to_string(position.character);
  out += ",\"line\":";
  out += std::to_string(position.line);
  out += '}';
}

// {"message":...,"range":{"end":...,"start":...},"severity":S,"source":"vesk"}
// over the tokens of `record`, with its message unless `message` is given.
void AppendDiagnostic(std::string& out, const ScriptDocument& document, const script::StatementRecord& record,
                      const std::string* message = nullptr, int severity = kSeverityError) {
  const script::TokenList tokens = document.checker().tokens();
  const int end = static_cast<int>(document.checkedText().size());
  int begin = end;
  int finish = end;
  if (record.firstToken >= 0) {
    const script::Token first = tokens[static_cast<size_t>(record.firstToken)];
    begin = first.sourceOffset;
    finish = begin;
    if (record.lastToken >= record.firstToken) {
      const script::Token last = tokens[static_cast<size_t>(record.lastToken)];
      // A line break ends the range at the end of its line, not on the next.
      finish = last.sourceOffset + (script::IsLineBreak(last) ? 0 : last.length);
    }
  }
  out += "{\"message\":";
  AppendString(out, message ? *message : record.message);
  out += ",\"range\":{\"end\":";
  AppendPosition(out, document.positions().PositionOf(finish));
  out += ",\"start\":";
  AppendPosition(out, document.positions().PositionOf(begin));
  out += "},\"severity\":";
  out += std::to_string(severity);
  out += ",\"source\":";
  static const std::string kSource = texts::kDiagnosticSource;
  AppendString(out, kSource);
  out += '}';
}

}  // namespace

std::string PublishDiagnosticsBody(const std::string& uri, const ScriptDocument& document, bool checked) {
  std::string out =
      R"({"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"diagnostics":[)";
  if (checked) {
    const script::ScriptChecker& checker = document.checker();
    const script::ErrorStatementList errors = checker.errorStatements();
    const size_t shown = std::min(errors.size(), kMaxDiagnostics);
    for (size_t i = 0; i < shown; ++i) {
      if (i > 0) out += ',';
      AppendDiagnostic(out, document, checker.statements()[static_cast<size_t>(errors[i])]);
    }
    if (shown < errors.size()) {
      // One more, over the first statement left out, says how many were.
      const std::string message = std::to_string(errors.size() - shown) + texts::kMoreErrors;
      out += ',';
      AppendDiagnostic(out, document, checker.statements()[static_cast<size_t>(errors[shown])], &message,
                       kSeverityWarning);
    }
  }
  out += "],\"uri\":";
  AppendString(out, uri);
  out += ",\"version\":";
  out += std::to_string(document.version());
  out += "}}";
  return out;
}

}  // namespace lsp
