// A species file in the forms other systems save it (UTF-16, lines ending in CR
// alone, a DOS end-of-file mark), through INITNIMBRA's 128-byte message and the
// notes after it: refused with what the user must read, or read as the plain file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "flib/text_form.h"
#include "flib_testing/scratch_base.h"
#include "flib_testing/text_forms.h"
#include "kvabi/message.h"
#include "kvabi/nimbra.h"

namespace {

using flib_testing::missingPart;
using flib_testing::textForms;

struct Read {
  std::int32_t nSpecies = -1;
  std::string told;  // the message and the notes after it
};

Read readSpecies(const std::string& path) {
  std::vector<kvabi::SpeciesRecord> species(kvabi::kNimbraMaxSpecies);
  std::vector<char> groupNames(kvabi::kNimbraGroupSlots * kvabi::kNimbraGroupNameSize);
  kvabi::ScalingRecord scaling{};
  kvabi::LimitsRecord limits{};
  std::int32_t nGroups = 0;
  char message[kvabi::kMessageSize];
  Read read;
  INITNIMBRA(path.c_str(), &read.nSpecies, species.data(), &nGroups, groupNames.data(), &scaling, &limits, message);
  std::string text = kvabi::message(message);
  text.erase(text.find_last_not_of(' ') + 1);
  read.told = text + flib::textFormNotes(text);
  return read;
}

TEST(SpeciesFileForms, AreRefusedOrReadAsThePlainFile) {
  const std::filesystem::path dir = flib_testing::scratchBase() / ("nimbra_text_form_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::ifstream in(std::string(KV_TEST_DATA_DIR) + "/species_small.dat", std::ios::binary);
  const std::string plain((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string file = (dir / "species.csv").string();
  std::ofstream(file, std::ios::binary) << plain;
  const Read asPlain = readSpecies(file);
  ASSERT_EQ(asPlain.told, "");
  ASSERT_GT(asPlain.nSpecies, 0);
  // Line 2 is never read: a 0x1A there is no fault. The same mark in line 3 is.
  std::vector<flib_testing::TextForm> forms = textForms(plain, file);
  for (flib_testing::TextForm& form : forms)
    if (form.what == std::string("a DOS end-of-file mark inside")) form.told.clear();
  const std::size_t thirdLine = plain.find('\n', plain.find('\n') + 1) + 1;
  forms.push_back({"a DOS end-of-file mark inside line 3", plain.substr(0, thirdLine) + "\x1A" + plain.substr(thirdLine),
                   {file, "Line 3", "control character 0x1A"}});
  for (const auto& form : forms) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << form.bytes;
    const Read read = readSpecies(file);
    if (form.told.empty()) {
      EXPECT_EQ(read.told, "") << form.what;
      EXPECT_EQ(read.nSpecies, asPlain.nSpecies) << form.what;
    } else {
      EXPECT_EQ(missingPart(read.told, form.told), "") << form.what << ": " << read.told;
    }
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
