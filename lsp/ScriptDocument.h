#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "archive/SyntaxDescription.h"
#include "lsp/TextPositions.h"
#include "script/ScriptChecker.h"
#include "script/SourceText.h"

namespace lsp {

// The analysis of one open script: its checked form, the positions of its
// lines and the checker's results for it, which hover, completion and the
// others read without checking again.
//
// The server keeps one analysis and points it at whichever document a
// request is about, so an open document costs only its text: the results
// (several times the text) exist for one document at a time.
//
// The syntax description and the client's text given to Analyse must
// outlive the analysis (or the next Analyse). The object is neither copied
// nor moved (the positions view the checked text in place).
class ScriptDocument {
 public:
  explicit ScriptDocument(const archive::SyntaxDescription& syntax);
  ScriptDocument(const ScriptDocument&) = delete;
  ScriptDocument& operator=(const ScriptDocument&) = delete;

  // Checks `text` (the client's full text) of version `version`.
  void Analyse(std::string_view text, int version);
  // Checks the same text again, for a syntax description that changed.
  void Analyse();

  int version() const { return version_; }
  // The text as the client sent it.
  std::string_view text() const { return text_; }
  // The text as the checker reads it (lone LFs preceded by a CR).
  const std::string& checkedText() const { return source_.checkedText(); }
  const TextPositions& positions() const { return positions_; }
  // The results of the last check; token offsets are into checkedText().
  const script::ScriptChecker& checker() const { return *checker_; }

  // The index of the token whose bytes hold checked-text offset `offset`;
  // -1 when the offset falls between tokens.
  int TokenAt(int offset) const;

 private:
  std::string_view text_;
  script::SourceText source_;
  TextPositions positions_;
  std::unique_ptr<script::ScriptChecker> checker_;
  int version_ = 0;
};

}  // namespace lsp
