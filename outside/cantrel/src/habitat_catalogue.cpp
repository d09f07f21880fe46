/*
 * Builds a fixed table of habitat classes in memory and answers look-ups in it by class code or by
 * habitat name. The table is created once, on the first request, and from then on shared read-only
 * by every function here, so the references returned point into it and stay valid until the
 * program ends. A look-up strips trailing blanks from its key, walks the classes in order and
 * picks one of two habitat lists per class according to the classification. Unknown keys end in
 * std::invalid_argument, and entries beyond the given limits in std::length_error.
 */
#include "cantrel/habitat_catalogue.h"

#include <initializer_list>
#include <stdexcept>

namespace cantrel {
namespace {

using Names = std::initializer_list<const char*>;

// A habitat with its species by layer: trees, shrubs (dwarf shrubs and brambles),
// the field layer (grasses, sedges, herbs, ferns) and the ground layer (mosses, lichens).
Habitat habitat(const char* code, const char* name, Names trees, Names shrubs, Names field, Names ground) {
  // The species list starts empty and is filled layer by layer below. The name lists only refer to
  // arrays that live as long as the calling expression, so each name is copied into a std::string
  // here.
  Habitat h{code, name, {}};
  const auto add = [&h](Names names, const char* layer) {
    for (const char* species : names) h.species.push_back({species, layer});
  };
  // The order of these four calls fixes the order of the species in the result: trees, shrubs,
  // field, ground. An empty list simply adds nothing.
  add(trees, "tree");
  add(shrubs, "shrub");
  add(field, "field");
  add(ground, "ground");
  return h;
}

// Entries are positional: code, name, description, map units, annex habitats. The last two have
// the same type, so swapping them would compile and quietly put habitats under the wrong
// classification. The order of the push_back calls is the order in which classes are numbered and
// searched.
std::vector<HabitatClass> buildCatalogue() {
  std::vector<HabitatClass> classes;

  // M11 shows how the layers add up: 2 trees, 2 shrubs, 6 field and 5 ground species give a list
  // of 15.
  classes.push_back({"W1", "Coniferous woodland",
                     "Woodland dominated by spruce or pine on acid, nutrient-poor soils.",
                     {habitat("M11", "Spruce forest on podzol with bilberry and feather mosses",
                              {"Picea abies", "Sorbus aucuparia"},
                              {"Vaccinium myrtillus", "Vaccinium vitis-idaea"},
                              {"Deschampsia flexuosa", "Oxalis acetosella", "Maianthemum bifolium",
                               "Trientalis europaea", "Luzula pilosa", "Dryopteris carthusiana"},
                              {"Pleurozium schreberi", "Hylocomium splendens", "Dicranum scoparium",
                               "Polytrichum formosum", "Sphagnum girgensohnii"}),
                      habitat("M12", "Pine forest on sandy podzol with heather and cowberry",
                              {"Pinus sylvestris", "Betula pubescens"},
                              {"Calluna vulgaris", "Vaccinium vitis-idaea", "Vaccinium myrtillus", "Empetrum nigrum"},
                              {"Deschampsia flexuosa", "Melampyrum pratense", "Carex pilulifera"},
                              {"Pleurozium schreberi", "Dicranum scoparium", "Leucobryum glaucum",
                               "Cladonia portentosa"})},
                     {habitat("A91", "Acid spruce forest of the montane and boreal zones",
                              {"Picea abies", "Sorbus aucuparia"}, {"Vaccinium myrtillus"},
                              {"Deschampsia flexuosa", "Oxalis acetosella", "Maianthemum bifolium",
                               "Trientalis europaea", "Luzula pilosa", "Dryopteris carthusiana", "Homogyne alpina"},
                              {"Hylocomium splendens", "Pleurozium schreberi", "Dicranum scoparium",
                               "Sphagnum girgensohnii"}),
                      habitat("A92", "Wooded bog margin with pine and downy birch",
                              {"Pinus sylvestris", "Betula pubescens"},
                              {"Vaccinium uliginosum", "Vaccinium myrtillus", "Empetrum nigrum"},
                              {"Molinia caerulea", "Eriophorum vaginatum"},
                              {"Sphagnum girgensohnii", "Pleurozium schreberi"})}});

  // The first empty list is the map units: this class has habitats in classification 2 only, and a
  // request for classification 1 returns an empty list, not an error.
  classes.push_back({"W2", "Broadleaved woodland", "Woodland dominated by beech, oak or birch on acid soils.",
                     {},
                     {habitat("A93", "Acid beech forest with wavy hair-grass",
                              {"Fagus sylvatica", "Quercus robur", "Sorbus aucuparia"}, {"Vaccinium myrtillus"},
                              {"Deschampsia flexuosa", "Luzula pilosa", "Oxalis acetosella", "Maianthemum bifolium",
                               "Dryopteris carthusiana"},
                              {"Polytrichum formosum", "Leucobryum glaucum", "Dicranum scoparium"}),
                      habitat("A94", "Old acid oak woodland on sandy plains",
                              {"Quercus robur", "Betula pubescens", "Sorbus aucuparia"},
                              {"Vaccinium myrtillus", "Lonicera periclymenum"},
                              {"Deschampsia flexuosa", "Molinia caerulea", "Melampyrum pratense"},
                              {"Dicranum scoparium"})}});

  // The empty first list of each habitat here is the tree layer. It has to stay, because the layer
  // is decided by position alone; without it the dwarf shrubs would be labelled "tree".
  classes.push_back({"H1", "Heath and dwarf-shrub communities",
                     "Open vegetation of dwarf shrubs on very acid, poor soils.",
                     {habitat("M21", "Dry heath with heather and crowberry", {},
                              {"Calluna vulgaris", "Empetrum nigrum", "Vaccinium myrtillus"},
                              {"Deschampsia flexuosa", "Carex pilulifera", "Potentilla erecta", "Galium saxatile",
                               "Nardus stricta"},
                              {"Hypnum jutlandicum", "Dicranum scoparium"}),
                      habitat("M22", "Wet heath with cross-leaved heath and purple moor-grass", {},
                              {"Erica tetralix", "Calluna vulgaris", "Vaccinium uliginosum"},
                              {"Molinia caerulea", "Potentilla erecta", "Nardus stricta"}, {"Sphagnum compactum"})},
                     {habitat("A41", "Dry heath of lowland and upland", {},
                              {"Calluna vulgaris", "Empetrum nigrum", "Vaccinium myrtillus", "Vaccinium vitis-idaea"},
                              {"Deschampsia flexuosa", "Carex pilulifera", "Potentilla erecta", "Galium saxatile"},
                              {"Dicranum scoparium", "Pleurozium schreberi"}),
                      habitat("A42", "Wet heath with cross-leaved heath", {}, {"Erica tetralix", "Calluna vulgaris"},
                              {"Molinia caerulea", "Potentilla erecta", "Trichophorum cespitosum"},
                              {"Sphagnum compactum"})}});

  // For M31 only the third list is filled, so its 8 species all carry the layer "field".
  classes.push_back({"G1", "Acid grassland", "Grassland on leached, acid soils, grazed or mown.",
                     {habitat("M31", "Acid grassland with bent and sheep's fescue", {}, {},
                              {"Agrostis capillaris", "Festuca ovina", "Anthoxanthum odoratum", "Holcus lanatus",
                               "Rumex acetosella", "Galium saxatile", "Potentilla erecta", "Luzula campestris"},
                              {}),
                      habitat("M32", "Mat-grass sward on leached soil", {}, {"Calluna vulgaris"},
                              {"Nardus stricta", "Festuca ovina", "Carex pilulifera", "Potentilla erecta",
                               "Galium saxatile", "Deschampsia flexuosa"},
                              {})},
                     {habitat("A61", "Species-rich mat-grass grassland on siliceous soil", {},
                              {"Calluna vulgaris", "Vaccinium myrtillus"},
                              {"Nardus stricta", "Festuca ovina", "Agrostis capillaris", "Anthoxanthum odoratum",
                               "Carex pilulifera", "Potentilla erecta", "Galium saxatile", "Arnica montana"},
                              {})}});

  // The reverse of W2: one map unit, and an empty list for the annex habitats.
  classes.push_back({"C1", "Clearings and disturbed ground",
                     "Felled or wind-thrown forest and other open ground rich in nitrogen.",
                     {habitat("M41", "Nitrophilous clearing with rosebay willowherb and raspberry",
                              {"Betula pubescens"}, {"Rubus idaeus"},
                              {"Epilobium angustifolium", "Urtica dioica", "Galeopsis tetrahit", "Senecio sylvaticus",
                               "Calamagrostis epigejos", "Digitalis purpurea", "Deschampsia flexuosa"},
                              {})},
                     {}});

  // Both lists are empty, yet the class is still listed and its code is still found by habitatsOf.
  classes.push_back({"A1", "Open water", "Lakes, ponds and streams; no terrestrial vegetation listed.", {}, {}});
  return classes;
}

// Removes blanks and tabs at the end only, so that padded text from a caller matches the
// catalogue. "H1  " has its last other character at index 1 and becomes "H1"; text of nothing but
// blanks becomes empty.
std::string trimmedRight(const std::string& text) {
  const auto end = text.find_last_not_of(" \t");
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

// Everything other than MapUnits selects the annex list, so numbers from callers must pass through
// classificationOf first, which lets only 1 and 2 through.
const std::vector<Habitat>& habitatsIn(const HabitatClass& c, Classification classification) {
  return classification == Classification::MapUnits ? c.mapUnits : c.annexHabitats;
}

// The limit is inclusive and counts bytes: with a limit of 4, "M11" passes and a text of 5 bytes
// throws. The message carries the full text so that the entry can be found.
void checkLength(const std::string& text, std::size_t limit, const char* what) {
  if (text.size() > limit) throw std::length_error(std::string(what) + " too long: " + text);
}

}  // namespace

const std::vector<HabitatClass>& habitatClasses() {
  // A local static is initialised on the first call, and the language guarantees this happens once
  // even when several threads arrive together. Since the vector is const and never rebuilt,
  // references to its classes, habitats and species do not go stale.
  static const std::vector<HabitatClass> catalogue = buildCatalogue();
  return catalogue;
}

// The enum values match these numbers, but a plain cast would also accept 0 or 3; the explicit
// tests turn those into an exception.
Classification classificationOf(int number) {
  if (number == 1) return Classification::MapUnits;
  if (number == 2) return Classification::AnnexHabitats;
  throw std::invalid_argument("unknown classification " + std::to_string(number));
}

const std::vector<Habitat>& habitatsOf(Classification classification, const std::string& classCode) {
  // Only the caller's code is trimmed, so codes in the catalogue must be written without trailing
  // blanks or they would never match.
  const std::string code = trimmedRight(classCode);
  for (const HabitatClass& c : habitatClasses())
    if (c.code == code) return habitatsIn(c, classification);
  // Reached only when no class has the code. A class that exists but has no habitats in this
  // classification has already returned its empty list.
  throw std::invalid_argument("unknown habitat class " + code);
}

// The comparison is exact, including upper and lower case, and covers all classes but just one
// classification. "Dry heath with heather and crowberry" is found among the map units and throws
// for the annex habitats. The first match in catalogue order wins, so a name should occur once per
// classification.
const Habitat& habitatNamed(Classification classification, const std::string& name) {
  const std::string wanted = trimmedRight(name);
  for (const HabitatClass& c : habitatClasses())
    for (const Habitat& h : habitatsIn(c, classification))
      if (h.name == wanted) return h;
  throw std::invalid_argument("unknown habitat " + wanted);
}

// Stops at the first entry that does not fit, so one call reports one problem. Limits are passed
// in, which keeps this code independent of the record layouts.
void checkCatalogue(std::size_t codeLength, std::size_t classNameLength, std::size_t habitatNameLength,
                    std::size_t speciesNameLength, std::size_t maxClasses, std::size_t maxHabitats,
                    std::size_t maxSpecies) {
  const auto& classes = habitatClasses();
  // Too many entries must be an error here, because the routines that copy records out just stop
  // at their capacity and would drop the rest without a message.
  if (classes.size() > maxClasses) throw std::length_error("too many habitat classes");
  for (const HabitatClass& c : classes) {
    checkLength(c.code, codeLength, "class code");
    checkLength(c.name, classNameLength, "class name");
    // Goes over pointers to the two lists so that both get the same checks without being copied.
    for (const auto* habitats : {&c.mapUnits, &c.annexHabitats}) {
      if (habitats->size() > maxHabitats) throw std::length_error("too many habitats in class " + c.code);
      for (const Habitat& h : *habitats) {
        // Habitat codes share the limit of the class codes, while names have separate limits for
        // classes, habitats and species.
        checkLength(h.code, codeLength, "habitat code");
        checkLength(h.name, habitatNameLength, "habitat name");
        if (h.species.size() > maxSpecies) throw std::length_error("too many species in habitat " + h.code);
        for (const PlantSpecies& s : h.species) checkLength(s.name, speciesNameLength, "species name");
      }
    }
  }
}

}  // namespace cantrel
