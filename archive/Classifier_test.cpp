/*
 * Checks Classifier's archive round trip: the plain stream that WriteObject produces, recreation
 * through the class registry on reading, and that Read refuses a version 2 archive but accepts
 * version 3.
 */
#include "archive/Classifier.h"

#include <gtest/gtest.h>

#include "archive/testing/ArchiveFiles.h"

namespace archive {

namespace {

using testing::Int32;
using testing::String;
using Mode = ZoetriansArchive::Mode;

TEST(ClassifierTest, WritesFourIntegersAndReadsBackThroughTheRegistry) {
  const Classifier written(2, 13, 5000, 9);
  const std::string file = testing::Write([&](ZoetriansArchive& a) { a.WriteObject(&written); });
  // The stream starts with version 12, and everything between OBST and OBEN is what
  // Classifier::Write adds.
  EXPECT_EQ(testing::Plain(file), Int32(12) + Int32(0) + Int32(0) + String("Classifier") + String("OBST") +
                                      Int32(2) + Int32(13) + Int32(5000) + Int32(9) + String("OBEN"));

  auto stream = testing::ReadStream(file);
  ZoetriansArchive a(stream, Mode::kRead);
  std::shared_ptr<PersistentObject> object;
  a.ReadObject(object);
  auto* read = dynamic_cast<Classifier*>(object.get());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(*read, written);
  EXPECT_STREQ(read->ClassName(), "Classifier");
}

TEST(ClassifierTest, RefusesArchivesOlderThanVersionThree) {
  for (std::int32_t version : {2, 3}) {
    auto stream =
        testing::ReadStream(testing::File(Int32(version) + Int32(1) + Int32(2) + Int32(3) + Int32(4)));
    ZoetriansArchive a(stream, Mode::kRead);
    Classifier classifier;
    // For version 2, Read returns false and the default zeros stay, because it returns before the
    // four integers are read.
    EXPECT_EQ(classifier.Read(a), version >= 3);
    EXPECT_EQ(classifier, version >= 3 ? Classifier(1, 2, 3, 4) : Classifier());
  }
}

}  // namespace

}  // namespace archive
