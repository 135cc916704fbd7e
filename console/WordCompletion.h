#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace console {

// What Tab does at the console's prompt.
struct Completion {
  // Inserted at the cursor: the rest of the only matching word and a blank,
  // or what all matching words share beyond what was typed, or a tab when
  // nothing matches (the tab is then typed as text).
  std::string insert;
  // With several matches and nothing more in common: the matches, to show.
  std::vector<std::string> choices;
};

// Completes the word that ends at the cursor: `beforeCursor` is the line up
// to the cursor, `words` the VESK words of the attached game's syntax
// description (see SyntaxWords), sorted and without repeats. A word is what
// follows the last blank or tab; it is matched without regard to the case of
// ASCII letters and completed as `words` write it. Inside a string (after an
// odd number of double quotes that no backslash escapes), and with no word
// typed or none matching, Tab is a tab.
Completion CompleteWord(std::string_view beforeCursor, const std::vector<std::string>& words);

// Every word of the syntax file at `path` (all tables), sorted and without
// repeats; empty when it cannot be loaded.
std::vector<std::string> SyntaxWords(const std::string& path);

}  // namespace console
