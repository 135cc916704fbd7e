/*
 * Works out what Tab inserts at the console prompt. CompleteWord takes the last blank-separated
 * word before the cursor and collects the listed words that start with it, ignoring ASCII case. It
 * answers with the rest of a single match plus a blank, the part all matches share, or the matches
 * themselves. SyntaxWords builds that list from a loaded syntax description.
 */
#include "console/WordCompletion.h"

#include <algorithm>
#include <cctype>

#include "archive/SyntaxDescription.h"

namespace console {

namespace {

// The cast to unsigned char keeps bytes above 127 within what std::tolower accepts.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool StartsWithIgnoringCase(std::string_view word, std::string_view prefix) {
  if (word.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (Lower(word[i]) != Lower(prefix[i])) return false;
  }
  return true;
}

// A backslash escapes only inside a string, so for the text say "a\"b the escaped quote is skipped
// and the result is true.
bool InsideString(std::string_view text) {
  bool inside = false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (inside && text[i] == '\\') {
      ++i;  // an escaped character, a quote among them
    } else if (text[i] == '"') {
      inside = !inside;
    }
  }
  return inside;
}

}  // namespace

Completion CompleteWord(std::string_view beforeCursor, const std::vector<std::string>& words) {
  Completion tab{"\t", {}};
  if (InsideString(beforeCursor)) return tab;
  const size_t start = beforeCursor.find_last_of(" \t");
  // With no blank or tab the whole text is the word; a trailing blank leaves an empty word, which
  // gets a tab below.
  const std::string_view typed = beforeCursor.substr(start == std::string_view::npos ? 0 : start + 1);
  if (typed.empty()) return tab;

  std::vector<std::string> matches;
  for (const std::string& word : words) {
    if (StartsWithIgnoringCase(word, typed)) matches.push_back(word);
  }
  if (matches.empty()) return tab;
  // The rest is cut from the word as the list writes it, so typed "GE" against "getv" inserts "tv
  // ".
  if (matches.size() == 1) return {matches.front().substr(typed.size()) + " ", {}};

  // What every match shares beyond the typed part (compared as matched).
  size_t shared = matches.front().size();
  // Every match already agrees with the typed part, so comparing starts after it; matches "seta"
  // and "setv" for typed "se" narrow shared from 4 to 3, inserting "t".
  for (const std::string& word : matches) {
    size_t i = typed.size();
    while (i < shared && i < word.size() && Lower(word[i]) == Lower(matches.front()[i])) ++i;
    shared = i;
  }
  if (shared > typed.size()) return {matches.front().substr(typed.size(), shared - typed.size()), {}};
  return {"", matches};
}

std::vector<std::string> SyntaxWords(const std::string& path) {
  archive::SyntaxDescription syntax;
  std::vector<std::string> words;
  if (!syntax.Load(path)) return words;
  for (const auto& table : syntax.tables) {
    for (const archive::SyntaxEntry& entry : table) {
      if (!entry.name.empty()) words.push_back(entry.name);
    }
  }
  std::sort(words.begin(), words.end());
  // A name found in several tables would otherwise be listed more than once.
  words.erase(std::unique(words.begin(), words.end()), words.end());
  return words;
}

}  // namespace console
