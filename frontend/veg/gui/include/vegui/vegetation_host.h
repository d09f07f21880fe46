#pragma once
// What the vegetation tab is handed by the program around it: the model object of
// the site, its folders and files, the settings an earlier close stored, and the
// site document, which writes the site's data for a run. The dialog service and the state the
// capabilities share come as plain references beside it.
#include <optional>
#include <string>

#include "shell/site_edits.h"

class CKorvelp;

namespace veg {

class VegetationHost {
 public:
  virtual ~VegetationHost() = default;
  // The site's model object; null until the libraries are bound.
  virtual CKorvelp* Model() = 0;
  virtual std::string ProgramDir() const = 0;    // where the libraries are; ends with "/"
  virtual std::string DataDir() const = 0;       // the data directory (the default species file is there)
  virtual std::string BrowseDir() const = 0;     // where the results file dialogs start
  virtual std::string SiteDataFile() const = 0;  // the site data file
  virtual std::string VersionNumber() const = 0;  // the program's, written into species files
  // The probability threshold stored at an earlier close, if any.
  virtual std::optional<double> StoredThreshold() const = 0;
  // The species file name stored in the settings; empty when none.
  virtual std::string StoredSpeciesFileName() const = 0;
  // The site document: writes the parameter sheet to the working data file, as a
  // soil-model run does.
  virtual shell::SiteEdits& Site() = 0;
};

}  // namespace veg
