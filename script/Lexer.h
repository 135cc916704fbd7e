#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "script/Token.h"

namespace script {

// Cuts VESK source into tokens in one pass and appends them to `tokens`,
// each with its text, offset, initial class and code:
//  - blanks and tabs separate tokens and are dropped;
//  - CR is a LineBreak token with the text "\r\n"; the LF of a CR LF pair
//    belongs to it. A CR without LF is a line break of its own, and a CR
//    at the very end of the text ends the text;
//  - '*' starts a Comment that runs to the line's end;
//  - '[' starts a byte string through the first ']' on the line
//    (ByteString), or to the line's end when there is none (Unclassified);
//  - '"' starts a string through the first later '"' that follows an even
//    number of backslashes (StringLiteral), or to the line's end
//    (Unclassified);
//  - '\'' starts a character literal through the next '\'' or to the
//    line's end (Unclassified);
//  - anything else starts a word that runs to the next blank, tab, CR or
//    the end (Unclassified, with its FourCharCode when four long).
// Only the first character selects the rule. Tokens may be of any length.
// The list's room starts at 10000 tokens and doubles; it is not trimmed,
// so a list that is cleared and filled again reuses its room.
void Tokenize(std::string_view source, std::vector<Token>& tokens);

// The end of the token that starts at `start` (not a blank, before the
// end of `source`) by the rules above, and its initial class. A line
// break ends after its CR, or after the LF of a CR LF pair.
size_t TokenEnd(std::string_view source, size_t start, int& tokenClass);

// The first offset at or after `from` that is not a blank or tab.
size_t SkipBlanks(std::string_view source, size_t from);

// True when a token starting with `first` is a word (and so has a code).
bool IsWordStart(char first);

}  // namespace script
