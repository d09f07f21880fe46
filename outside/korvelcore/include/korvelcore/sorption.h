#pragma once
// Langmuir sorption of an anion (sulphate, phosphate) on the soil of a layer:
// sorbed amount (eq/m2) = capacity * c / (half + c), c the solution concentration (eq/m3).

namespace korvelcore {

struct LangmuirSorption {
  double capacityEqPerM2 = 0.0;  // bulkdens * admax * thick
  double halfEqPerM3 = 0.0;      // concentration at half of the capacity

  double sorbed(double conc) const;
  // Concentration c >= 0 at which water * c + sorbed(c) + leach * c = total (all eq/m2,
  // water and leach in m3/m2): the end-of-year balance of one year.
  double concentrationFor(double totalEqPerM2, double waterM, double leachM) const;
};

}  // namespace korvelcore
