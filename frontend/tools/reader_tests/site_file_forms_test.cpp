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
#include <functional>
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

// The text with line `number` (from 1) changed by `change`; the lines end in CR LF.
std::string withLine(const std::string& text, int number, const std::function<std::string(std::string)>& change) {
  std::size_t start = 0;
  for (int k = 1; k < number; ++k) start = text.find('\n', start) + 1;
  const std::size_t end = text.find("\r\n", start);
  return text.substr(0, start) + change(text.substr(start, end - start)) + text.substr(end);
}

std::string textOf(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A lone CR or a 0x1A is judged only where a reader reads it: in a key line up to its
// comment. In a comment line, a key line's comment or a free note it is kept, and the
// front end writes it back byte for byte.
TEST(SiteFileForms, OnlyWhatIsReadOfALineIsJudged) {
  const fs::path dir = flib_testing::scratchBase() / ("site_file_marks_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ifstream in(std::string(KV_EXAMPLES_DIR) + "/spruce_podzol.inp", std::ios::binary);
  const std::string plain((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string file = (dir / "spruce_podzol.inp").string();
  const auto insert = [](std::size_t at, const std::string& what) {
    return [at, what](std::string line) { return line.insert(at, what); };
  };
  // Line 2 is a comment line, line 7 "period      1880 2100", line 8 "thick       0.5         ! rooting zone (m)".
  const std::string cr = "holds a CR (carriage return) inside it";
  const std::string mark = "holds the control character 0x1A (Ctrl-Z)";
  struct Case {
    const char* what;
    std::string bytes;
    std::string kept;                   // read: what the front end's save holds of the line
    std::vector<std::string> refusal;   // else: parts of the refusal
    bool frontEndOnly = false;          // a free note is a key line to the site-input reader
  } cases[] = {
      {"a CR inside a comment line", withLine(plain, 2, insert(9, "\r")), "! central\r European upland", {}},
      {"a 0x1A inside a comment line", withLine(plain, 2, insert(9, "\x1A")), "! central\x1A European upland", {}},
      {"a CR in a key line's comment", withLine(plain, 8, insert(33, "\r")), "! rooting\r zone (m)", {}},
      {"a free note holding a CR and a 0x1A", plain + "\r\nnoted in the\r field\x1A\r\n", "noted in the\r field\x1A",
       {}, true},
      {"a CR in a key line's value", withLine(plain, 7, insert(16, "\r")), "", {"Line 7 of", "spruce_podzol.inp", cr}},
      {"a 0x1A in a key line's value", withLine(plain, 8, insert(15, "\x1A")), "",
       {"Line 8 of", "spruce_podzol.inp", mark}},
      {"a CR between two key lines", flib_testing::rowsJoinedByLoneCr(plain, 7), "",
       {"Line 7 of", "spruce_podzol.inp", cr}},
  };
  for (const Case& c : cases) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
    if (!c.frontEndOnly) {
      const SiteInputRead siteInput = readBySiteInputReader(file);
      if (c.refusal.empty()) {
        EXPECT_EQ(siteInput.told, "") << c.what;
      } else {
        EXPECT_EQ(missingPart(siteInput.told, c.refusal), "") << c.what << ": " << siteInput.told;
      }
    }
    CModParamList list;
    RegisterKorvelpParams(list);
    std::string balance, title;
    try {
      list.ReadDataFile(file, 4, kOutputNames, balance, title);
      EXPECT_TRUE(c.refusal.empty()) << c.what;
      EXPECT_EQ(list.GetValue("thick"), "0.5") << c.what;
      const std::string saved = (dir / "saved.inp").string();
      list.WriteDataFile(saved, dir.string() + "/", kOutputNames, balance, 0, false);
      EXPECT_NE(textOf(saved).find(c.kept), std::string::npos) << c.what;
    } catch (const ModelError& error) {
      EXPECT_EQ(missingPart(error.what(), c.refusal), "") << c.what << ": " << error.what();
      EXPECT_FALSE(c.refusal.empty()) << c.what;
    }
  }
  fs::remove_all(dir);
}

}  // namespace
