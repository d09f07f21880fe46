// The C edge of libCantrel.so: each routine copies its arguments into typed values,
// asks the habitat catalogue and writes the records, the count and the message back.
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "cantrel/habitat_catalogue.h"
#include "kvabi/cantrel.h"
#include "kvabi/fixed_text.h"
#include "kvabi/message.h"

namespace {

// Writes at most `capacity` records; returns how many were written.
template <class Item, class Record, class Fill>
std::int32_t writeRecords(const std::vector<Item>& items, std::int32_t capacity, Record* records, Fill fill) {
  // The smaller of list size and capacity is taken in size_t, so capacity must not be negative.
  // Records from index n onwards are left untouched, and the caller has to go by the returned
  // count.
  const auto n = static_cast<std::int32_t>(std::min<std::size_t>(items.size(), static_cast<std::size_t>(capacity)));
  for (std::int32_t i = 0; i < n; ++i) {
    // Zeroing the whole record first means that bytes which fill does not set reach the caller as
    // zeros, not as leftovers of an earlier call. This requires a plain record type without
    // constructors or owned memory.
    std::memset(&records[i], 0, sizeof(Record));
    fill(items[static_cast<std::size_t>(i)], records[i], i);
  }
  return n;
}

// A blank message, or the 'x' message of the catalogue's failure.
template <class Body>
void guarded(char* errmsg, Body&& body) {
  // The message is cleared before the body runs, so text from an earlier failed call cannot
  // outlast a successful one.
  kvabi::clearMessage(errmsg);
  kvabi::guard(errmsg, std::forward<Body>(body));
}

}  // namespace

#pragma GCC visibility push(default)
extern "C" {

// Measures the whole catalogue against the record layouts. The query routines do not repeat these
// checks, so a catalogue entry that outgrows its field or array is reported here.
void C_Init(char* errmsg) {
  guarded(errmsg, [] {
    // The "- 1" leaves room for the terminating zero byte: a field of n bytes holds a text of at
    // most n - 1.
    cantrel::checkCatalogue(kvabi::kCantrelCodeSize - 1, sizeof(kvabi::CantrelClassRecord::name) - 1,
                            sizeof(kvabi::CantrelHabitatRecord::name) - 1,
                            sizeof(kvabi::CantrelSpeciesRecord::name) - 1, kvabi::kCantrelMaxClasses,
                            kvabi::kCantrelMaxHabitats, kvabi::kCantrelMaxSpecies);
  });
}

void C_getEunis(std::int32_t* nClasses, kvabi::CantrelClassRecord* classes,
                                                       char* errmsg) {
  *nClasses = 0;
  // The count was set to 0 before this call and is assigned again only after the records are
  // written, so a failure inside the body leaves the caller with 0 and a message.
  guarded(errmsg, [&] {
    *nClasses = writeRecords(cantrel::habitatClasses(), kvabi::kCantrelMaxClasses, classes,
                             [](const cantrel::HabitatClass& c, kvabi::CantrelClassRecord& r, std::int32_t i) {
                               kvabi::toCString(r.code, sizeof r.code, c.code);
                               kvabi::toCString(r.name, sizeof r.name, c.name);
                               // Numbers start at 1 and follow catalogue order, so the record at
                               // index 0 gets number 1.
                               r.number = i + 1;
                               kvabi::toCString(r.description, sizeof r.description, c.description);
                             });
  });
}

// Only the code of the class record is read; its name, number and description play no part. A
// known class without habitats gives count 0 and a blank message, for example "W2" with
// classification 1, whereas an unknown class gives count 0 and an error message.
void C_getHAB(const std::int32_t* classification,
                                                     const kvabi::CantrelClassRecord* habitatClass,
                                                     std::int32_t* nHabitats, kvabi::CantrelHabitatRecord* habitats,
                                                     char* errmsg) {
  *nHabitats = 0;
  guarded(errmsg, [&] {
    // The field size bounds the read of the code. The list is a reference into the catalogue, so
    // nothing is copied until the records are filled.
    const auto& list = cantrel::habitatsOf(cantrel::classificationOf(*classification),
                                           kvabi::fromCString(habitatClass->code, sizeof habitatClass->code));
    *nHabitats = writeRecords(list, kvabi::kCantrelMaxHabitats, habitats,
                              [](const cantrel::Habitat& h, kvabi::CantrelHabitatRecord& r, std::int32_t) {
                                kvabi::toCString(r.code, sizeof r.code, h.code);
                                kvabi::toCString(r.name, sizeof r.name, h.name);
                                // The same cap applies when C_getSpecies writes its records, so
                                // the count announced here agrees with the number that call
                                // returns for the habitat.
                                r.speciesCount = static_cast<std::int32_t>(
                                    std::min<std::size_t>(h.species.size(), kvabi::kCantrelMaxSpecies));
                              });
  });
}

// The habitat is looked up by its name, not its code, so the caller passes back the name received
// from C_getHAB together with the same classification number.
void C_getSpecies(const std::int32_t* classification, const char* habitatName,
                                                         std::int32_t* nSpecies, kvabi::CantrelSpeciesRecord* species,
                                                         char* errmsg) {
  *nSpecies = 0;
  guarded(errmsg, [&] {
    // At most the size of the record's name field is read from habitatName, the same width in
    // which C_getHAB hands names out.
    const cantrel::Habitat& habitat = cantrel::habitatNamed(
        cantrel::classificationOf(*classification),
        kvabi::fromCString(habitatName, sizeof(kvabi::CantrelHabitatRecord::name)));
    *nSpecies = writeRecords(habitat.species, kvabi::kCantrelMaxSpecies, species,
                             [](const cantrel::PlantSpecies& s, kvabi::CantrelSpeciesRecord& r, std::int32_t) {
                               kvabi::toCString(r.name, sizeof r.name, s.name);
                               kvabi::toCString(r.layer, sizeof r.layer, s.layer);
                             });
  });
}

}  // extern "C"
#pragma GCC visibility pop
