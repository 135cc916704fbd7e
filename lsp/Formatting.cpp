// textDocument/formatting: the layout of `veskcheck --format`.
#include "lsp/DocumentRequests.h"
#include "script/VeskCheck.h"

namespace lsp {

bool FormattedText(const ScriptDocument& document, std::string& text) {
  const script::ScriptChecker& checker = document.checker();
  if (!checker.errorStatements().empty()) return false;
  const std::string_view original = document.text();
  const size_t firstLf = original.find('\n');
  const bool crlf = firstLf != std::string_view::npos && firstLf > 0 && original[firstLf - 1] == '\r';
  text = script::FormatPlainText(checker, crlf ? "\r\n" : "\n");
  return true;
}

}  // namespace lsp
