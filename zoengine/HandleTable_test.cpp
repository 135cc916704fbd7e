/*
 * Checks that HandleTable handles are positive and distinct, that stale or made-up ones find
 * nothing, that removed objects outlive the table while shared, that a full table refuses, and
 * that generations wrap to a positive handle.
 */
#include "zoengine/HandleTable.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

using Table = zoengine::HandleTable<int>;

TEST(HandleTableTest, HandlesArePositiveAndFindTheirObjects) {
  Table table;
  const int32_t a = table.Add(std::make_shared<int>(1));
  const int32_t b = table.Add(std::make_shared<int>(2));
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  EXPECT_NE(a, b);
  EXPECT_EQ(*table.Find(a), 1);
  EXPECT_EQ(*table.Find(b), 2);
}

TEST(HandleTableTest, StaleAndForgedHandlesFindNothing) {
  Table table;
  const int32_t first = table.Add(std::make_shared<int>(1));
  ASSERT_NE(table.Remove(first), nullptr);
  // The slot is filled again, under a new generation.
  const int32_t second = table.Add(std::make_shared<int>(2));
  EXPECT_NE(second, first);
  // Same slot under a different generation, so the two handles differ by a multiple of kSlots.
  EXPECT_EQ(second % Table::kSlots, first % Table::kSlots);

  // Each one is non-positive, names the old generation, an empty neighbouring slot, unused slot 0,
  // or the next generation of the same slot.
  for (int32_t handle : {first, 0, -1, -second, INT32_MIN, INT32_MAX, second + 1,
                         second - (second % Table::kSlots), second + Table::kSlots}) {
    EXPECT_EQ(table.Find(handle), nullptr) << handle;
    EXPECT_EQ(table.Remove(handle), nullptr) << handle;
  }
  EXPECT_EQ(*table.Find(second), 2);
}

TEST(HandleTableTest, RemovedObjectLivesOnWhileSomeoneHoldsIt) {
  Table table;
  const int32_t handle = table.Add(std::make_shared<int>(7));
  std::shared_ptr<int> inUse = table.Find(handle);
  EXPECT_NE(table.Remove(handle), nullptr);
  EXPECT_EQ(table.Find(handle), nullptr);
  EXPECT_EQ(*inUse, 7);
  // A count of 1 shows that the table kept no share after Remove.
  EXPECT_EQ(inUse.use_count(), 1);
}

TEST(HandleTableTest, FullTableRefusesAndFreedSlotIsReused) {
  Table table;
  std::set<int32_t> handles;
  // Fills slots 1 to kSlots - 1, every usable slot.
  for (int32_t i = 1; i < Table::kSlots; ++i) handles.insert(table.Add(std::make_shared<int>(i)));
  EXPECT_EQ(handles.size(), static_cast<size_t>(Table::kSlots - 1));
  EXPECT_EQ(handles.count(0), 0u);
  EXPECT_EQ(table.Add(std::make_shared<int>(0)), 0);

  table.Remove(*handles.begin());
  EXPECT_GT(table.Add(std::make_shared<int>(0)), 0);
}

TEST(HandleTableTest, GenerationWrapsToAPositiveHandle) {
  Table table;
  int32_t last = 0;
  // Enough refills of slot 1 to pass the largest generation once.
  for (int64_t i = 0; i <= INT32_MAX / Table::kSlots; ++i) {
    last = table.Add(std::make_shared<int>(0));
    ASSERT_GT(last, 0);
    table.Remove(last);
  }
  EXPECT_EQ(last, Table::kSlots + 1);  // generation 1, slot 1 again
}

}  // namespace
