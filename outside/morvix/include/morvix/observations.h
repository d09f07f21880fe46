#pragma once
// Observations of one output variable as an observation reference names them
// (forms in birnel/observation_reference.h): an inline observation, or the data
// lines of an observation file: "!" comment lines and blank lines are skipped,
// items are separated by blanks, TABs or a comma, the year is item 1 (rounded
// to a whole year), value and standard deviation stand at the reference's item
// positions. Values of -999 or less are missing and skipped; the scale factor
// multiplies value and standard deviation.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "birnel/observation_reference.h"

namespace morvix {

inline constexpr float kMissingObservation = -999.0f;

struct Observation {
  std::int32_t year = 0;
  float value = 0;
  float sd = 0;  // 0: none
};

struct ObservationSet {
  std::vector<Observation> observations;
  std::string message;  // 'x' message when reading stopped early, else empty
};

// At most `capacity` observations are kept; more give a message (the kept ones
// stay). A missing file, a line with too few items or an item that is not a
// number end the reading with a message naming the file.
ObservationSet readObservations(const birnel::ObservationReference& ref, std::size_t capacity);

// What a reference names, read: the marker kind and item positions the reference
// gives, and its observations.
struct ReferencedObservations {
  char kind = birnel::kDefaultMarkerKind;
  std::int32_t valueItem = 0;
  std::int32_t sdItem = 0;
  ObservationSet set;
};

// Splits the reference as it stands, completes a relative file part with
// `directory` (empty: as it stands) and reads it. Nothing for a blank reference.
// Throws kvabi::Failure when the reference cannot be understood.
std::optional<ReferencedObservations> readReferencedObservations(std::string_view reference,
                                                                 std::string_view directory, std::size_t capacity);

}  // namespace morvix
