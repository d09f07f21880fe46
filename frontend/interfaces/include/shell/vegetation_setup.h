#pragma once
// What the window asks of the vegetation side: setting the tab up when it is
// shown, whether its run goes into the site data file, and its threshold and
// object at close. Declares nothing else, so the vegetation side may include it.
#include <string>

namespace shell {

class VegetationSetup {
 public:
  virtual ~VegetationSetup() = default;
  // The vegetation tab became the page shown: at the first visit that can, creates
  // the vegetation object and loads the default species file. A visit that cannot
  // (no precipitation, a period too long, no vegetation model) says why and leaves
  // the tab to be set up at a later visit.
  virtual void TabShown() = 0;
  // Creation of the vegetation object; throws with the message to show when it cannot be created.
  virtual void CreateVegModel(const std::string& vegModelText, int years) = 0;
  virtual bool HasVegModel() const = 0;
  virtual double ProbabilityThreshold() const = 0;  // LLCov
  virtual void DeleteVegModel() = 0;
  // Initialises the vegetation object with the species file and fills the species list.
  virtual void InitVeg() = 0;
  // Whether a vegetation run was made (the site data file then gets the VEG block).
  virtual bool VegRun() const = 0;
  // A soil-model run makes the vegetation run out of date.
  virtual void ClearVegRun() {}
  // Another site was opened or created: the run made on the last site goes with its
  // charts and results, so that nothing of it is saved, drawn or written into the new
  // site's file. The vegetation object and its species stay.
  virtual void ForgetSite() = 0;
};

}  // namespace shell
