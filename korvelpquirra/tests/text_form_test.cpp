// The calibration's observation files and prior parameter lists in the forms other
// systems save them (UTF-16, lines ending in CR alone, a DOS end-of-file mark):
// refused with what the user must read in the end, through a 128-byte message and
// the notes after it, or read as the plain file.
#include <gtest/gtest.h>

#include <cstring>

#include "flib/text_form.h"
#include "flib_testing/text_forms.h"
#include "korvelpquirra/likelihood.h"
#include "korvelpquirra/priors.h"
#include "kvabi/fixed_text.h"
#include "kvabi/message.h"
#include "failure_text.h"
#include "scratch.h"

namespace quirra {
namespace {

using flib_testing::missingPart;
using flib_testing::textForms;
using testing::failureOf;
using testing::ScratchDir;

// As the caller's 128-byte message holds the failure, with the notes after it.
std::string toldInFull(const std::string& failure) {
  const std::string message = kvabi::fitMessage(failure, kvabi::kMessageSize - 1);
  return message + flib::textFormNotes(message);
}

TEST(TextForms, ObservationFiles) {
  ScratchDir dir("quirra_text_form");
  const std::string file = dir.file("ph.obs");
  kvabi::ObsDefRecord def;
  std::memset(&def, 0, sizeof def);
  def.inUse = 1;
  kvabi::toFixed(def.fileName, sizeof def.fileName, file);
  def.valueItem = 2;
  def.sdItem = 3;
  def.scale = 1.0f;
  for (const auto& form : textForms("!Year value sd\r\n1988 4.02 0.15\r\n1991 4.05 0.15\r\n", file)) {
    dir.write("ph.obs", form.bytes);
    std::vector<Observation> read;
    const std::string failure = failureOf([&] { read = readObservationFile(file, def, kMissingObservation, {1800, 2100}); });
    if (form.told.empty()) {
      EXPECT_EQ(failure, "") << form.what;
      ASSERT_EQ(read.size(), 2u) << form.what;
      EXPECT_EQ(read[1].value, 4.05f) << form.what;
      continue;
    }
    EXPECT_EQ(missingPart(toldInFull(failure), form.told), "") << form.what << ": " << failure;
  }
}

TEST(TextForms, PriorFiles) {
  ScratchDir dir("quirra_text_form");
  const std::string file = dir.file("calpar.lst");
  for (const auto& form : textForms("! prior\r\nCEC 0 5 15\r\nCpool_0 1 8000.5 200\r\n", file)) {
    dir.write("calpar.lst", form.bytes);
    ParameterList list;
    const std::string failure = failureOf([&] { list = readParameterList(file); });
    if (form.told.empty()) {
      EXPECT_EQ(failure, "") << form.what;
      ASSERT_EQ(list.parameters.size(), 2u) << form.what;
      EXPECT_EQ(list.parameters[1].sd, 200.0f) << form.what;
      continue;
    }
    EXPECT_EQ(missingPart(toldInFull(failure), form.told), "") << form.what << ": " << failure;
  }
}

}  // namespace
}  // namespace quirra
