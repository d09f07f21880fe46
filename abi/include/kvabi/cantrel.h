#pragma once
// Records and routines of the habitat library libCantrel.so: habitat classes,
// the habitats of a class in one of two classifications, and the plant species
// of a habitat. Every argument is passed by pointer; integers are int32_t;
// messages are 128-byte buffers whose first character is a blank or NUL on
// success and 'x' on failure.
#include <cstddef>
#include <cstdint>

namespace kvabi {

// Classifications of the habitats.
inline constexpr std::int32_t kCantrelMapUnits = 1;     // "CantrelMap Units"
inline constexpr std::int32_t kCantrelAnnexHabitats = 2;  // "Annex I Habitats"

// Capacities of the caller's tables; a routine never writes more records.
inline constexpr std::int32_t kCantrelMaxClasses = 100;
inline constexpr std::int32_t kCantrelMaxHabitats = 500;
inline constexpr std::int32_t kCantrelMaxSpecies = 500;

// Codes are at most 4 characters and a NUL.
inline constexpr std::size_t kCantrelCodeSize = 5;

// One habitat class. The caller reads code and name and hands the record back
// unchanged to C_getHAB.
struct CantrelClassRecord {
  char code[kCantrelCodeSize];  // NUL-terminated
  char name[251];               // NUL-terminated
  std::int32_t number;          // position in the library's class list, 1-based
  std::int32_t reserved;        // 0
  char description[5480];       // NUL-terminated
};
static_assert(sizeof(CantrelClassRecord) == 5744);
static_assert(offsetof(CantrelClassRecord, code) == 0);
static_assert(offsetof(CantrelClassRecord, name) == 5);
static_assert(offsetof(CantrelClassRecord, number) == 256);
static_assert(offsetof(CantrelClassRecord, description) == 264);

// One habitat of a class.
struct CantrelHabitatRecord {
  char code[kCantrelCodeSize];  // NUL-terminated
  char name[256];               // at most 255 characters and a NUL
  char padding[3];
  std::int32_t speciesCount;    // number of species C_getSpecies lists for it
};
static_assert(sizeof(CantrelHabitatRecord) == 268);
static_assert(offsetof(CantrelHabitatRecord, code) == 0);
static_assert(offsetof(CantrelHabitatRecord, name) == 5);
static_assert(offsetof(CantrelHabitatRecord, speciesCount) == 264);

// One plant species of a habitat.
struct CantrelSpeciesRecord {
  char name[128];   // NUL-terminated; words separated by blanks
  char layer[16];   // "tree", "shrub", "field" or "ground", NUL-terminated
};
static_assert(sizeof(CantrelSpeciesRecord) == 144);
static_assert(offsetof(CantrelSpeciesRecord, name) == 0);
static_assert(offsetof(CantrelSpeciesRecord, layer) == 128);

}  // namespace kvabi

extern "C" {
// Prepares the library; called before the classes of each tree are fetched.
void C_Init(char* errmsg);
// The habitat classes: at most kCantrelMaxClasses records and their count.
void C_getEunis(std::int32_t* nClasses, kvabi::CantrelClassRecord* classes, char* errmsg);
// The habitats of one class in a classification (1 or 2): at most
// kCantrelMaxHabitats records and their count (0 for a class without habitats).
void C_getHAB(const std::int32_t* classification, const kvabi::CantrelClassRecord* habitatClass,
              std::int32_t* nHabitats, kvabi::CantrelHabitatRecord* habitats, char* errmsg);
// The plant species of the habitat of that name (NUL-terminated, trailing blanks
// removed) in a classification: at most kCantrelMaxSpecies records and their count.
void C_getSpecies(const std::int32_t* classification, const char* habitatName, std::int32_t* nSpecies,
                  kvabi::CantrelSpeciesRecord* species, char* errmsg);
}

namespace kvabi {
using C_Init_fn = decltype(::C_Init);
using C_getEunis_fn = decltype(::C_getEunis);
using C_getHAB_fn = decltype(::C_getHAB);
using C_getSpecies_fn = decltype(::C_getSpecies);
}  // namespace kvabi
