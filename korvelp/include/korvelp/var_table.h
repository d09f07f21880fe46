#pragma once
// The soil model's output variables: a fixed table of 57 named variables
// (51 main, 6 phosphate/sulphate ones shown only in extended mode). A
// variable's index is its 1-based position; the yearly run stores results by
// name through an index routine, so the table order is the result row order.
#include <array>
#include <string_view>

#include "kvabi/korvelp.h"

namespace korvelp {

struct VarInfo {
  std::string_view name;
  std::string_view description;
  float axisMin;
  float axisMax;
  int intervals;
};

inline constexpr int kMainVariables = kvabi::kMainOutputVariables;
inline constexpr int kExtraVariables = kvabi::kExtraOutputVariables;
inline constexpr int kVariableCount = kvabi::kOutputVariables;

const std::array<VarInfo, kVariableCount>& varTable();

// The table as fixed-layout records (names NUL-terminated, blank-padded).
std::array<kvabi::VarInfoRecord, kVariableCount> varInfoRecords();

// 1-based index of the variable named by the first `length` bytes of `name`
// (NUL and TAB count as blanks, trailing blanks ignored, case counts), or -1.
int variableIndex(const char* name, int length);
int variableIndex(std::string_view name);

}  // namespace korvelp
