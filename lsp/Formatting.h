#pragma once

#include <vector>

#include "lsp/ScriptDocument.h"
#include "lsp/TextRange.h"

namespace lsp {

// The answer to a formatting request.
struct FormattingResult {
  bool hasErrors = false;       // the last check found an error: the text is left alone
  std::vector<TextEdit> edits;  // the whole text replaced; none when already laid out so
  friend bool operator==(const FormattingResult&, const FormattingResult&) = default;
};

// The text laid out as `veskcheck --format` lays it out (FormatPlainText),
// with the text's own line end (LF unless its first line ends in CR LF), as
// one edit over the whole document.
FormattingResult FormattingOf(const ScriptDocument& document);

}  // namespace lsp
