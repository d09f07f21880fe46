// The example's site file in the forms other systems save it (UTF-16, lines ending
// in CR alone, a DOS end-of-file mark), through both readers of a site file: the
// front end's and the site-input reader, whose message a 128-byte field holds. Each
// form is refused with what the user must read (the message and the notes after
// it), or read as the plain file. Today UTF-16 gave "line 1 holds a NUL character"
// and CR alone "No parameter of the model found in data file".
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "birnel/site_file.h"
#include "femodel/korvelp_params.h"
#include "femodel/mod_param.h"
#include "femodel/model_error.h"
#include "flib/text_form.h"
#include "flib_testing/scratch_base.h"
#include "flib_testing/text_forms.h"
#include "kvabi/message.h"

namespace fs = std::filesystem;
using flib_testing::missingPart;
using flib_testing::textForms;

namespace {

const std::vector<std::string> kOutputNames = {"ps", "Sdep", "bsat", "pH", "Cpool", "CNrat"};

std::string toldInFull(const std::string& message) { return message + flib::textFormNotes(message); }

// What the front end's reader read: the period and the number of parameter lines, or its message.
struct FrontEndRead {
  int lines = 0;
  std::string period, told;
};

FrontEndRead readByTheFrontEnd(const std::string& file) {
  CModParamList list;
  RegisterKorvelpParams(list);
  std::string balance, title;
  FrontEndRead read;
  try {
    read.lines = list.ReadDataFile(file, 4, kOutputNames, balance, title);
    read.period = list.GetValue("period");
  } catch (const ModelError& error) {
    read.told = toldInFull(error.what());
  }
  return read;
}

// What the site-input reader read: its lines, or its message as its caller's field holds it.
struct SiteInputRead {
  std::size_t lines = 0;
  std::string told;
};

SiteInputRead readBySiteInputReader(const std::string& file) {
  SiteInputRead read;
  try {
    read.lines = birnel::readSiteFile(file).lines.size();
  } catch (const kvabi::Failure& failure) {
    read.told = toldInFull(kvabi::fitMessage(failure.what(), kvabi::kMessageSize - 1));
  }
  return read;
}

TEST(SiteFileForms, BothReadersRefuseThemOrReadThePlainFile) {
  const fs::path dir = flib_testing::scratchBase() / ("site_file_forms_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ifstream in(std::string(KV_EXAMPLES_DIR) + "/spruce_podzol.inp", std::ios::binary);
  const std::string plain((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string file = (dir / "spruce_podzol.inp").string();
  std::ofstream(file, std::ios::binary) << plain;
  const FrontEndRead plainFrontEnd = readByTheFrontEnd(file);
  const SiteInputRead plainSiteInput = readBySiteInputReader(file);
  ASSERT_EQ(plainFrontEnd.told, "");
  ASSERT_EQ(plainSiteInput.told, "");
  for (const auto& form : textForms(plain, file)) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << form.bytes;
    const FrontEndRead frontEnd = readByTheFrontEnd(file);
    const SiteInputRead siteInput = readBySiteInputReader(file);
    if (form.told.empty()) {
      EXPECT_EQ(frontEnd.told, "") << form.what;
      EXPECT_EQ(frontEnd.lines, plainFrontEnd.lines) << form.what;
      EXPECT_EQ(frontEnd.period, plainFrontEnd.period) << form.what;
      EXPECT_EQ(siteInput.told, "") << form.what;
      EXPECT_EQ(siteInput.lines, plainSiteInput.lines) << form.what;
      continue;
    }
    EXPECT_EQ(missingPart(frontEnd.told, form.told), "") << form.what << " (front end): " << frontEnd.told;
    EXPECT_EQ(missingPart(siteInput.told, form.told), "") << form.what << " (site input): " << siteInput.told;
  }
  fs::remove_all(dir);
}

}  // namespace
