#pragma once
// The habitat catalogue of libCantrel.so: habitat classes, their habitats in two
// classifications and the plant species of each habitat. The data is a small
// illustrative classification of forest, heath, grassland and clearing habitats of
// acid soils, whose species are those of the program's bundled species file
// (words separated by blanks) and a few that the file does not hold.
#include <string>
#include <vector>

namespace cantrel {

// The two classifications, numbered as the callers ask for them.
enum class Classification { MapUnits = 1, AnnexHabitats = 2 };

struct PlantSpecies {
  std::string name;   // e.g. "Picea abies"
  std::string layer;  // "tree", "shrub", "field" or "ground"
};

struct Habitat {
  std::string code;  // at most 4 characters
  std::string name;  // at most 255 characters
  std::vector<PlantSpecies> species;
};

struct HabitatClass {
  std::string code;
  std::string name;
  std::string description;
  std::vector<Habitat> mapUnits;       // classification 1
  std::vector<Habitat> annexHabitats;  // classification 2
};

// Every class in catalogue order (a class may have no habitats in a classification).
const std::vector<HabitatClass>& habitatClasses();

// The classification of that number; throws std::invalid_argument for any other.
Classification classificationOf(int number);

// The habitats of the class with that code; throws std::invalid_argument for an
// unknown class.
const std::vector<Habitat>& habitatsOf(Classification classification, const std::string& classCode);

// The habitat of that name (trailing blanks ignored); throws std::invalid_argument
// when the classification has none of that name.
const Habitat& habitatNamed(Classification classification, const std::string& name);

// Checks that every class, habitat and species fits the records the callers pass
// (code, name and count limits); throws std::length_error naming the first that does not.
void checkCatalogue(std::size_t codeLength, std::size_t classNameLength, std::size_t habitatNameLength,
                    std::size_t speciesNameLength, std::size_t maxClasses, std::size_t maxHabitats,
                    std::size_t maxSpecies);

}  // namespace cantrel
