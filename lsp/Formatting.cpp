// textDocument/formatting: the layout of `veskcheck --format`.
#include "lsp/Formatting.h"

#include "script/PlainLayout.h"

namespace lsp {

// Any statement the checker marks as an error stops formatting: no edit is returned, and hasErrors
// tells the caller to warn.
FormattingResult FormattingOf(const ScriptDocument& document) {
  FormattingResult result;
  const script::ScriptChecker& checker = document.checker();
  if (!checker.errorStatements().empty()) {
    result.hasErrors = true;
    return result;
  }
  const std::string_view original = document.text();
  const size_t firstLf = original.find('\n');
  // Only the first line decides the line end: "a\r\nb\n" has its LF at 2 after '\r', so every line
  // gets CR LF.
  const bool crlf = firstLf != std::string_view::npos && firstLf > 0 && original[firstLf - 1] == '\r';
  std::string text = script::FormatPlainText(checker, crlf ? "\r\n" : "\n");
  // Text that is already laid out yields no edit at all.
  if (text != original) result.edits.push_back({{Position{}, document.positions().End()}, std::move(text)});
  return result;
}

}  // namespace lsp
