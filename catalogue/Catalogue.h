#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "exception/BasicException.h"

namespace catalogue {

// What a catalogue knows of one tag.
struct TagInfo {
  int32_t firstId = 0;      // id of the tag's first string
  int32_t count = -1;       // number of strings; -1 only while its file is being read
  bool isOverride = false;  // declared with OVERRIDE, or merged from such a tag
};

// A set of named string tables ("tags"), each an ordered run of strings.
// Strings get consecutive ids in the order they are stored, starting at 0;
// a tag's strings are the ids firstId ... firstId + count - 1.
//
// Catalogue files are read with AddDirectory. Their text is a sequence of
// declarations, each followed by the strings of its tag:
//   TAG [OVERRIDE] "name"          any number of strings follow
//   ARRAY [OVERRIDE] "name" count  exactly count strings follow
// A declaration without OVERRIDE of a tag that exists already is an error;
// one with OVERRIDE points the tag at the strings that follow.
//
// Every failure throws Catalogue::Err; what was stored before it stays.
//
// Thread safety: const lookups may run on several threads at once;
// AddDirectory and the other changes need the only access.
class Catalogue {
 public:
  // A catalogue error. Its message is "Catalogue Error: " followed by a
  // printf-style format (one of the CLE formats) filled with `args`, which
  // must be ints and C strings matching the format. Messages of any length
  // are built whole.
  class Err : public exception::BasicException {
   public:
    template <typename... Args>
    explicit Err(const char* format, Args... args) : BasicException(Compose(format, args...)) {
      static_assert(((std::is_integral_v<Args> || std::is_same_v<Args, const char*>)&&...),
                    "catalogue error arguments are integers and C strings");
    }

   private:
    static std::string Compose(const char* format, ...);
  };

  // An empty catalogue: no tags, no strings, next string id 0.
  Catalogue() = default;

  // Reads every catalogue file of `directory` in the version chosen for
  // `languageId` (see ListCatalogueFiles), in byte order of their paths.
  // Strings continue the id sequence; tags of all files share one name
  // space. Throws CLE0002 (with `directory` as given) when the directory
  // cannot be listed or no name in it matches "*.catalogue"; CLE0003 when a file cannot
  // be opened; CLE0004 to CLE0011 and CLE0014 for a malformed file, naming
  // its path and the line (counted from 0) where the fault was found.
  void AddDirectory(const std::string& directory, const std::string& languageId);

  // The text of item `index` of `tag`, up to its first NUL character.
  // Throws CLE0016 for a missing tag, CLE0013 for a tag whose count is
  // unknown, CLE0012 for an index outside 0 ... count - 1 and CLE0017 when
  // the string is missing.
  std::string GetString(const std::string& tag, int32_t index) const;

  // The number of strings of `tag`. Throws CLE0015 for a missing tag.
  int32_t GetArrayCount(const std::string& tag) const;

  // The id of the first string of `tag`. Throws CLE0016 for a missing tag.
  int32_t GetFirstId(const std::string& tag) const;

  // The text of string `id`, up to its first NUL character. Throws CLE0017
  // when there is no such string.
  std::string GetStringById(int32_t id) const;

  // Checks that every tag this catalogue shares with `other`, where neither
  // side is an override, has the same strings over the length of the
  // shorter of the two. Throws CLE0019 with the tag and item of the first
  // difference (tags in name order).
  void CheckConsistency(const Catalogue& other) const;

  // Checks this catalogue and `other` against each other both ways, then
  // takes over each tag of `other` (in name order) that is longer than this
  // catalogue's tag of the same name (a missing tag counts as -1) unless
  // this one is an override, or that is an override itself. A tag taken
  // over loses its old strings and gets copies of other's strings under new
  // ids. Merging a catalogue into itself changes nothing.
  void Merge(const Catalogue& other);
  // The same, moving the texts out of `other` instead of copying them;
  // `other` is left empty.
  void Merge(Catalogue&& other);

  // Every tag, ordered by the bytes of its name (a prefix comes first).
  // Valid until the catalogue is next changed.
  const std::map<std::string, TagInfo>& Tags() const { return tags_; }

 private:
  using TagMap = std::map<std::string, TagInfo>;

  // Reads one catalogue file.
  void ReadFile(const std::string& path);
  // True when string `id` exists.
  bool HasString(int64_t id) const;
  // Stores `text` under the next string id and advances it.
  void AppendString(std::string text);
  // Sets the count of the tag whose file part has ended; throws `format`
  // (CLE0010 or CLE0011) when it differs from a declared count.
  void CloseTag(TagMap::iterator tag, const char* format, const std::string& path, int32_t line);
  // The tag named `name`; throws `missingFormat` when there is none.
  const TagInfo& FindTag(const std::string& name, const char* missingFormat) const;
  // The whole stored text of string `id`, NUL characters included; throws
  // CLE0017 when there is none.
  const std::string& StoredString(int64_t id) const;
  // Merge's work. Texts taken over are moved out of `donor` when it is not
  // null (it is then `other`), else copied from `other`.
  void MergeFrom(const Catalogue& other, Catalogue* donor);

  int32_t nextId_ = 0;
  // The strings by id; an id whose string was removed holds nothing. Ids
  // are handed out in order, so the size is nextId_.
  std::deque<std::optional<std::string>> strings_;
  TagMap tags_;
};

}  // namespace catalogue
