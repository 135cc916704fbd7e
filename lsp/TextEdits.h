#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "lsp/TextRange.h"

namespace lsp {

// Range edits on a client's own text (incremental sync). Lines end in
// CR LF, a lone CR or a lone LF, as the protocol counts them; characters
// are UTF-16 code units of the UTF-8 bytes.

// The byte offset of `position` in `text`. A character past the end of its
// line gives the line's end; one inside a character that takes two units
// gives that character's start; a line past the last gives the text's end.
size_t OffsetInText(std::string_view text, Position position);

// Puts `newText` in place of `range` of `text`. False, with `text`
// untouched, when the range ends before it starts.
bool ApplyEdit(std::string& text, const TextRange& range, std::string_view newText);

}  // namespace lsp
