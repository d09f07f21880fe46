#pragma once
// Observation references: how an output variable is bound to its observations in
// the site data file (a file with its columns, or one inline observation), the
// markers that show the binding, and the observation entries of the calibration tab
// taken from the bound observations.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace calib {

// The observation reader takes references of at most this many characters.
inline constexpr std::size_t kMaxObservationReference = 255;

// Marker beside an output variable: nothing bound, a binding made here (new file or
// inline observation), or an existing file chosen here.
enum class ObsMarker { None, Made, Existing };
const char* MarkerText(ObsMarker marker);  // "-", "×" (UTF-8), "x"

// A file written in the new-file editor: value column 1, standard deviations in column 2.
std::string NewFileReference(const std::string& fileName, bool withStdDev);
// An existing file chosen in the open dialog (with the "x" marker kind).
std::string ExistingFileReference(const std::string& fileName, bool withStdDev);
// The name a reference gives a file chosen or saved in a dialog (`fileName`,
// absolute): relative to the site file's directory `siteDir` (ending in "/") when
// the file lies there or below, so that the folder's own characters (a ";", a
// quote mark) never enter the reference; the name as it is otherwise.
std::string ReferencedFileName(const std::string& fileName, const std::string& siteDir);
// "%4s %8.3lf" of the year text and a value; empty when the year text is not a
// whole number or the value is not finite.
std::optional<std::string> InlineValueReference(const std::string& yearText, double value);
// "%4s %8s" of the year text and the value text; empty unless both read as numbers.
std::optional<std::string> InlineTextReference(const std::string& yearText, const std::string& valueText);

// Whether the reference is one inline observation rather than a file.
bool IsInlineObservation(const std::string& reference);
// The refusal of a reference that, its file named relative to the site file's
// directory `siteDir` (ending in "/") made absolute, the libraries' fields could
// not take whole; empty when it fits.
std::optional<std::string> ReferenceTooLong(const std::string& reference, const std::string& siteDir);

// A variable that a "Save observation(s)" would bind to one inline observation, and
// what it is bound to now.
struct StoredObservation {
  std::string Variable;      // as the window names it: "base saturation"
  std::string Replacement;   // the inline reference it would be bound to
  std::string File;          // the file that holds its observations now; empty when none does
  std::optional<int> Count;  // that file's observations; none when it cannot be read
  std::string Kept;          // its inline observation now, when no file is bound; may be empty
  std::string UnreadLine;    // its line of the site file, kept as written but not read; empty when none
};
// Whether the save would take something away: a bound file, a kept line, or an inline
// observation other than the one stored (another year or value, a standard deviation).
bool ReplacesObservations(const StoredObservation& stored);
// The one question before a save replaces observations (ask it only when one of
// `stored` ReplacesObservations): what each is bound to now, every observation the
// save would store, and what "No" keeps. One variable: "The base saturation is bound
// to <file> (5 observations). Replace it by the single observation 1987 0.14? "No"
// keeps it bound to its file.", or "The C:N ratio is bound to the single observation
// 2004 18.2 1.0 (standard deviation 1.0). Replace it by the single observation 2005
// 19.500, without a standard deviation? "No" keeps its observation "2004 18.2 1.0"."
// Several: a line for each, then "Store the single observations 1995 23.500 (C:N
// ratio, in place of its file) and 1995 8150.000 (C pool)?" and what "No" keeps of each.
std::string ReplaceObservationsQuestion(const std::vector<StoredObservation>& stored);

struct Observation {
  int year = 0;
  double value = 0.0;
};
// Reads the observations of a reference as written (the reader knows the folder its
// file is named relative to); throws with the reader's message.
using ObservationReader = std::function<std::vector<Observation>(const std::string& reference)>;

// The references of the variables the calibration tab takes its observations from.
struct CalibrationObservationRefs {
  std::string CNrat, Cpool, ECa, EMg, EK, bsat;
};

// What the tab's observation entries get; an empty field leaves its entry alone.
struct ObservationEntries {
  std::optional<Observation> cnRatio;
  std::optional<double> cpool;
  std::optional<Observation> baseSaturation;
  // True when the base saturation is the sum of ECa, EMg and EK, false when it is bsat.
  std::optional<bool> ebcOnly;
  std::vector<std::string> messages;  // reading failures and the refusal of a partial ECa, EMg, EK set
};

inline constexpr const char* kAllBaseCationsNeeded = "Define observations for ALL Ca, Mg, K";

// The first observation of each bound reference: C:N ratio and its year, C pool,
// and the base saturation either as ECa + EMg + EK (all three bound; the year of
// ECa) or from bsat. One or two of ECa, EMg, EK give kAllBaseCationsNeeded and the
// bsat entry is taken instead. A reference that cannot be read gives its message
// and the other entries are still filled.
ObservationEntries CollectObservationEntries(const CalibrationObservationRefs& refs, const std::string& siteDir,
                                             const ObservationReader& read);

// A number as the entries show it: the shortest text that reads back as the same
// single-precision value ("24.8", "8150", "0.14").
std::string ObservationText(double value);

}  // namespace calib
