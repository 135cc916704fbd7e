// textDocument/signatureHelp: the arguments of the word being typed.
#include "lsp/SignatureHelp.h"

#include <sstream>

#include "archive/SyntaxVocabulary.h"
#include "lsp/ArgumentsExpected.h"

namespace lsp {

std::optional<Signature> SignatureAt(const ScriptDocument& document, const archive::SyntaxDescription& syntax,
                                     Position position) {
  const CursorContext context = ContextAt(document, syntax, position);
  // No signature when the line cannot be followed to the cursor, or when no argument is pending
  // there.
  if (!context.followable || context.pending.empty()) return std::nullopt;
  const Expected& next = context.pending.front();
  if (next.letter == '*') return std::nullopt;
  const archive::SyntaxEntry& word = *next.owner;

  Signature signature;
  // A word inside a namespace is labelled with the namespace name first, then a space and the
  // word.
  signature.label = next.space ? next.space->name + " " + word.name : word.name;
  std::istringstream names(word.argumentNames);
  for (char letter : next.letters) {
    std::string name;
    // Argument names are whitespace-separated words taken in order. A '-' letter takes no name,
    // and once names run out the parameter shows only its type word.
    if (letter != '-') names >> name;
    std::string parameter = name.empty() ? std::string(archive::ArgumentTypeWord(letter))
                                         : name + ":" + archive::ArgumentTypeWord(letter);
    signature.label += " " + parameter;
    signature.parameters.push_back(std::move(parameter));
  }
  signature.documentation = word.help;
  // The pending argument's index selects which parameter the client highlights.
  signature.activeParameter = next.index;
  return signature;
}

}  // namespace lsp
