/*
 * Tests the archive by writing with helpers from archive/testing and comparing the result byte for
 * byte, or by reading back what was written or built by hand. Reading tests build streams over a
 * file's bytes, run a sequence of reads that mirrors the writes, and check either the values or
 * the exact exception text. Error cases are checked with ErrorOf, which also catches failures
 * thrown by the constructor. One test passes the compressed body to outside tools to confirm that
 * it is an ordinary zlib stream. Object tests register a class by name so that ReadObject can
 * create it.
 */
#include "archive/ZoetriansArchive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "archive/ArchiveFormat.h"
#include "archive/PersistentObject.h"
#include "archive/testing/ArchiveFiles.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/Programs.h"

namespace archive {

namespace {

using testing::Header;
using testing::Int32;
using testing::Plain;
using testing::ReadStream;
using testing::Write;
using Mode = ZoetriansArchive::Mode;

// Runs `read` on an archive over `file` and returns the exception text, or
// "" when nothing was thrown.
std::string ErrorOf(const std::string& file, const std::function<void(ZoetriansArchive&)>& read,
                    bool ignoreVersion = false) {
  // The constructor sits inside the try, so header and version errors are caught and returned like
  // read errors.
  auto stream = ReadStream(file);
  try {
    ZoetriansArchive archive(stream, Mode::kRead, ignoreVersion);
    read(archive);
  } catch (const ZoetriansArchive::Exception& e) {
    return e.what();
  }
  return "";
}

// Counts overlapping matches, because the search resumes one byte past each match rather than
// after it.
size_t CountOf(const std::string& haystack, const std::string& needle) {
  size_t count = 0;
  for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1))
    ++count;
  return count;
}

TEST(ZoetriansArchiveTest, WritesHeaderThenVersionTwelveAndReadsEmptyArchive) {
  const std::string file = Write([](ZoetriansArchive&) {});
  ASSERT_GE(file.size(), 79u);
  EXPECT_EQ(file.substr(0, 79), Header());
  // An archive with no values holds only the four version bytes after the header.
  EXPECT_EQ(Plain(file), Int32(12));

  auto stream = ReadStream(file);
  ZoetriansArchive archive(stream, Mode::kRead);
  EXPECT_EQ(archive.GetVersion(), 12);
  std::int32_t value = 0;
  // The data ends after the version, so the next read throws at once instead of waiting.
  EXPECT_THROW(archive.ReadInt32(value), ZoetriansArchive::Exception);
}

TEST(ZoetriansArchiveTest, EncodesEveryValueKindLittleEndianWithoutTags) {
  const std::string file = Write([](ZoetriansArchive& a) {
    a.WriteBool(true);
    a.WriteInt8(-1);
    a.WriteUInt8(0x80);
    a.WriteInt16(0x1234);
    a.WriteUInt16(0xBEEF);
    a.WriteInt32(-2);
    a.WriteUInt32(0x01020304u);
    a.WriteFloat(1.0f);
    a.WriteDouble(-2.0);
    a.WriteString("ab");
    a.WriteString(std::string());
    a.WriteStringList({"x", ""});
  });
  // The values appear in the order they were written, each with its bytes least significant first
  // and with no separators.
  const std::string expected = Int32(12) + std::string("\x01\xFF\x80\x34\x12\xEF\xBE", 7) + Int32(-2) +
                               std::string("\x04\x03\x02\x01", 4) + std::string("\x00\x00\x80\x3F", 4) +
                               std::string("\x00\x00\x00\x00\x00\x00\x00\xC0", 8) + Int32(2) + "ab" +
                               Int32(0) + Int32(2) + Int32(1) + "x" + Int32(0);
  EXPECT_EQ(Plain(file), expected);
}

// Writes a pseudo-random sequence of values of every kind, totalling at
// least `plainBytes` bytes after the version, and reads it back.
void RoundTripValues(size_t plainBytes, unsigned seed) {
  // `kind` chooses the write call; `integer`, `real` and `text` each supply the value for some
  // kinds.
  struct Value {
    int kind;
    std::int64_t integer;
    double real;
    std::string text;
  };
  std::mt19937 random(seed);
  std::vector<Value> values;
  size_t total = 0;
  while (total < plainBytes) {
    // The integer runs from -0x7FFFFFFF to 0x80000000, so the narrowing casts below give negative
    // and positive values. The real is a random integer divided by 128, which gives it a
    // fractional part.
    Value v{static_cast<int>(random() % 10),
            static_cast<std::int64_t>(random()) - 0x7FFFFFFF,
            std::ldexp(static_cast<double>(random()), -7),
            {}};
    // `size` is the encoded size of the chosen kind, matching the layout in the header, so `total`
    // tracks the plain bytes exactly.
    size_t size = 0;
    switch (v.kind) {
      case 0:
      case 1: size = 1; break;
      case 2: size = 2; break;
      case 3:
      case 4: size = 4; break;
      case 5: size = 8; break;
      case 6:
      case 7:
        // A string of 0 to 39 copies of one letter. It costs its 4-byte count plus its length.
        v.text.assign(random() % 40, static_cast<char>('a' + random() % 26));
        size = 4 + v.text.size();
        break;
      default: size = 4; break;
    }
    // A 1-byte Int8 always fits, so the loop ends with `total` equal to `plainBytes`. For example,
    // if 2 bytes remain and a double is drawn, two Int8 values are written instead.
    if (total + size > plainBytes) {  // fill the rest with bytes to hit the size exactly
      v.kind = 1;
      size = 1;
    }
    values.push_back(v);
    total += size;
  }
  const std::string file = Write([&](ZoetriansArchive& a) {
    for (const Value& v : values) {
      switch (v.kind) {
        case 0: a.WriteBool(v.integer & 1); break;
        case 1: a.WriteInt8(static_cast<std::int8_t>(v.integer)); break;
        case 2: a.WriteInt16(static_cast<std::int16_t>(v.integer)); break;
        case 3: a.WriteInt32(static_cast<std::int32_t>(v.integer)); break;
        case 4: a.WriteFloat(static_cast<float>(v.real)); break;
        case 5: a.WriteDouble(v.real); break;
        case 6: a.WriteString(v.text.c_str()); break;
        case 7: a.WriteString(v.text); break;
        default: a.WriteUInt32(static_cast<std::uint32_t>(v.integer)); break;
      }
    }
  });
  // This checks the size calculation above: the version's 4 bytes plus exactly `plainBytes` bytes
  // of values.
  ASSERT_EQ(Plain(file).size(), 4 + plainBytes);

  auto stream = ReadStream(file);
  ZoetriansArchive a(stream, Mode::kRead);
  for (size_t i = 0; i < values.size(); ++i) {
    const Value& v = values[i];
    SCOPED_TRACE(i);
    switch (v.kind) {
      case 0: {
        bool b = false;
        a.ReadBool(b);
        EXPECT_EQ(b, bool(v.integer & 1));
        break;
      }
      case 1: {
        std::int8_t x = 0;
        a.ReadInt8(x);
        EXPECT_EQ(x, static_cast<std::int8_t>(v.integer));
        break;
      }
      case 2: {
        std::int16_t x = 0;
        a.ReadInt16(x);
        EXPECT_EQ(x, static_cast<std::int16_t>(v.integer));
        break;
      }
      case 3: {
        std::int32_t x = 0;
        a.ReadInt32(x);
        EXPECT_EQ(x, static_cast<std::int32_t>(v.integer));
        break;
      }
      case 4: {
        float x = 0;
        a.ReadFloat(x);
        EXPECT_EQ(x, static_cast<float>(v.real));
        break;
      }
      case 5: {
        double x = 0;
        a.ReadDouble(x);
        EXPECT_EQ(x, v.real);
        break;
      }
      case 6:
      case 7: {
        // Starting from "old" shows that ReadString replaces the value rather than appending to
        // it.
        std::string s = "old";
        a.ReadString(s);
        EXPECT_EQ(s, v.text);
        break;
      }
      default: {
        std::uint32_t x = 0;
        a.ReadUInt32(x);
        EXPECT_EQ(x, static_cast<std::uint32_t>(v.integer));
        break;
      }
    }
    // Stops at the first mismatch, because every later read would be misaligned and fail too.
    if (::testing::Test::HasFailure()) return;
  }
  // Every value has been consumed, so one more byte must throw.
  std::int8_t beyond = 0;
  EXPECT_THROW(a.ReadInt8(beyond), ZoetriansArchive::Exception);
}

TEST(ZoetriansArchiveTest, RoundTripsValuesAcrossTheBufferBoundary) {
  // With the 4 version bytes: the buffer exactly full, one byte over,
  // 16384 bytes of values, one more, and several buffers.
  for (size_t size : {16380u, 16381u, 16384u, 16385u, 3 * 16384u + 7}) {
    SCOPED_TRACE(size);
    // Using the size as the seed gives each size its own sequence, which is repeatable from run to
    // run.
    RoundTripValues(size, static_cast<unsigned>(size));
  }
}

TEST(ZoetriansArchiveTest, IncompressibleDataSpanningManyCompressedBuffers) {
  std::mt19937 random(7);
  // Random bytes barely compress, so the file is larger than two compressed buffers and the reader
  // must refill its input several times within one string.
  std::string noise(100000, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  const std::string file = Write([&](ZoetriansArchive& a) { a.WriteString(noise); });
  EXPECT_GT(file.size(), 2 * format::kBufferSize);
  auto stream = ReadStream(file);
  ZoetriansArchive a(stream, Mode::kRead);
  std::string back;
  a.ReadString(back);
  EXPECT_EQ(back, noise);
}

TEST(ZoetriansArchiveTest, ReadsStreamsThatZlibItselfCompressedAtAnyLevel) {
  const std::string plain = Int32(12) + Int32(77) + testing::String("hello");
  for (int level : {0, 1, 9}) {
    // Level 0 stores the data uncompressed. The reader has to accept any valid zlib stream, not
    // just streams produced by its own writer.
    auto stream = ReadStream(testing::File(plain, level));
    ZoetriansArchive a(stream, Mode::kRead);
    std::int32_t number = 0;
    std::string text;
    a.ReadInt32(number);
    a.ReadString(text);
    EXPECT_EQ(number, 77);
    EXPECT_EQ(text, "hello");
  }
}

// Runs the system tool `name` with `arguments`, feeding it `input` through a
// pipe; true with its standard output in `output` when it exits with 0.
bool RunFilter(const std::string& name, const std::vector<std::string>& arguments, const std::string& input,
               std::string& output) {
  const testsupport::ProgramRun run =
      testsupport::RunProgramFile(testsupport::FindOnPath(name), arguments, input);
  output = run.out;
  // Fails when the program did not end normally or exited with a nonzero status.
  return run.ended && run.status == 0;
}

TEST(ZoetriansArchiveTest, BodyIsAZlibStreamThatOtherToolsInflate) {
  std::mt19937 random(3);
  std::string text;
  // Text drawn from four letters compresses well, so the body is made of real compressed blocks.
  for (int i = 0; i < 40000; ++i) text.push_back(static_cast<char>('a' + random() % 4));
  const std::string file = Write([&](ZoetriansArchive& a) {
    a.WriteString(text);
    a.WriteInt32(-5);
  });
  // The body starts right after the 79-byte plain header.
  const std::string body = file.substr(79);
  const std::string expected = Int32(12) + testing::String(text) + Int32(-5);

  if (testsupport::FindOnPath("zlib-flate").empty()) GTEST_SKIP() << "zlib-flate missing";
  std::string flated;
  ASSERT_TRUE(RunFilter("zlib-flate", {"-uncompress"}, body, flated));
  EXPECT_EQ(flated, expected);

  std::string python;
  ASSERT_TRUE(RunFilter("python3",
                        {"-c",
                         "import sys, zlib; "
                         "d = zlib.decompressobj(); out = d.decompress(sys.stdin.buffer.read()); "
                         "assert d.eof and not d.unused_data; sys.stdout.buffer.write(out)"},
                        body, python));
  EXPECT_EQ(python, expected);
}

TEST(ZoetriansArchiveTest, RefusesAHeaderThatDiffersInAnyByte) {
  const std::string good = Write([](ZoetriansArchive& a) { a.WriteInt32(1); });
  for (size_t i = 0; i < 79; ++i) {
    std::string bad = good;
    // Flipping one bit in each header byte in turn covers every position.
    bad[i] = static_cast<char>(bad[i] ^ 0x20);
    EXPECT_EQ(ErrorOf(bad, [](ZoetriansArchive&) {}), "ZAR0002: Not a zoetrians archive") << "byte " << i;
  }
  // Files shorter than the header must get the same error as a wrong header.
  for (size_t length : {0u, 1u, 77u, 78u}) {
    EXPECT_EQ(ErrorOf(good.substr(0, length), [](ZoetriansArchive&) {}), "ZAR0002: Not a zoetrians archive");
  }
  // The unchanged file must pass, which shows that the failures above come from the altered byte.
  EXPECT_EQ(ErrorOf(good, [](ZoetriansArchive&) {}), "");
}

TEST(ZoetriansArchiveTest, VersionAboveTwelveNeedsIgnoreVersion) {
  // Version 13 is one above the newest version the reader accepts.
  const std::string file = testing::File(Int32(13) + Int32(99));
  EXPECT_EQ(ErrorOf(file, [](ZoetriansArchive&) {}), "archive_error");
  auto stream = ReadStream(file);
  ZoetriansArchive a(stream, Mode::kRead, /*ignoreVersion=*/true);
  EXPECT_EQ(a.GetVersion(), 13);
  std::int32_t value = 0;
  a.ReadInt32(value);
  EXPECT_EQ(value, 99);
}

TEST(ZoetriansArchiveTest, TruncatedOrCorruptDataFailsAtOnce) {
  const std::string file = Write([](ZoetriansArchive& a) {
    for (int i = 0; i < 50; ++i) a.WriteString("some text that compresses");
  });
  auto readAll = [](ZoetriansArchive& a) {
    std::string s;
    for (int i = 0; i < 50; ++i) a.ReadString(s);
  };
  ASSERT_EQ(ErrorOf(file, readAll), "");
  // The last bytes hold only the stream's end and its check sum, which a
  // reader that got all its values does not need.
  const size_t dataEnd = file.size() - 5;
  // Cut anywhere in the compressed body: the reads fail, never wait.
  for (size_t length = 79; length < dataEnd; ++length) {
    // Each cut length from bare header to just before the trailer must fail with the general
    // error. None may succeed with stale data.
    EXPECT_EQ(ErrorOf(file.substr(0, length), readAll), "archive_error") << "cut at " << length;
  }
  // Any one bit changed in the body is caught (zlib's header and check sum).
  for (size_t i = 79; i < dataEnd; ++i) {
    std::string bad = file;
    bad[i] = static_cast<char>(bad[i] ^ 0x01);
    // Flipping the lowest bit of each body byte covers every byte of the compressed data.
    EXPECT_EQ(ErrorOf(bad, readAll), "archive_error") << "bit flipped at " << i;
  }
}

TEST(ZoetriansArchiveTest, CorruptCountsFailBeforeAllocating) {
  struct Case {
    const char* name;
    std::string plain;
    std::function<void(ZoetriansArchive&)> read;
  };
  const Case cases[] = {
      {"huge string", Int32(12) + Int32(0x7FFFFFFF) + "abc",
       [](ZoetriansArchive& a) {
         std::string s;
         a.ReadString(s);
       }},
      {"negative string", Int32(12) + Int32(-5) + "abc",
       [](ZoetriansArchive& a) {
         std::string s;
         a.ReadString(s);
       }},
      {"huge list", Int32(12) + Int32(0x40000000) + Int32(0),
       [](ZoetriansArchive& a) {
         std::vector<std::string> l;
         a.ReadStringList(l);
       }},
      {"string longer than the data", Int32(12) + Int32(100000) + "abc",
       [](ZoetriansArchive& a) {
         std::string s;
         a.ReadString(s);
       }},
      {"count for items of 36 bytes", Int32(12) + Int32(1000) + std::string(400, 'x'),
       [](ZoetriansArchive& a) { a.ReadCount(36); }},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ErrorOf(testing::File(c.plain), c.read), "archive_error") << c.name;
  }
}

TEST(ZoetriansArchiveTest, ErrorTextsAreExact) {
  // Pins the texts, because callers and the tests above compare error texts as strings.
  EXPECT_STREQ(format::kReadInitError, "ZAR0001: zlib failed to initialise");
  EXPECT_STREQ(format::kNotAnArchiveError, "ZAR0002: Not a zoetrians archive");
  EXPECT_STREQ(format::kWriteInitError, "ZAR0003: zlib failed to initialise");
  EXPECT_STREQ(format::kArchiveError, "archive_error");
}

// ---- Objects ----------------------------------------------------------------

// A node of a small graph: a number and a link to another node (or itself).
class TestNode : public PersistentObject {
 public:
  const char* ClassName() const override { return "TestNode"; }
  // Writes the value and then the link. Read must follow the same order.
  bool Write(ZoetriansArchive& a) const override {
    a.WriteInt32(value);
    a.WriteObject(linkOut);
    return true;
  }
  bool Read(ZoetriansArchive& a) override {
    a.ReadInt32(value);
    std::shared_ptr<PersistentObject> link;
    a.ReadObject(link);
    // The archive holds its own reference to every object it reads, so the target stays alive
    // while the archive does.
    linkIn = link;  // weak: a node may link to itself
    return true;
  }
  std::int32_t value = 0;
  const PersistentObject* linkOut = nullptr;  // written
  std::weak_ptr<PersistentObject> linkIn;     // read
};
// The registered name matches ClassName. This lets ReadObject create a TestNode from the name
// stored in the file.
const ClassRegistration<TestNode> testNodeRegistration("TestNode");

// A class that nobody registered.
class Stranger : public PersistentObject {
 public:
  // Stranger is never registered and does not override Read, so reading it back must take the
  // unregistered-class path.
  const char* ClassName() const override { return "Stranger"; }
  bool Write(ZoetriansArchive& a) const override {
    a.WriteInt32(1234);
    return true;
  }
};

TEST(ZoetriansArchiveTest, ObjectsAreWrittenOnceAndMayReferToThemselves) {
  TestNode a, b, c;
  a.value = 1;
  // `a` links to itself. When its Write reaches the link, `a` already has id 0, so only that id is
  // written.
  a.linkOut = &a;
  b.value = 2;
  b.linkOut = &a;
  c.value = 3;
  c.linkOut = &b;
  const std::string file = Write([&](ZoetriansArchive& archive) {
    archive.WriteObject(&a);
    archive.WriteObject(&b);
    archive.WriteObject(&a);
    // The objects get ids a=0, b=1, c=2. The second write of `a` and b's link are written as id 0,
    // and null is written as -2. This gives three objects with "OBST"/"OBEN" and one class name.
    archive.WriteObject(nullptr);
    archive.WriteObject(&c);
  });
  const std::string plain = Plain(file);
  EXPECT_EQ(CountOf(plain, "TestNode"), 1u);
  EXPECT_EQ(CountOf(plain, "OBST"), 3u);
  EXPECT_EQ(CountOf(plain, "OBEN"), 3u);
  // The first object: id 0, class index 0, the class name, then "OBST".
  EXPECT_EQ(plain.substr(4, 4 + 4 + 12 + 8),
            Int32(0) + Int32(0) + testing::String("TestNode") + testing::String("OBST"));

  auto stream = ReadStream(file);
  ZoetriansArchive archive(stream, Mode::kRead);
  // `rnull` starts non-null to prove that reading -2 clears it.
  std::shared_ptr<PersistentObject> ra, rb, ra2, rnull = std::make_shared<TestNode>(), rc;
  archive.ReadObject(ra);
  archive.ReadObject(rb);
  archive.ReadObject(ra2);
  archive.ReadObject(rnull);
  archive.ReadObject(rc);
  auto* na = dynamic_cast<TestNode*>(ra.get());
  auto* nb = dynamic_cast<TestNode*>(rb.get());
  auto* nc = dynamic_cast<TestNode*>(rc.get());
  ASSERT_TRUE(na && nb && nc);
  EXPECT_EQ(na->value, 1);
  EXPECT_EQ(nb->value, 2);
  EXPECT_EQ(nc->value, 3);
  // Reading an id seen before returns the same shared object rather than a copy.
  EXPECT_EQ(ra2, ra);
  EXPECT_EQ(rnull, nullptr);
  EXPECT_EQ(na->linkIn.lock(), ra);
  EXPECT_EQ(nb->linkIn.lock(), ra);
  EXPECT_EQ(nc->linkIn.lock(), rb);
}

TEST(ZoetriansArchiveTest, UnregisteredClassReadsAsNull) {
  Stranger stranger;
  const std::string file = Write([&](ZoetriansArchive& a) { a.WriteObject(&stranger); });
  auto stream = ReadStream(file);
  ZoetriansArchive a(stream, Mode::kRead);
  // It starts non-null so the test can see that an unregistered class sets it to null.
  std::shared_ptr<PersistentObject> object = std::make_shared<TestNode>();
  a.ReadObject(object);
  EXPECT_EQ(object, nullptr);
}

TEST(PersistentObjectTest, LaterRegistrationOfANameWins) {
  class First : public PersistentObject {
   public:
    const char* ClassName() const override { return "First"; }
  };
  class Second : public PersistentObject {
   public:
    const char* ClassName() const override { return "Second"; }
  };
  PersistentObject::RegisterClass("TwiceRegistered", [] { return std::make_unique<First>(); });
  PersistentObject::RegisterClass("TwiceRegistered", [] { return std::make_unique<Second>(); });
  // Registering a name twice replaces the earlier factory.
  EXPECT_STREQ(PersistentObject::CreateObject("TwiceRegistered")->ClassName(), "Second");
  // Lookup is case-sensitive: a name differing only in case finds nothing.
  EXPECT_EQ(PersistentObject::CreateObject("twiceregistered"), nullptr);
  // The base class reports "PersistantObject", spelled as it stands.
  EXPECT_STREQ(PersistentObject().ClassName(), "PersistantObject");
}

// ---- Float references -------------------------------------------------------

TEST(ZoetriansArchiveTest, FloatReferencesRoundTrip) {
  float first = 1.5f, second = -2.25f;
  const std::string file = Write([&](ZoetriansArchive& a) {
    a.WriteFloatRefTarget(first);
    a.WriteFloatRefTarget(second);
    a.WriteFloatRef(&second);
    a.WriteFloatRef(nullptr);
    a.WriteFloatRef(&first);
  });
  // Skips the version and the two 4-byte target values. `first` got id 0 and `second` id 1, and
  // null is written as -1.
  EXPECT_EQ(Plain(file).substr(12), Int32(1) + Int32(-1) + Int32(0));

  auto stream = ReadStream(file);
  ZoetriansArchive a(stream, Mode::kRead);
  float readFirst = 0, readSecond = 0;
  float* refs[3] = {};
  a.ReadFloatRefTarget(readFirst);
  a.ReadFloatRefTarget(readSecond);
  for (float*& ref : refs) a.ReadFloatRef(ref);
  EXPECT_EQ(readFirst, 1.5f);
  EXPECT_EQ(readSecond, -2.25f);
  // The references resolve to the reader's own floats, which were registered by the target reads.
  EXPECT_EQ(refs[0], &readSecond);
  EXPECT_EQ(refs[1], nullptr);
  EXPECT_EQ(refs[2], &readFirst);
}

TEST(ZoetriansArchiveTest, FloatReferenceErrors) {
  float value = 1.0f, other = 2.0f;
  auto writeError = [](const std::function<void(ZoetriansArchive&)>& write) {
    try {
      Write(write);
    } catch (const ZoetriansArchive::Exception& e) {
      return std::string(e.what());
    }
    return std::string();
  };
  EXPECT_EQ(writeError([&](ZoetriansArchive& a) {
              // Writing the same address twice as a target is refused.
              a.WriteFloatRefTarget(value);
              a.WriteFloatRefTarget(value);
            }),
            "archive_error");
  EXPECT_EQ(writeError([&](ZoetriansArchive& a) {
              a.WriteFloatRefTarget(value);
              // `other` was never registered as a target.
              a.WriteFloatRef(&other);
            }),
            "archive_error");
  // A reference must come after its target.
  EXPECT_EQ(writeError([&](ZoetriansArchive& a) {
              a.WriteFloatRef(&value);
              a.WriteFloatRefTarget(value);
            }),
            "archive_error");

  for (std::int32_t id : {1, 2, -2, 0x7FFFFFFF}) {
    // One target is read, which registers only id 0. None of these ids is -1 or 0, so each must be
    // refused.
    const std::string file = testing::File(Int32(12) + Int32(0x3F800000) + Int32(id));
    EXPECT_EQ(ErrorOf(file,
                      [](ZoetriansArchive& a) {
                        float target = 0;
                        float* ref = nullptr;
                        a.ReadFloatRefTarget(target);
                        a.ReadFloatRef(ref);
                      }),
              "archive_error")
        << "id " << id;
  }
}

}  // namespace

}  // namespace archive
