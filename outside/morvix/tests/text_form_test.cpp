// Observation and series files in the forms other systems save them (UTF-16, lines
// ending in CR alone, a DOS end-of-file mark), through Morvix's routines as the
// program calls them: each is refused with what the user must read, or read as the
// plain file. A file of CR alone gave no observations and a blank message.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "flib/text_form.h"
#include "flib_testing/scratch_base.h"
#include "flib_testing/text_forms.h"
#include "kvabi/dynamic_library.h"
#include "kvabi/message.h"
#include "kvabi/morvix.h"

namespace {

using flib_testing::missingPart;
using flib_testing::textForms;

class MorvixTextForms : public ::testing::Test {
 protected:
  kvabi::DynamicLibrary library{"libMorvix.so", KV_BIN_DIR};
  std::filesystem::path scratch = flib_testing::scratchBase() / ("morvix_text_form_" + std::to_string(getpid()));
  std::string folder = scratch.string() + "/";
  void SetUp() override {
    ASSERT_TRUE(library.isLoaded()) << library.error();
    std::filesystem::create_directories(scratch);
  }
  void TearDown() override { std::filesystem::remove_all(scratch); }
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(scratch / name, std::ios::binary) << bytes;
  }
  static std::string plainText(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The message as the user reads it in the end: the library's and the notes after it.
  static std::string toldInFull(const char* buffer) {
    std::string message = kvabi::message(buffer);
    message.erase(message.find_last_not_of(' ') + 1);
    return message + flib::textFormNotes(message);
  }
};

TEST_F(MorvixTextForms, ObservationFiles) {
  auto* freadobsdir = library.symbol<kvabi::FREADOBSDIR_fn>("FREADOBSDIR");
  ASSERT_NE(freadobsdir, nullptr);
  const std::string plain = plainText(std::string(KV_EXAMPLES_DIR) + "/obs/ph.obs");
  for (const auto& form : textForms(plain, folder + "ph.obs")) {
    write("ph.obs", form.bytes);
    std::int32_t count = -1, valueItem = 0, sdItem = 0;
    std::vector<std::int32_t> years(kvabi::kMaxObservations);
    std::vector<float> values(kvabi::kMaxObservations), sds(kvabi::kMaxObservations);
    char kind = '?';
    char message[kvabi::kMessageSize];
    freadobsdir(folder.c_str(), "ph.obs;\\1 \\2", &count, years.data(), values.data(), sds.data(), &kind, &valueItem,
                &sdItem, message);
    const std::string told = toldInFull(message);
    if (form.told.empty()) {
      EXPECT_EQ(told, "") << form.what;
      ASSERT_EQ(count, 10) << form.what;
      EXPECT_FLOAT_EQ(values[9], 4.36f) << form.what;
      continue;
    }
    EXPECT_EQ(missingPart(told, form.told), "") << form.what << ": " << told;
    EXPECT_EQ(count, 0) << form.what;
  }
}

TEST_F(MorvixTextForms, SeriesFiles) {
  auto* getvecdir = library.symbol<kvabi::GETVECDIR_fn>("GETVECDIR");
  ASSERT_NE(getvecdir, nullptr);
  const std::string plain = "!Year SO4dep NOxdep\r\n1880 0.05 0.02\r\n1990 0.09 0.095\r\n";
  for (const char* reference : {"deposition.txt;NOxdep", "deposition.txt;\\2"}) {
    for (const auto& form : textForms(plain, folder + "deposition.txt")) {
      write("deposition.txt", form.bytes);
      const std::int32_t first = 1880, last = 1990, one = 1;
      const float missing = -998.0f;
      std::vector<float> series(static_cast<std::size_t>(last - first + 1), -7.0f);
      char message[kvabi::kMessageSize];
      getvecdir(folder.c_str(), reference, &first, &last, &first, &last, &one, &missing, series.data(), message);
      const std::string told = toldInFull(message);
      if (form.told.empty()) {
        EXPECT_EQ(told, "") << form.what << " " << reference;
        EXPECT_FLOAT_EQ(series.back(), 0.095f) << form.what << " " << reference;
        continue;
      }
      EXPECT_EQ(missingPart(told, form.told), "") << form.what << " " << reference << ": " << told;
    }
  }
}

}  // namespace
