#pragma once
// One habitat tree of the species selection: the habitat classes of a
// classification with their habitats, and the plant species of a habitat, as the
// habitat library libCantrel.so lists them. Plain C++: the dialog shows the nodes.
#include <stdexcept>
#include <string>
#include <vector>

#include "kvabi/cantrel.h"
#include "kvabi/dynamic_library.h"

namespace veg {

// A failure of the habitat library, with the message to show.
class HabitatLibraryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A habitat of a class; it keeps the habitat it stands for, so its species are
// asked for by that habitat's name whatever the node text shows.
struct HabitatNode {
  std::string text;  // "(%4s) - %s" of code and name
  std::string code;
  std::string name;
};

// A class that has at least one habitat.
struct ClassNode {
  std::string text;  // code + "-" + name
  std::vector<HabitatNode> habitats;
};

class SpeciesTree {
 public:
  static constexpr const char* kLibraryFile = "libCantrel.so";

  // Loads the library from `libraryDirectory` and binds its four routines; a
  // failure leaves the tree without routines and its message in LoadFailure().
  explicit SpeciesTree(const std::string& libraryDirectory, const std::string& fileName = kLibraryFile);

  // "Cannot load libCantrel.so!", "Cannot find routine C_getEunis in libCantrel.so", ...; empty when bound.
  const std::string& LoadFailure() const { return loadFailure_; }
  bool IsBound() const { return loadFailure_.empty(); }

  // The classes of a classification (1 "CantrelMap Units", 2 "Annex I Habitats")
  // that have habitats, in class order. Counts beyond the tables are cut to them.
  // Throws HabitatLibraryError when a routine reports a message. Without routines: no classes.
  std::vector<ClassNode> FillTree(int classification);

  // The plant species of a habitat of the classification last filled (names
  // trailing blanks removed). Throws HabitatLibraryError on a message. Without routines: none.
  std::vector<std::string> GetSpecies(const HabitatNode& habitat) const;

  int Classification() const { return classification_; }
  const std::string& LibraryFile() const { return library_.fileName(); }

 private:
  void check(const char* routine, const char* message) const;

  kvabi::DynamicLibrary library_;
  std::string loadFailure_;
  kvabi::C_Init_fn* C_Init_ = nullptr;
  kvabi::C_getEunis_fn* C_getEunis_ = nullptr;
  kvabi::C_getHAB_fn* C_getHAB_ = nullptr;
  kvabi::C_getSpecies_fn* C_getSpecies_ = nullptr;
  int classification_ = 0;
};

}  // namespace veg
