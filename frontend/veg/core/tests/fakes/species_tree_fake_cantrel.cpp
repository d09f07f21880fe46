// Stand-in habitat libraries for the species selection tests, one per variant:
// FAKE_OMIT_<routine> lacks a routine, FAKE_INIT_FAILS, FAKE_EUNIS_FAILS and
// FAKE_HAB_FAILS (classification 2 only) report a message, FAKE_BEYOND_TABLES
// reports counts larger than the caller's tables while writing only up to them.
// Otherwise: classes K1 (habitats in both classifications), K2 (none) and K3
// (one habitat in classification 1 only); a habitat's species name the habitat;
// the species of the second habitat of classification 2 give a message.
#include <cstring>
#include <string>

#include "kvabi/cantrel.h"
#include "kvabi/fixed_text.h"
#include "kvabi/message.h"

namespace {

[[maybe_unused]] void setClass(kvabi::CantrelClassRecord& r, const char* code, const char* name) {
  std::memset(&r, 0, sizeof r);
  kvabi::toCString(r.code, sizeof r.code, code);
  kvabi::toCString(r.name, sizeof r.name, name);
}

[[maybe_unused]] void setHabitat(kvabi::CantrelHabitatRecord& r, const std::string& code, const std::string& name) {
  std::memset(&r, 0, sizeof r);
  kvabi::toCString(r.code, sizeof r.code, code);
  kvabi::toCString(r.name, sizeof r.name, name);
}

}  // namespace

extern "C" {

#ifndef FAKE_OMIT_C_Init
void C_Init(char* errmsg) {
#ifdef FAKE_INIT_FAILS
  kvabi::setMessage(errmsg, "xhabitat data not found");
#else
  kvabi::clearMessage(errmsg);
#endif
}
#endif

#ifndef FAKE_OMIT_C_getEunis
void C_getEunis(std::int32_t* nClasses, [[maybe_unused]] kvabi::CantrelClassRecord* classes, char* errmsg) {
  kvabi::clearMessage(errmsg);
#if defined(FAKE_EUNIS_FAILS)
  *nClasses = 0;
  kvabi::setMessage(errmsg, "xclass list damaged");
#elif defined(FAKE_BEYOND_TABLES)
  for (int i = 0; i < kvabi::kCantrelMaxClasses; ++i) setClass(classes[i], i == 0 ? "B1" : "B2", "Crowded class");
  *nClasses = 1000000;
#else
  setClass(classes[0], "K1", "First class   ");
  setClass(classes[1], "K2", "Empty class");
  setClass(classes[2], "K3", "Third class");
  *nClasses = 3;
#endif
}
#endif

#ifndef FAKE_OMIT_C_getHAB
void C_getHAB(const std::int32_t* classification, const kvabi::CantrelClassRecord* habitatClass,
              std::int32_t* nHabitats, [[maybe_unused]] kvabi::CantrelHabitatRecord* habitats, char* errmsg) {
  kvabi::clearMessage(errmsg);
  *nHabitats = 0;
  const std::string code = habitatClass->code;
  const std::string prefix = *classification == 1 ? "Unit" : "Annex";
#if defined(FAKE_HAB_FAILS)
  if (*classification == 2) {
    kvabi::setMessage(errmsg, "xno habitats for K1");
    return;
  }
#endif
#if defined(FAKE_BEYOND_TABLES)
  if (code == "B1") {
    for (int j = 0; j < kvabi::kCantrelMaxHabitats; ++j) setHabitat(habitats[j], "H", prefix + " crowded habitat");
    *nHabitats = 100000;
  }
#else
  if (code == "K1") {
    setHabitat(habitats[0], "A", prefix + " habitat one");
    // A name longer than a node text before it would hold, with the words the node text shows after the code.
    setHabitat(habitats[1], "AB12", prefix + " habitat two (B) - " + std::string(200, 'w'));
    *nHabitats = 2;
  } else if (code == "K3" && *classification == 1) {
    setHabitat(habitats[0], "C3", prefix + " habitat three  ");
    *nHabitats = 1;
  }
#endif
}
#endif

#ifndef FAKE_OMIT_C_getSpecies
void C_getSpecies([[maybe_unused]] const std::int32_t* classification, const char* habitatName, std::int32_t* nSpecies,
                  kvabi::CantrelSpeciesRecord* species, char* errmsg) {
  kvabi::clearMessage(errmsg);
  const std::string name = habitatName;
  if (name.empty() || name.back() == ' ') {
    *nSpecies = 0;
    kvabi::setMessage(errmsg, "xhabitat name not trimmed");
    return;
  }
  if (name.rfind("Annex habitat two", 0) == 0) {
    *nSpecies = 0;
    kvabi::setMessage(errmsg, "xspecies list damaged");
    return;
  }
#if defined(FAKE_BEYOND_TABLES)
  for (int i = 0; i < kvabi::kCantrelMaxSpecies; ++i) {
    std::memset(&species[i], 0, sizeof species[i]);
    kvabi::toCString(species[i].name, sizeof species[i].name, "Crowded species");
  }
  *nSpecies = 100000;
#else
  // Two species: one naming the classification and habitat, one shared.
  std::memset(species, 0, 2 * sizeof *species);
  kvabi::toCString(species[0].name, sizeof species[0].name,
                   std::to_string(*classification) + ":" + name.substr(0, 100));
  kvabi::toCString(species[1].name, sizeof species[1].name, "Picea abies   ");
  *nSpecies = 2;
#endif
}
#endif

}  // extern "C"
