#include "lsp/Diagnostics.h"

#include <algorithm>

#include "lsp/LspTexts.h"
#include "lsp/ProtocolJson.h"

namespace lsp {

namespace {

constexpr int kSeverityError = 1;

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

// {"message":...,"range":{"end":...,"start":...},"severity":1,"source":"vesk"}
void AppendDiagnostic(std::string& out, const ScriptDocument& document,
                      const script::StatementRecord& record) {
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
  AppendString(out, record.message);
  out += ",\"range\":{\"end\":";
  AppendPosition(out, document.positions().PositionOf(finish));
  out += ",\"start\":";
  AppendPosition(out, document.positions().PositionOf(begin));
  out += "},\"severity\":";
  out += std::to_string(kSeverityError);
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
    bool first = true;
    for (int index : checker.errorStatements()) {
      if (!first) out += ',';
      first = false;
      AppendDiagnostic(out, document, checker.statements()[static_cast<size_t>(index)]);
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
