// A site written on a system whose file names ignore case names its files in
// another case than the disk has them. Wherever a side shows a library's message
// about such a file, on the real libraries, the file of the other case is named
// after it: the charts' observations, the calibration's check of the observations
// before a chain, and the vegetation tab's species file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>

#include "calib/observation_sds.h"
#include "kvabi/dynamic_library.h"
#include "kvabi/morvix.h"
#include "results/time_development_content.h"
#include "temporary_folder.h"
#include "veg/cveg.h"

namespace fs = std::filesystem;

namespace {

TEST(LibraryMessageNotes, EverySideNamesTheFileOfAnotherCaseAfterTheLibrarysMessage) {
  TemporaryFolder dir{"roads_message_notes", TemporaryFolder::Contents::kExamples};
  fs::rename(dir / "obs" / "ph.obs", dir / "obs" / "PH.obs");
  fs::copy_file(dir / "NIMBRA5d_20-5-2016_2s.csv.csv", dir / "Species.CSV");
  const std::string site = dir.path.string() + "/";
  kvabi::DynamicLibrary morvix{"libMorvix.so", KV_BIN_DIR};
  ASSERT_TRUE(morvix.isLoaded()) << morvix.error();
  auto* reader = morvix.symbol<kvabi::FREADOBSDIR_fn>("FREADOBSDIR");
  ASSERT_NE(reader, nullptr);

  struct Path {
    std::string side, otherCase;
    std::function<std::string()> shown;  // the message the side shows
  } paths[] = {
      {"charts", site + "obs/PH.obs",
       [&] { return results::ReadObservationSet(reader, site, "obs/ph.obs;\\1 \\2").message; }},
      {"calibration", site + "obs/PH.obs",
       [&] {
         try {
           calib::MorvixSpreadReader(reader, site)("obs/ph.obs;\\1 \\2");
         } catch (const std::runtime_error& refusal) {
           return std::string(refusal.what());
         }
         return std::string();
       }},
      {"vegetation", site + "Species.CSV",
       [&] {
         try {
           veg::CVEG("NIMBRA", 51, KV_BIN_DIR).InitSpecies(1950, 2000, site + "species.csv");
         } catch (const veg::VegError& refusal) {
           return std::string(refusal.what());
         }
         return std::string();
       }},
  };
  for (const Path& p : paths) {
    const std::string message = p.shown();
    ASSERT_FALSE(message.empty()) << p.side;
    const std::size_t note = message.find("\n" + p.otherCase + " exists there: file names that differ only by case "
                                          "are different names on this system.");
    EXPECT_NE(note, std::string::npos) << p.side << ": " << message;
  }
}

}  // namespace
