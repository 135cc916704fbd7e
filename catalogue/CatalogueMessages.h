#pragma once

// Every text that catalogue-check and the catalogue reader show to a user,
// each in one place. The CLE formats are printf formats; a catalogue error's
// message is kCatalogueErrorPrefix followed by the formatted text.

#include <cstddef>

namespace catalogue {

inline constexpr char kCatalogueErrorPrefix[] = "Catalogue Error: ";

inline constexpr char kCle0002[] = "CLE0002: Error reading directory \"%s\"";
inline constexpr char kCle0003[] = "CLE0003: Couldn't open \"%s\"";
// A catalogue file refused unread for its size ("larger than 64 MiB").
inline constexpr char kCatalogueTooLarge[] = "File \"%s\" is %s";
// The size past which a catalogue file is refused: far above any real one.
inline constexpr std::size_t kMaxCatalogueFileSize = 64u << 20;
inline constexpr char kCle0004[] = "CLE0004: String ID clash (id %d in \"%s\", line %d)";
inline constexpr char kCle0005[] = "CLE0005: Expecting string or OVERRIDE (in \"%s\", line %d)";
inline constexpr char kCle0006[] = "CLE0006: Tag identifier clash (tag %s in \"%s\", line %d)";
inline constexpr char kCle0007[] = "CLE0007: Expecting number (in \"%s\", line %d)";
inline constexpr char kCle0008[] = "CLE0008: Syntax error (\"%s\", line %d)";
inline constexpr char kCle0009[] = "CLE0009: Error parsing file (\"%s\", line %d)";
inline constexpr char kCle0010[] =
    "CLE0010: Number of strings doesn't match array count (tag %s in \"%s\", line %d)";
inline constexpr char kCle0011[] =
    "CLE0011: Number of strings doesn't match array count (tag %s in \"%s\", line %d)";
inline constexpr char kCle0012[] = "CLE0012: Index %d out of range 0 to %d for tag %s";
inline constexpr char kCle0013[] = "CLE0013: Internal catalogue error, unexpected -1";
inline constexpr char kCle0014[] = "CLE0014: Unexpected number (\"%s\", line %d)";
inline constexpr char kCle0015[] = "CLE0015: Couldn't find Tag \"%s\"";
inline constexpr char kCle0016[] = "CLE0016: Couldn't find Tag \"%s\"";
// The id is passed as a long long: an id worked out from a tag's first id and
// an index may lie past the 32-bit range, and is shown as it is.
inline constexpr char kCle0017[] = "CLE0017: Couldn't find string <%lld>";
inline constexpr char kCle0019[] =
    "CLE0019: Two tags with the same name \"%s\" but different contents at item %d";

// catalogue-check's usage line, written when no directory is given.
inline constexpr char kCatalogueCheckUsage[] =
    "Specify language id and directories (starting with main, then auxiliary) as the command "
    "line options";

// The file pattern a catalogue directory is listed with.
inline constexpr char kCatalogueFilePattern[] = "*.catalogue";

}  // namespace catalogue
