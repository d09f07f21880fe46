#pragma once
// Display records for the tests: owned here, handed to the code under test as the
// pointer list it takes.
#include <memory>
#include <string>
#include <vector>

#include "results/output_var_positions.h"

struct TestRecords {
  // One record per entry of `positions` (-1: not shown), described "v<index>", with
  // a value axis 0..10 in 5 intervals.
  explicit TestRecords(const std::vector<int>& positions) {
    for (int position : positions) {
      auto record = std::make_unique<COutParam>();
      record->DisplayPos = position;
      record->Description = std::string(1, 'v');
      record->Description += std::to_string(owned.size());
      record->Ymin = 0.f;
      record->Ymax = 10.f;
      record->NIntervals = 5;
      list.push_back(record.get());
      owned.push_back(std::move(record));
    }
  }
  // `n` records that are not shown.
  static TestRecords Hidden(int n) { return TestRecords(std::vector<int>(static_cast<std::size_t>(n), -1)); }

  std::vector<int> positions() const {
    std::vector<int> p;
    for (const COutParam* r : list) p.push_back(r->DisplayPos);
    return p;
  }

  std::vector<std::unique_ptr<COutParam>> owned;
  results::DisplayRecords list;
};
