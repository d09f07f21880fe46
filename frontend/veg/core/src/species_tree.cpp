/*
 * Loads the habitat library at run time and builds a tree of classes and their habitats, then
 * lists the species of a chosen habitat. The constructor binds four routines and records the first
 * failure instead of throwing; an unbound object returns empty results. FillTree must come before
 * GetSpecies, because it initialises the library and stores the classification that GetSpecies
 * passes on. Errors reported by the library's routines are thrown by check.
 */
#include "veg/species_tree.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "fetools/library_message_notes.h"
#include "kvabi/fixed_text.h"
#include "kvabi/message.h"

namespace veg {
namespace {

// Holds a count reported by the library to the table's size: -1 becomes 0, and a count above the
// capacity becomes the capacity, so no loop reads past the buffer.
std::size_t cutToTable(std::int32_t count, std::int32_t capacity) {
  return static_cast<std::size_t>(std::clamp(count, 0, capacity));
}

// NUL-terminated text from `offset` of a record, never read past the record's end.
template <class Record>
std::string textAt(const Record& record, std::size_t offset, std::size_t maxLength = sizeof(Record)) {
  const char* bytes = reinterpret_cast<const char*>(&record);
  // The offset must lie within the record: the subtraction is unsigned and would wrap to a huge
  // length.
  return kvabi::fromCString(bytes + offset, std::min(maxLength, sizeof(Record) - offset));
}

std::string habitatNodeText(const std::string& code, const std::string& name) {
  char head[16];
  // Short codes are padded on the left to four characters, so "G1" gives "(  G1) - ". A
  // four-character code needs 10 of the 16 bytes, terminator included.
  std::snprintf(head, sizeof head, "(%4s) - ", code.c_str());
  return head + name;
}

}  // namespace

SpeciesTree::SpeciesTree(const std::string& libraryDirectory, const std::string& fileName) {
  if (!library_.load(fileName, libraryDirectory)) {
    loadFailure_ = "Cannot load " + fileName + "!";
    return;
  }
  // Looked up in this order; the first missing routine is the one reported.
  const auto bind = [&](auto*& slot, const char* name) {
    using Function = std::remove_pointer_t<std::remove_reference_t<decltype(slot)>>;
    // Once a failure is recorded, later lookups are skipped and the first message stays.
    if (loadFailure_.empty()) slot = library_.symbol<Function>(name);
    if (!slot && loadFailure_.empty()) loadFailure_ = std::string("Cannot find routine ") + name + " in " + fileName;
  };
  bind(C_getEunis_, "C_getEunis");
  bind(C_getHAB_, "C_getHAB");
  bind(C_getSpecies_, "C_getSpecies");
  bind(C_Init_, "C_Init");
}

void SpeciesTree::check(const char* routine, const char* message) const {
  // A blank first character means the routine succeeded.
  if (kvabi::isBlankChar(message[0])) return;
  std::string text = kvabi::message(message);
  // One leading 'x' is dropped from the library's text before it is shown.
  if (!text.empty() && text[0] == 'x') text.erase(0, 1);
  throw HabitatLibraryError(WithLibraryMessageNotes(std::string(routine) + " in " + library_.fileName() + ": " + text));
}

std::vector<ClassNode> SpeciesTree::FillTree(int classification) {
  // Kept for GetSpecies, so a habitat passed there should come from the latest FillTree call.
  classification_ = classification;
  if (!IsBound()) return {};
  char message[kvabi::kMessageSize] = {};
  C_Init_(message);
  check("C_Init", message);

  // The library fills the table before its count is known here, so the table starts at full
  // capacity and is cut afterwards.
  std::vector<kvabi::CantrelClassRecord> classes(kvabi::kCantrelMaxClasses);
  std::int32_t nClasses = 0;
  // Cleared between calls, so that text left by the previous routine is not taken for a new
  // failure.
  std::memset(message, 0, sizeof message);
  C_getEunis_(&nClasses, classes.data(), message);
  check("C_getEunis", message);
  classes.resize(cutToTable(nClasses, kvabi::kCantrelMaxClasses));

  std::vector<ClassNode> nodes;
  // One buffer serves all classes. Records past the current count may still belong to an earlier
  // class and must not be read.
  std::vector<kvabi::CantrelHabitatRecord> habitats(kvabi::kCantrelMaxHabitats);
  const std::int32_t which = classification;
  for (const auto& record : classes) {
    std::int32_t nHabitats = 0;
    std::memset(message, 0, sizeof message);
    C_getHAB_(&which, &record, &nHabitats, habitats.data(), message);
    check("C_getHAB", message);
    const std::size_t n = cutToTable(nHabitats, kvabi::kCantrelMaxHabitats);
    if (n == 0) continue;  // a class without habitats has no node
    ClassNode node{textAt(record, 0, kvabi::kCantrelCodeSize) + "-" + textAt(record, 5), {}};
    for (std::size_t j = 0; j < n; ++j) {
      // A code of at most 4 characters, a name of at most 255.
      const std::string code = textAt(habitats[j], 0, kvabi::kCantrelCodeSize - 1);
      const std::string name = textAt(habitats[j], 5, 255);
      // The label is for display; the plain name is kept beside it because GetSpecies passes it to
      // the library.
      node.habitats.push_back({habitatNodeText(code, name), code, name});
    }
    nodes.push_back(std::move(node));
  }
  return nodes;
}

std::vector<std::string> SpeciesTree::GetSpecies(const HabitatNode& habitat) const {
  if (!IsBound()) return {};
  // Holds the longest habitat name FillTree produces, 255 characters, and its terminator.
  char name[256];
  kvabi::toCString(name, sizeof name, habitat.name);
  std::vector<kvabi::CantrelSpeciesRecord> records(kvabi::kCantrelMaxSpecies);
  std::int32_t nSpecies = 0;
  char message[kvabi::kMessageSize] = {};
  const std::int32_t which = classification_;
  C_getSpecies_(&which, name, &nSpecies, records.data(), message);
  check("C_getSpecies", message);
  std::vector<std::string> species;
  for (std::size_t i = 0; i < cutToTable(nSpecies, kvabi::kCantrelMaxSpecies); ++i)
    species.push_back(textAt(records[i], 0));
  return species;
}

}  // namespace veg
