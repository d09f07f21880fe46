#pragma once
// What a run from a point of the critical load chart changes and puts back: the
// site's period and deposition inputs in the parameter list, swapped for the
// constant deposition file up to the year 4999, and the display records of the
// twelve fixed graphs of that run.
#include <array>
#include <string>
#include <vector>

#include "femodel/mod_param.h"
#include "femodel/out_param.h"

namespace results {

inline constexpr int kPointRunLastYear = 4999;
inline constexpr const char* kNoPointClickedMessage = "Click on node of target/critical load function first!";
inline constexpr const char* kUnknownOutputMessage = "Unknown output parameter for this model ";

// The graphs of a point run, in display order.
inline constexpr std::array<const char*, 12> kPointRunVariables = {
    "Sdep", "NOxdep", "NH3dep", "Nmi", "cBc", "AlBc", "cAl", "cNO3", "cNH4", "bsat", "pH", "cANC"};

// The first simulated year of a "period" text ("<first> <last>"); 0 when unreadable.
int FirstYearOfPeriod(const std::string& period);

// The site's "period", "SO2_dep", "NOx_dep" and "NH3_dep" as the list holds them,
// kept whole so that putting them back leaves the list exactly as it was.
class SiteLoadInputs {
 public:
  static constexpr std::array<const char*, 4> kNames = {"period", "SO2_dep", "NOx_dep", "NH3_dep"};

  explicit SiteLoadInputs(const CModParamList& list);
  // Period from `firstYear` to 4999; the three depositions as columns 1 to 3 of
  // `depositionFile`.
  static void SetPointRunInputs(CModParamList& list, int firstYear, const std::string& depositionFile);
  void PutBack(CModParamList& list) const;

 private:
  std::vector<CModParam> kept_;
};

// Sets the display records of the point run in `previous` from those of the same
// index in `current` (description and axis), one graph per variable in the order
// above. Returns the first name the table lacks, and then changes nothing.
std::string SetPointRunRecords(const std::vector<COutParam*>& current, const std::vector<COutParam*>& previous);

}  // namespace results
