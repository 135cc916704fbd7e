// libFuzzer target: VESK script text through the lexer, the statement
// checker and the colouring, against the sample game's syntax description.
// The input is a script file as veskcheck reads it. Checks what the tools
// promise: the plain layout holds every token at the position the colouring
// gives it, and the lookup cache changes no result.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "archive/SyntaxDescription.h"
#include "fuzz/FuzzScratch.h"
#include "script/ScriptChecker.h"
#include "script/SourceText.h"
#include "script/VeskCheck.h"
#include "testsupport/Programs.h"

namespace {

using archive::SyntaxDescription;
using script::ScriptChecker;
using script::SourceText;
using script::Token;

const SyntaxDescription& SampleSyntax() {
  static const SyntaxDescription syntax = [] {
    SyntaxDescription loaded;
    std::string error;
    if (!loaded.Load(testsupport::SampleSyntaxPath(), error)) std::abort();
    return loaded;
  }();
  return syntax;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const SourceText source{std::string(fuzz::Text(data, size))};
  ScriptChecker checker(SampleSyntax());
  checker.AnalyseText(source.checkedText());
  script::ErrorLines("fuzz.vesk", source, checker);

  const std::string plain = script::FormatPlainText(checker, "\r\n");
  for (const Token& token : checker.tokens()) {
    if (token.richTextPosition < 0 || static_cast<size_t>(token.richTextPosition) > plain.size() ||
        plain.compare(static_cast<size_t>(token.richTextPosition), token.text.size(), token.text) != 0)
      std::abort();  // the layout lost a token or put it elsewhere
  }

  ScriptChecker uncached(SampleSyntax());
  uncached.SetLookupCache(false);
  uncached.AnalyseText(source.checkedText());
  if (uncached.GetRichText() != checker.GetRichText() ||
      uncached.errorStatements() != checker.errorStatements())
    std::abort();
  return 0;
}
