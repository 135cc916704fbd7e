#pragma once

#include <memory>
#include <string>

#include "archive/SyntaxDescription.h"
#include "lsp/TextPositions.h"
#include "script/ScriptChecker.h"
#include "script/SourceText.h"

namespace lsp {

// One open script: the client's text, its checked form, the positions of
// its lines and the checker's results for it. Each document has its own
// checker, so that hover, completion and the others read the results of
// the last change without checking again.
//
// The syntax description must outlive the document. The object is neither
// copied nor moved (the positions view the checked text in place).
class ScriptDocument {
 public:
  ScriptDocument(const archive::SyntaxDescription& syntax, std::string text, int version);
  ScriptDocument(const ScriptDocument&) = delete;
  ScriptDocument& operator=(const ScriptDocument&) = delete;

  // Takes the client's new full text and checks it.
  void Replace(std::string text, int version);
  // Checks the text again, for a syntax description that changed.
  void Analyse();

  int version() const { return version_; }
  // The text as the client sent it.
  const std::string& text() const { return text_; }
  // The text as the checker reads it (lone LFs preceded by a CR).
  const std::string& checkedText() const { return source_.checkedText(); }
  const TextPositions& positions() const { return positions_; }
  // The results of the last check; token offsets are into checkedText().
  const script::ScriptChecker& checker() const { return *checker_; }

  // The index of the token whose bytes hold checked-text offset `offset`;
  // -1 when the offset falls between tokens.
  int TokenAt(int offset) const;

 private:
  std::string text_;
  script::SourceText source_;
  TextPositions positions_;
  std::unique_ptr<script::ScriptChecker> checker_;
  int version_ = 0;
};

}  // namespace lsp
