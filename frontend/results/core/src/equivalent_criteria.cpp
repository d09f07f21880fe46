/*
 * Builds the text that lists, for each critical load criterion, the parameters it lacks, and
 * overwrites that criterion's equivalent value with kMissingEquivalent.
 */
#include "results/equivalent_criteria.h"

#include <algorithm>

#include "femodel/mod_param.h"
#include "results/critical_load_criteria.h"

namespace results {

std::string MarkMissingCriteria(const CModParamList& list, const std::vector<std::string>& itemTexts,
                                EquivalentValues& values) {
  std::string lines;
  std::vector<std::string> names;
  std::string joined;
  // At most seven items are looked at, and fewer when fewer texts are given, so itemTexts is never
  // indexed past its end.
  const int items = std::min<int>(static_cast<int>(itemTexts.size()), 7);
  for (int item = 0; item < items; ++item) {
    if (list.ListMissing(item + 1, names, joined) == 0) continue;
    const std::string& text = itemTexts[static_cast<std::size_t>(item)];
    lines += "CL criterion: " + text + ", missing: " + joined + "\r\n";
    const int criterion = CriterionNumberOf(item, text);
    // Criterion numbers start at 1; one outside values still gets its text line but marks nothing.
    if (criterion >= 1 && criterion <= static_cast<int>(values.size()))
      values[static_cast<std::size_t>(criterion - 1)] = kMissingEquivalent;
  }
  return lines;
}

}  // namespace results
