// libFuzzer target: object archives and syntax descriptions. The first byte
// picks the shape of the rest:
//   0  a whole syntax file, loaded as vesk-syntax and veskcheck load it;
//   1  an archive's content before compression (the version first), read as
//      a syntax description; one that reads must write and read back equal;
//   2  the same content read as a run of objects, strings, string lists,
//      counts and float references.
// Every failure must be the archive's exception (or Load's false).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "archive/Classifier.h"
#include "archive/SyntaxDescription.h"
#include "archive/ZoetriansArchive.h"
#include "archive/testing/ArchiveFiles.h"
#include "fuzz/FuzzScratch.h"

namespace {

using archive::Classifier;
using archive::PersistentObject;
using archive::SyntaxDescription;
using archive::ZoetriansArchive;

void LoadSyntaxFile(std::string_view bytes) {
  fuzz::Scratch::Fresh();
  SyntaxDescription description;
  std::string error;
  description.Load(fuzz::Scratch::Write("vesk.syntax", bytes), error);
}

bool SameDescription(const SyntaxDescription& a, const SyntaxDescription& b) {
  return a.tables == b.tables && a.title == b.title && a.categoryNames == b.categoryNames &&
         a.otherNames == b.otherNames;
}

void ReadSyntaxContent(const std::string& file) {
  SyntaxDescription description;
  try {
    std::stringstream stream = archive::testing::ReadStream(file);
    ZoetriansArchive archive(stream, ZoetriansArchive::Mode::kRead, true);
    if (!description.Read(archive)) return;
  } catch (const ZoetriansArchive::Exception&) {
    return;
  }
  const std::string written =
      archive::testing::Write([&](ZoetriansArchive& archive) { description.Write(archive); });
  std::stringstream stream = archive::testing::ReadStream(written);
  ZoetriansArchive archive(stream, ZoetriansArchive::Mode::kRead);
  SyntaxDescription again;
  if (!again.Read(archive) || !SameDescription(description, again)) std::abort();
}

void ReadValues(const std::string& file) {
  try {
    std::stringstream stream = archive::testing::ReadStream(file);
    ZoetriansArchive archive(stream, ZoetriansArchive::Mode::kRead, true);
    std::vector<std::shared_ptr<PersistentObject>> objects;
    std::deque<float> targets;  // addresses stay put as it grows
    for (int step = 0; step < 64; ++step) {
      switch (step % 6) {
        case 0: {
          std::shared_ptr<PersistentObject> object;
          archive.ReadObject(object);
          objects.push_back(object);
          break;
        }
        case 1: {
          std::string text;
          archive.ReadString(text);
          break;
        }
        case 2: {
          std::vector<std::string> list;
          archive.ReadStringList(list);
          break;
        }
        case 3: archive.ReadFloatRefTarget(targets.emplace_back()); break;
        case 4: {
          float* address = nullptr;
          archive.ReadFloatRef(address);
          if (address != nullptr) *address += 1.0f;  // must be one of the targets
          break;
        }
        case 5: archive.ReadCount(4); break;
      }
    }
  } catch (const ZoetriansArchive::Exception&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Classifier keepRegistered;  // links the Classifier class registration in
  (void)keepRegistered;
  if (size == 0) return 0;
  const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 3) {
    case 0: LoadSyntaxFile(rest); break;
    case 1: ReadSyntaxContent(archive::testing::File(rest)); break;
    case 2: ReadValues(archive::testing::File(rest)); break;
  }
  return 0;
}
