#pragma once
// The prior distribution file: per prior a comment line and a data line, which
// a user saves and loads again, also for another site.
#include <istream>
#include <string>
#include <vector>

#include "calib/prior_grid.h"

namespace calib {

// The file's text for the priors, in list order.
std::string PriorFileText(const std::vector<CalPar>& priors);

struct PriorFileContents {
  std::vector<CalPar> Priors;  // the priors whose names were available, in file order
  int ParameterLines = 0;      // lines that are not comments
  // Why the file must not replace the user's priors; empty when it may. A file that
  // gives no prior for this site, or a value that is no finite number ("nan", "inf",
  // beyond a double), would leave the user with nothing or with a prior no chain can use.
  std::string Refusal;
  // The way out that follows the refusal on a line of its own: how numbers are written,
  // where a line writes them with decimal commas or thousands separators.
  std::string RefusalNote;
  // "%d out of %d parameters from file can be calibrated for this site!" when some
  // parameter lines named nothing available; empty otherwise.
  std::string Message() const;
};

// Reads a prior distribution file, `fileName` (named in refusals) open as `in`; names
// found in `available` are taken out of it, unless the file is refused (then
// `available` stays as it was and Priors is empty). A file written in UTF-16 or
// UTF-32, or a CR inside a line's values, is refused. Lines and names may have any
// length: a name longer than 31 characters matches nothing. Each number taken is read
// whole, "8.1D+03" as the libraries read it; one that is not wholly a number refuses
// the file.
PriorFileContents ReadPriorFile(std::istream& in, const std::string& fileName, std::vector<std::string>& available);

}  // namespace calib
