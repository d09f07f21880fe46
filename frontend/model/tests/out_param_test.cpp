/*
 * Checks the defaults of a fresh output record and the name lookup over an array of record
 * pointers, which gives a zero-based position or -1.
 */
#include "femodel/out_param.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

TEST(OutParam, StartsHiddenUnmergedAndWithoutObservations) {
  const COutParam record;
  EXPECT_EQ(record.DisplayPos, -1);
  EXPECT_EQ(record.MergeGroup, -1);
  EXPECT_TRUE(record.Name.empty() && record.ObsRef.empty());
  EXPECT_FALSE(record.Individual || record.HasObs);
}

TEST(OutParam, IndexByExactName) {
  std::vector<std::unique_ptr<COutParam>> owned;
  // Borrowed pointers; the records live as long as the vector above.
  std::vector<COutParam*> records;
  for (const char* name : {"ps", "pH", "bsat", "pH"}) {
    owned.push_back(std::make_unique<COutParam>());
    owned.back()->Name = name;
    records.push_back(owned.back().get());
  }
  // The name stands at 1 and at 3: the first match wins.
  EXPECT_EQ(IndexOfOutParam("pH", records.data(), 4), 1);
  EXPECT_EQ(IndexOfOutParam("bsat", records.data(), 4), 2);
  EXPECT_EQ(IndexOfOutParam("PH", records.data(), 4), -1);
  EXPECT_EQ(IndexOfOutParam("bsat", records.data(), 2), -1);  // only the first count records
}

}  // namespace
