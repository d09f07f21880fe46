#pragma once
// Equivalent criteria: the values of the other chemical criteria that describe the
// same soil solution as the typed one, and the criteria whose mandatory parameters
// are missing (shown as -999).
#include <array>
#include <string>
#include <vector>

class CModParamList;

namespace results {

inline constexpr float kMissingEquivalent = -999.f;

// The seven edits filled, in order, with the criterion each shows.
struct EquivalentEdit {
  const char* EditName;
  int Criterion;
};
inline constexpr std::array<EquivalentEdit, 7> kEquivalentEdits = {{
    {"EditBcAl", 1}, {"EditAl", 2}, {"EditBsat", 3}, {"EditpH", 4}, {"EditANCle", 5}, {"EditCaAl", 8}, {"EditBcH", 6},
}};

// Values indexed by criterion number - 1 (criteria 1 to 8).
using EquivalentValues = std::array<float, 8>;

// For each of the first seven radio items, task column item + 1 of the parameter
// list: a criterion with missing mandatory parameters gets -999 and one line
// "CL criterion: <item>, missing: <names>\r\n". Returns the lines together.
std::string MarkMissingCriteria(const CModParamList& list, const std::vector<std::string>& itemTexts,
                                EquivalentValues& values);

}  // namespace results
