// libFuzzer target: VESK script text through the lexer, the statement
// checker and the colouring, against the sample game's syntax description.
// The input is a script file as veskcheck reads it. Checks what the tools
// promise: the plain layout holds every token at the position the colouring
// gives it, the lookup cache changes no result, and every finding that
// veskcheck shows (compiler style, JSON, SARIF) lies within the text and its
// caret stands under its token.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "archive/SyntaxDescription.h"
#include "fuzz/FuzzScratch.h"
#include "script/CheckReport.h"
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
  const std::vector<script::CheckFinding> findings = script::FindingsOf(source, checker);
  for (const script::CheckFinding& finding : findings) {
    for (const script::SourcePlace& place : {finding.at, finding.openedAt}) {
      const std::string_view line = script::LineAt(source, place.offset);
      if (place.offset < 0 || static_cast<size_t>(place.offset) > source.checkedText().size() ||
          place.column < 1 || static_cast<size_t>(place.column) > line.size() + 1 || place.length < 0 ||
          static_cast<size_t>(place.column - 1 + place.length) > line.size())
        std::abort();  // a place outside its line
      const std::string marker = script::MarkerLine(line, place.column, place.length);
      if (marker.find('^') == std::string::npos) std::abort();
    }
  }
  std::ostringstream shown;
  script::WriteFindings(shown, "fuzz.vesk", source, findings, true);
  const std::vector<script::FileFindings> files = {{"fuzz.vesk", findings}};
  script::WriteFindingsJson(shown, files);
  script::WriteFindingsSarif(shown, files);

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
      uncached.ErrorStatementsCopy() != checker.ErrorStatementsCopy())
    std::abort();
  return 0;
}
