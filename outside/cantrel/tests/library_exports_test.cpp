// libCantrel.so as the program loads it: exactly four routines in its dynamic
// symbol table, records of the shared layout, counts within the caller's tables,
// and 'x' messages for what it does not know.
#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "kvabi/cantrel.h"
#include "kvabi/dynamic_library.h"
#include "kvabi/message.h"

namespace {

const std::string kLibraryPath = std::string(KV_BIN_DIR) + "/libCantrel.so";

// The defined global symbols of a 64-bit ELF file's dynamic symbol table.
std::set<std::string> definedDynamicSymbols(const std::string& path) {
  // A file that cannot be opened leaves the image empty, so the result is an empty set and the
  // comparison with the expected names fails.
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (image.size() < sizeof(Elf64_Ehdr)) return {};
  // Headers and symbols are copied out with memcpy because the byte buffer promises no alignment
  // for these structs.
  Elf64_Ehdr header;
  std::memcpy(&header, image.data(), sizeof header);
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64) return {};
  // Section headers lie e_shentsize bytes apart from e_shoff on: with 64-byte entries, section 2
  // starts at e_shoff + 128.
  const auto section = [&](std::size_t i) {
    Elf64_Shdr s;
    std::memcpy(&s, image.data() + header.e_shoff + i * header.e_shentsize, sizeof s);
    return s;
  };
  std::set<std::string> names;
  for (std::size_t i = 0; i < header.e_shnum; ++i) {
    const Elf64_Shdr symbols = section(i);
    if (symbols.sh_type != SHT_DYNSYM) continue;
    // For a symbol table, sh_link is the index of the section that holds its names.
    const Elf64_Shdr strings = section(symbols.sh_link);
    for (std::size_t k = 0; k < symbols.sh_size / sizeof(Elf64_Sym); ++k) {
      Elf64_Sym symbol;
      std::memcpy(&symbol, image.data() + symbols.sh_offset + k * sizeof symbol, sizeof symbol);
      const int binding = ELF64_ST_BIND(symbol.st_info);
      // Undefined entries are imports and local ones are not visible to a loader. Weak symbols
      // count as exports, so a stray inline function or template instance would show up too.
      if (symbol.st_shndx == SHN_UNDEF || (binding != STB_GLOBAL && binding != STB_WEAK)) continue;
      // st_name is a byte offset into the string table; the name runs from there to its NUL.
      names.insert(image.data() + strings.sh_offset + symbol.st_name);
    }
  }
  return names;
}

TEST(CantrelExports, ExactlyTheFourRoutines) {
  const std::set<std::string> expected = {"C_Init", "C_getEunis", "C_getHAB", "C_getSpecies"};
  EXPECT_EQ(definedDynamicSymbols(kLibraryPath), expected);
}

class CantrelLibrary : public ::testing::Test {
 protected:
  // The order matters: the routines are looked up first, C_Init runs before the others, and the
  // class table is filled last because habitatsOf passes its records back to the library. A failed
  // ASSERT here keeps the test body from running.
  void SetUp() override {
    ASSERT_TRUE(library.isLoaded()) << library.error();
    init = library.symbol<kvabi::C_Init_fn>("C_Init");
    getEunis = library.symbol<kvabi::C_getEunis_fn>("C_getEunis");
    getHAB = library.symbol<kvabi::C_getHAB_fn>("C_getHAB");
    getSpecies = library.symbol<kvabi::C_getSpecies_fn>("C_getSpecies");
    ASSERT_TRUE(init && getEunis && getHAB && getSpecies);
    // 'q' is neither blank nor NUL, so ok() fails if C_Init leaves the message untouched.
    std::memset(message, 'q', sizeof message);
    init(message);
    ASSERT_TRUE(ok()) << message;
    getEunis(&nClasses, classes.data(), message);
    ASSERT_TRUE(ok()) << message;
  }
  // The first character alone carries the status; the error messages expected below start with
  // 'x'.
  bool ok() const { return message[0] == ' ' || message[0] == '\0'; }
  // Habitats of class i in a classification.
  std::vector<kvabi::CantrelHabitatRecord> habitatsOf(int classification, int i) {
    std::vector<kvabi::CantrelHabitatRecord> table(kvabi::kCantrelMaxHabitats);
    // -1 cannot pass for a count: if the library never wrote n, the resize below would throw
    // instead of giving an empty table.
    std::int32_t n = -1;
    getHAB(&classification, &classes[static_cast<std::size_t>(i)], &n, table.data(), message);
    EXPECT_TRUE(ok()) << message;
    table.resize(static_cast<std::size_t>(n));
    return table;
  }

  kvabi::DynamicLibrary library{"libCantrel.so", KV_BIN_DIR};
  kvabi::C_Init_fn* init = nullptr;
  kvabi::C_getEunis_fn* getEunis = nullptr;
  kvabi::C_getHAB_fn* getHAB = nullptr;
  kvabi::C_getSpecies_fn* getSpecies = nullptr;
  char message[kvabi::kMessageSize];
  std::int32_t nClasses = -1;
  std::vector<kvabi::CantrelClassRecord> classes = std::vector<kvabi::CantrelClassRecord>(kvabi::kCantrelMaxClasses);
};

TEST_F(CantrelLibrary, ClassesHabitatsAndSpeciesThroughTheRecords) {
  ASSERT_GE(nClasses, 2);
  ASSERT_LE(nClasses, kvabi::kCantrelMaxClasses);
  // Code from byte 0, name from byte 5, both NUL-terminated.
  const char* first = reinterpret_cast<const char*>(&classes[0]);
  // Read by byte offset, not by field, so the layout itself is tested: a code has 5 bytes, at most
  // 4 characters and the NUL, which puts the name at byte 5.
  EXPECT_STREQ(first, "W1");
  EXPECT_STREQ(first + 5, "Coniferous woodland");

  for (int classification : {1, 2}) {
    int classesWithout = 0;
    for (int i = 0; i < nClasses; ++i) {
      const auto habitats = habitatsOf(classification, i);
      classesWithout += habitats.empty();
      for (const auto& h : habitats) {
        const char* bytes = reinterpret_cast<const char*>(&h);
        EXPECT_LE(std::strlen(bytes), 4u);
        const std::string name(bytes + 5);
        std::vector<kvabi::CantrelSpeciesRecord> species(kvabi::kCantrelMaxSpecies);
        std::int32_t n = -1;
        getSpecies(&classification, name.c_str(), &n, species.data(), message);
        EXPECT_TRUE(ok()) << message;
        EXPECT_GT(n, 0) << name;
        // The count stored in the habitat record and the one from C_getSpecies reach the caller by
        // separate calls and must agree.
        EXPECT_EQ(n, h.speciesCount);
        for (int s = 0; s < n; ++s) EXPECT_GT(std::strlen(reinterpret_cast<const char*>(&species[s])), 3u);
      }
    }
    EXPECT_GE(classesWithout, 1) << "classification " << classification;
  }
}

TEST_F(CantrelLibrary, SpruceForestSpecies) {
  const auto habitats = habitatsOf(1, 0);
  ASSERT_FALSE(habitats.empty());
  EXPECT_STREQ(habitats[0].code, "M11");
  const std::int32_t classification = 1;
  std::vector<kvabi::CantrelSpeciesRecord> species(kvabi::kCantrelMaxSpecies);
  std::int32_t n = 0;
  getSpecies(&classification, habitats[0].name, &n, species.data(), message);
  ASSERT_TRUE(ok()) << message;
  ASSERT_GT(n, 2);
  EXPECT_STREQ(species[0].name, "Picea abies");
  EXPECT_STREQ(species[0].layer, "tree");
}

TEST_F(CantrelLibrary, UnknownClassificationClassOrHabitatGiveMessages) {
  std::vector<kvabi::CantrelHabitatRecord> habitats(kvabi::kCantrelMaxHabitats);
  std::vector<kvabi::CantrelSpeciesRecord> species(kvabi::kCantrelMaxSpecies);
  // Starts above 0, so the 0 expected after the first case has to be written by the library.
  std::int32_t n = 7;
  // A case with a classCode goes to C_getHAB; one with a null classCode goes to C_getSpecies with
  // its habitat.
  struct Case { std::int32_t classification; const char* classCode; const char* habitat; const char* expected; };
  const Case cases[] = {
      {3, "W1", nullptr, "xunknown classification 3"},
      {1, "Q9", nullptr, "xunknown habitat class Q9"},
      {2, nullptr, "Spruce forest on podzol with bilberry and feather mosses", "xunknown habitat"},
      {0, nullptr, "Dry heath with heather and crowberry", "xunknown classification 0"},
  };
  for (const Case& c : cases) {
    if (c.classCode) {
      // Zeroed first, so the bytes that strcpy does not reach hold no leftovers.
      kvabi::CantrelClassRecord record{};
      std::strcpy(record.code, c.classCode);
      getHAB(&c.classification, &record, &n, habitats.data(), message);
    } else {
      getSpecies(&c.classification, c.habitat, &n, species.data(), message);
    }
    // rfind at position 0 returns 0 just when the message starts with the expected text, so
    // "xunknown habitat" also accepts a message that goes on to name the habitat.
    EXPECT_EQ(kvabi::message(message).rfind(c.expected, 0), 0u) << kvabi::message(message);
    EXPECT_EQ(n, 0);
  }
}

}  // namespace
