#include "catalogue/Catalogue.h"

#include <algorithm>
#include <cassert>
#include <cstdarg>
#include <cstdio>
#include <limits>
#include <memory>

#include "catalogue/CatalogueFileSelection.h"
#include "catalogue/CatalogueMessages.h"
#include "catalogue/CatalogueTokenReader.h"
#include "platform/RegularFile.h"

namespace catalogue {

namespace {

// Reads the file at `path` whole into `text`, turning each CR LF pair into
// a line feed as a text-mode read does. Throws CLE0003 when the file cannot
// be opened or is not a regular file (a FIFO or a device would block or never
// end), and the too-large error past kMaxCatalogueFileSize. A read that
// fails part way keeps what was read and sets `readFailed`.
void LoadTextFile(const std::string& path, std::string& text, bool& readFailed) {
  std::string reason;
  switch (platform::ReadRegularFile(path, kMaxCatalogueFileSize, text, reason)) {
    case platform::FileRead::kRead: readFailed = false; break;
    case platform::FileRead::kReadFailed: readFailed = true; break;
    case platform::FileRead::kCannotOpen: throw Catalogue::Err(kCle0003, path.c_str());
    case platform::FileRead::kTooLarge:
      throw Catalogue::Err(kCatalogueTooLarge, path.c_str(), reason.c_str());
  }
  std::size_t out = 0;
  for (std::size_t in = 0; in < text.size(); ++in) {
    if (text[in] == '\r' && in + 1 < text.size() && text[in + 1] == '\n') continue;
    text[out++] = text[in];
  }
  text.resize(out);
}

// The value of a run of digits; false when it does not fit an int32_t.
bool ParseCount(const std::string& digits, int32_t& value) {
  int64_t result = 0;
  for (const char digit : digits) {
    result = result * 10 + (digit - '0');
    if (result > std::numeric_limits<int32_t>::max()) return false;
  }
  value = static_cast<int32_t>(result);
  return true;
}

// The stored text as the lookups hand it out: up to its first NUL.
std::string UpToNul(const std::string& text) { return text.substr(0, text.find('\0')); }

}  // namespace

std::string Catalogue::Err::Compose(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::va_list measure;
  va_copy(measure, args);
  const int length = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  std::string message = kCatalogueErrorPrefix;
  if (length > 0) {
    const std::size_t prefix = message.size();
    message.resize(prefix + static_cast<std::size_t>(length) + 1);
    std::vsnprintf(message.data() + prefix, static_cast<std::size_t>(length) + 1, format, args);
    message.resize(prefix + static_cast<std::size_t>(length));
  }
  va_end(args);
  return message;
}

void Catalogue::AddDirectory(const std::string& directory, const std::string& languageId) {
  std::vector<std::string> paths;
  if (!ListCatalogueFiles(directory, languageId, kCatalogueFilePattern, paths))
    throw Err(kCle0002, directory.c_str());
  for (const std::string& path : paths) ReadFile(path);
}

void Catalogue::ReadFile(const std::string& path) {
  std::string text;
  bool readFailed = false;
  LoadTextFile(path, text, readFailed);

  CatalogueTokenReader reader(text, readFailed);
  const char* file = path.c_str();
  TagMap::iterator current = tags_.end();
  std::string token;
  for (;;) {
    switch (reader.Next(token)) {
      case CatalogueToken::kEndOfFile:
        if (current != tags_.end()) CloseTag(current, kCle0010, path, reader.Line());
        return;
      case CatalogueToken::kError: throw Err(kCle0009, file, reader.Line());
      case CatalogueToken::kNumber: throw Err(kCle0014, file, reader.Line());
      case CatalogueToken::kString:
        if (HasString(nextId_)) throw Err(kCle0004, nextId_, file, reader.Line());
        AppendString(std::move(token));
        break;
      case CatalogueToken::kWord: {
        if (token != "TAG" && token != "ARRAY") throw Err(kCle0008, file, reader.Line());
        if (current != tags_.end()) CloseTag(current, kCle0011, path, reader.Line());
        current = tags_.end();
        const bool isArray = token == "ARRAY";

        CatalogueToken next = reader.Next(token);
        bool isOverride = false;
        if (next == CatalogueToken::kWord) {
          if (token != "OVERRIDE") throw Err(kCle0005, file, reader.Line());
          isOverride = true;
          next = reader.Next(token);
        }
        if (next != CatalogueToken::kString) throw Err(kCle0005, file, reader.Line());

        TagMap::iterator tag = tags_.find(token);
        if (tag != tags_.end() && !isOverride) throw Err(kCle0006, token.c_str(), file, reader.Line());
        const TagInfo info{nextId_, -1, isOverride};
        if (tag == tags_.end())
          tag = tags_.emplace(std::move(token), info).first;
        else
          tag->second = info;
        current = tag;

        if (isArray) {
          int32_t count = 0;
          if (reader.Next(token) != CatalogueToken::kNumber || !ParseCount(token, count))
            throw Err(kCle0007, file, reader.Line());
          tag->second.count = count;
        }
        break;
      }
    }
  }
}

bool Catalogue::HasString(int64_t id) const {
  return id >= 0 && static_cast<std::size_t>(id) < strings_.size() && strings_[id].has_value();
}

void Catalogue::AppendString(std::string text) {
  assert(strings_.size() == static_cast<std::size_t>(nextId_));
  strings_.push_back(std::move(text));
  ++nextId_;
}

void Catalogue::CloseTag(TagMap::iterator tag, const char* format, const std::string& path, int32_t line) {
  const int32_t stored = nextId_ - tag->second.firstId;
  if (tag->second.count != -1 && tag->second.count != stored)
    throw Err(format, tag->first.c_str(), path.c_str(), line);
  tag->second.count = stored;
}

const TagInfo& Catalogue::FindTag(const std::string& name, const char* missingFormat) const {
  const auto tag = tags_.find(name);
  if (tag == tags_.end()) throw Err(missingFormat, name.c_str());
  return tag->second;
}

const std::string& Catalogue::StoredString(int64_t id) const {
  if (!HasString(id)) throw Err(kCle0017, static_cast<long long>(id));
  return *strings_[id];
}

std::string Catalogue::GetString(const std::string& tag, int32_t index) const {
  const TagInfo& info = FindTag(tag, kCle0016);
  if (info.count == -1) throw Err(kCle0013);
  if (index < 0 || index >= info.count) throw Err(kCle0012, index, info.count - 1, tag.c_str());
  // A tag left with its declared count by a failed read can reach past the
  // last id, so the sum is taken in 64 bits.
  return UpToNul(StoredString(static_cast<int64_t>(info.firstId) + index));
}

int32_t Catalogue::GetArrayCount(const std::string& tag) const { return FindTag(tag, kCle0015).count; }

int32_t Catalogue::GetFirstId(const std::string& tag) const { return FindTag(tag, kCle0016).firstId; }

std::string Catalogue::GetStringById(int32_t id) const { return UpToNul(StoredString(id)); }

void Catalogue::CheckConsistency(const Catalogue& other) const {
  for (const auto& [name, mine] : tags_) {
    if (mine.isOverride) continue;
    const auto found = other.tags_.find(name);
    if (found == other.tags_.end() || found->second.isOverride) continue;
    const TagInfo& theirs = found->second;
    // A count of -1 (a tag whose file was never read to its end) leaves
    // nothing to compare.
    const int32_t common = std::min(mine.count, theirs.count);
    // Whole texts are compared: two strings that differ only after a NUL
    // character are different strings.
    for (int32_t i = 0; i < common; ++i) {
      if (StoredString(mine.firstId + i) != other.StoredString(theirs.firstId + i))
        throw Err(kCle0019, name.c_str(), i);
    }
  }
}

void Catalogue::Merge(const Catalogue& other) { MergeFrom(other, nullptr); }

void Catalogue::Merge(Catalogue&& other) {
  if (&other == this) return;
  MergeFrom(other, &other);
  other = Catalogue();
}

void Catalogue::MergeFrom(const Catalogue& other, Catalogue* donor) {
  if (&other == this) return;
  CheckConsistency(other);
  other.CheckConsistency(*this);

  for (const auto& [name, theirs] : other.tags_) {
    TagMap::iterator mine = tags_.find(name);
    const int32_t myCount = mine == tags_.end() ? -1 : mine->second.count;
    const bool myOverride = mine != tags_.end() && mine->second.isOverride;
    if (!((theirs.count > myCount && !myOverride) || theirs.isOverride)) continue;

    if (mine != tags_.end()) {
      // A tag of a failed read may claim more strings than were stored (an
      // ARRAY keeps its declared count): only stored ones are dropped.
      const std::size_t first = static_cast<std::size_t>(mine->second.firstId);
      const std::size_t end =
          std::min(first + static_cast<std::size_t>(std::max(myCount, 0)), strings_.size());
      for (std::size_t id = first; id < end; ++id) strings_[id].reset();
    } else {
      mine = tags_.emplace(name, TagInfo{}).first;
    }
    const int32_t count = other.GetArrayCount(name);
    mine->second = TagInfo{nextId_, count, theirs.isOverride};
    // The whole stored text is copied, so a string with a NUL character in
    // it keeps everything after the NUL.
    for (int32_t i = 0; i < count; ++i) {
      const int32_t id = theirs.firstId + i;
      if (donor != nullptr && donor->HasString(id)) {
        std::optional<std::string>& text = donor->strings_[static_cast<std::size_t>(id)];
        AppendString(std::move(*text));
        text.reset();  // taken, not to be handed out again as an empty text
      } else {
        AppendString(other.StoredString(id));
      }
    }
  }
}

}  // namespace catalogue
