#include <gtest/gtest.h>
#include <algorithm>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <cstring>
#include <memory>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

#include "femodel/korvelp_params.h"
#include "femodel/mod_param.h"
#include "femodel/reference_form.h"
#include "flib/pardict.h"
#include "flib/site_value.h"
#include "flib/text.h"
#include "fetools/gentools.h"
#include "flib/items.h"
#include "flib_testing/folder_names.h"
#include "flib_testing/save_faults.h"
#include "flib_testing/scratch_base.h"
#include "recording_dialogs.h"

namespace fs = std::filesystem;

namespace {

// A small output-variable table: the first four are the current mode's, cPO4 is extended.
const std::vector<std::string> kNames = {"ps", "Temp", "bsat", "pH", "cPO4"};
constexpr int kCurrentMode = 4;

std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void writeAll(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

class SiteDataFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = flib_testing::scratchBase() / ("femodel_site_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    RegisterKorvelpParams(list_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  int read(const fs::path& file) { return list_.ReadDataFile(file, kCurrentMode, kNames, balFile_, title_); }
  void write(const fs::path& file, int seaSalt = 0, bool veg = false) {
    list_.WriteDataFile(file, "/unused/", kNames, balFile_, seaSalt, veg);
  }

  fs::path dir_;
  RecordingDialogs dialogs_;
  CModParamList list_{nullptr, &dialogs_};
  std::string balFile_, title_;
};

TEST_F(SiteDataFileTest, WritesTheGoldenLayout) {
  const std::string dataDir = std::string(KV_TEST_DATA_DIR) + "/";
  EXPECT_EQ(read(dataDir + "site_in.inp"), 11);
  EXPECT_EQ(title_, "Spruce test site");
  EXPECT_EQ(balFile_, "bal.out");
  EXPECT_EQ(list_.Find("thick")->Comment, " measured 2010");
  // And bsat's file is not there: its line is told, and kept.
  ASSERT_EQ(dialogs_.messages.size(), 2u);
  EXPECT_EQ(dialogs_.messages[0], "Observation XYZobs not defined in Studio !");
  EXPECT_EQ(dialogs_.messages[1].rfind("Cannot find observation file: " + dataDir + "obs/bsat.obs\n", 0), 0u)
      << dialogs_.messages[1];

  list_.VegParams = {1.f, 2.f, 3.5f, 4.f, 5.f};
  write(dir_ / "out.inp", 2, true);

  std::string golden = readAll(dataDir + "site_golden.inp");
  // Observation lines name their files for the place written, whether they exist or not.
  for (std::size_t at = golden.find("@DIR@"); at != std::string::npos; at = golden.find("@DIR@"))
    golden.replace(at, 5, dataDir);
  EXPECT_EQ(readAll(dir_ / "out.inp"), golden);
}

TEST_F(SiteDataFileTest, RoundTripOfTheExampleSiteKeepsEverything) {
  const fs::path example = fs::path(KV_EXAMPLES_DIR) / "spruce_podzol.inp";
  const int nRead = read(example);
  EXPECT_EQ(nRead, kKorvelpParamCount);  // the example names every parameter
  const auto keptFirst = list_.KeptLines.size();
  EXPECT_GE(keptFirst, 51u);  // fertiliser, CN_ and Cpar_ keys, fr_N2O_*
  const auto comments = list_.ExtraLines;
  std::vector<std::string> obs;
  for (const auto& line : list_.ObsLines()) obs.push_back(line.Reference);
  int written = 0;  // parameters at their default are not written, unless they carry a comment
  for (int i = 0; i < list_.Count(); ++i) {
    const CModParam& p = list_.GetItem(i);
    if (!p.Value.empty() && p.Value.rfind("Missing", 0) != 0 && (!p.IsDefault || !p.Comment.empty())) ++written;
  }

  write(dir_ / "first.inp");
  CModParamList second;
  RegisterKorvelpParams(second);
  std::string bal, title;
  EXPECT_EQ(second.ReadDataFile(dir_ / "first.inp", kCurrentMode, kNames, bal, title), written);
  EXPECT_EQ(second.KeptLines.size(), keptFirst);
  EXPECT_EQ(second.ExtraLines, comments);
  EXPECT_EQ(title, list_.GetValue("SiteInfo"));

  const std::string exampleDir = std::string(KV_EXAMPLES_DIR) + "/";
  for (int i = 0; i < list_.Count(); ++i) {
    const CModParam& a = list_.GetItem(i);
    const CModParam& b = second.GetItem(i);
    std::string expected = list_.GetValue(a.Name);
    if (!IsNumber(expected) && a.Name != "SiteInfo") MakeAbsolutePath(expected, exampleDir);
    EXPECT_EQ(second.GetValue(b.Name), expected) << a.Name;
    EXPECT_EQ(b.Comment, a.Comment) << a.Name;
  }
  // Observation references that name files next to the site become absolute, inline ones stay.
  EXPECT_FALSE(obs[2].empty() || obs[3].empty());  // the example binds bsat and pH
  for (std::size_t k = 0; k < obs.size(); ++k)
    EXPECT_EQ(second.ObsLines()[k].Reference, IsNumber(obs[k]) || obs[k].empty() ? obs[k] : exampleDir + obs[k]) << k;

  // Written again, the file is the same byte for byte.
  second.WriteDataFile(dir_ / "second.inp", "/elsewhere/", kNames, "", 0, false);
  EXPECT_EQ(readAll(dir_ / "second.inp"), readAll(dir_ / "first.inp"));
  // Keys the model does not register (CN_, Cpar_, fertiliser, fr_N2O_) come back in file order.
  ASSERT_EQ(second.KeptLines.size(), list_.KeptLines.size());
  for (std::size_t i = 0; i < list_.KeptLines.size(); ++i) {
    EXPECT_EQ(second.KeptLines[i].Key, list_.KeptLines[i].Key);
    const std::string& value = list_.KeptLines[i].Value;  // a file next to the site becomes absolute
    EXPECT_EQ(second.KeptLines[i].Value, IsNumber(value) ? value : exampleDir + value) << list_.KeptLines[i].Key;
    EXPECT_EQ(second.KeptLines[i].Comment, list_.KeptLines[i].Comment);
  }
}

TEST_F(SiteDataFileTest, BlankLinesAndCrlfDoNotEndTheRead) {
  writeAll(dir_ / "crlf.inp", "thick 0.5\r\n\r\n   \r\n\t\r\nbulkdens 1.1 !dense\r\n! last\r\n");
  EXPECT_EQ(read(dir_ / "crlf.inp"), 2);
  EXPECT_EQ(list_.GetValue("bulkdens"), "1.1");
  EXPECT_EQ(list_.Find("bulkdens")->Comment, "dense");
  EXPECT_EQ(list_.ExtraLines, std::vector<std::string>{"! last"});
}

TEST_F(SiteDataFileTest, TheEncodingIsDecidedOnTheWholeFile) {
  EXPECT_EQ(list_.Encoding(), TextEncoding::Utf8);  // a new site
  struct Case {
    const char* what;
    std::string text;
    TextEncoding expected;
  } cases[] = {
      {"plain ASCII", "SiteInfo Solling\nthick 0.5\n", TextEncoding::Utf8},
      {"UTF-8 title", "SiteInfo H\xC3\xB6he\nthick 0.5\n", TextEncoding::Utf8},
      {"Latin-1 in the last comment line only", "SiteInfo H\xC3\xB6he\nthick 0.5\n! gesch\xE4tzt\n",
       TextEncoding::Windows1252},
      {"Windows-1252 in free text after a blank line", "thick 0.5\n\nSt\x96" "ck\n", TextEncoding::Windows1252},
  };
  for (const Case& c : cases) {
    writeAll(dir_ / "enc.inp", c.text);
    read(dir_ / "enc.inp");
    EXPECT_EQ(list_.Encoding(), c.expected) << c.what;
  }
}

// A site file keeps the line ends (its first line's, where they are mixed) and the
// byte-order mark it was read with, saved over itself and elsewhere; a new site and
// a working copy are written with LF and no mark.
TEST_F(SiteDataFileTest, ASaveKeepsTheLineEndsAndByteOrderMarkTheFileWasReadWith) {
  const std::string bom = "\xEF\xBB\xBF";
  const std::string saved = "SiteInfo    H\xC3\xB6he\nthick       0.6\nbsatobs     " + dir_.string() +
                            "/obs/bsat.obs;\\1 \\2\n! note\n";
  const auto laidOut = [](std::string text, const std::string& head, const std::string& end) {
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + end.size()))
      text.replace(at, 1, end);
    return head + text;
  };
  struct Case {
    const char* what;
    std::string file;
    std::string head, end;  // of the saved files
  } cases[] = {
      {"CRLF with a mark", bom + "SiteInfo H\xC3\xB6he\r\nthick 0.5\r\nbsatobs obs/bsat.obs;\\1 \\2\r\n! note\r\n", bom,
       "\r\n"},
      {"LF with a mark", bom + "SiteInfo H\xC3\xB6he\nthick 0.5\nbsatobs obs/bsat.obs;\\1 \\2\n! note\n", bom, "\n"},
      {"CRLF", "SiteInfo H\xC3\xB6he\r\nthick 0.5\r\nbsatobs obs/bsat.obs;\\1 \\2\r\n! note", "", "\r\n"},
      {"mixed, CRLF first", "SiteInfo H\xC3\xB6he\r\nthick 0.5\nbsatobs obs/bsat.obs;\\1 \\2\n! note\r\n", "", "\r\n"},
      {"mixed, LF first", "SiteInfo H\xC3\xB6he\nthick 0.5\r\nbsatobs obs/bsat.obs;\\1 \\2\r\n! note\r\n", "", "\n"},
  };
  fs::create_directories(dir_ / "elsewhere");
  fs::create_directories(dir_ / "obs");
  writeAll(dir_ / "obs" / "bsat.obs", "1988 0.25 0.05\n");  // a line that reads goes into every copy
  for (const Case& c : cases) {
    writeAll(dir_ / "site.inp", c.file);
    read(dir_ / "site.inp");
    list_.SetValue("thick", "0.6");
    write(dir_ / "site.inp");
    EXPECT_EQ(readAll(dir_ / "site.inp"), laidOut(saved, c.head, c.end)) << c.what;
    read(dir_ / "site.inp");
    write(dir_ / "elsewhere" / "site.inp");
    EXPECT_EQ(readAll(dir_ / "elsewhere" / "site.inp"), laidOut(saved, c.head, c.end)) << c.what;
    list_.WriteDataFile(dir_ / "copy.tmp", "/unused/", kNames, "", 0, false, SiteFileUse::WorkingCopy);
    EXPECT_EQ(readAll(dir_ / "copy.tmp"), saved) << c.what;
  }

  CModParamList fresh;
  RegisterKorvelpParams(fresh);
  fresh.SetValue("thick", "0.6");
  fresh.WriteDataFile(dir_ / "new.inp", dir_.string() + "/", kNames, "", 0, false);
  EXPECT_EQ(readAll(dir_ / "new.inp"), "thick       0.6\n");
}

TEST_F(SiteDataFileTest, FreeTextAfterABlankLineIsKeptAsItStands) {
  writeAll(dir_ / "dep.txt", "1990 1\n");
  const std::string notes = "\nnotes\nMeasured twice in 2010, see below\nsee dep.txt\n  indented: 1990-2010\n";
  writeAll(dir_ / "notes.inp", "thick 0.5\nCEC 45\n" + notes + "bulkdens 1.1\n! a comment\n");
  EXPECT_EQ(read(dir_ / "notes.inp"), 3);  // thick, CEC and bulkdens; no note is a key
  EXPECT_EQ(list_.GetValue("CEC"), "45");
  EXPECT_TRUE(list_.KeptLines.empty());

  write(dir_ / "saved.inp");
  EXPECT_EQ(readAll(dir_ / "saved.inp"),
            "thick       0.5\nbulkdens    1.1\nCEC         45\n" + notes + "! a comment\n");
  // Read and written again, the file stays the same.
  read(dir_ / "saved.inp");
  write(dir_ / "again.inp");
  EXPECT_EQ(readAll(dir_ / "again.inp"), readAll(dir_ / "saved.inp"));
  // The model's copy holds the notes as comments: no reader of the model takes them for keys.
  list_.WriteDataFile(dir_ / "model.tmp", "/unused/", kNames, "", 0, false, SiteFileUse::WorkingCopy);
  EXPECT_EQ(readAll(dir_ / "model.tmp"), "thick       0.5\nbulkdens    1.1\nCEC         45\n\n!notes\n"
                                         "!Measured twice in 2010, see below\n!see dep.txt\n!  indented: 1990-2010\n"
                                         "! a comment\n");
}

TEST_F(SiteDataFileTest, TheSeaSaltLineIsTheCurrentOption) {
  struct Case {
    const char* fileHolds;
    int option;
    const char* expected;
  } cases[] = {
      {"AddSO4ss 1\n", 0, "thick       0.5\n"},
      {"AddSO4ss 1\n", 2, "thick       0.5\nAddSO4ss  2\n"},
      {"", 1, "thick       0.5\nAddSO4ss  1\n"},
      {"\nAddSO4ss 2\n", 0, "thick       0.5\n"},  // also after a blank line
  };
  for (const Case& c : cases) {
    writeAll(dir_ / "salt.inp", std::string("thick 0.5\n") + c.fileHolds);
    read(dir_ / "salt.inp");
    write(dir_ / "salt_out.inp", c.option);
    EXPECT_EQ(readAll(dir_ / "salt_out.inp"), c.expected) << c.fileHolds << c.option;
  }
}

TEST_F(SiteDataFileTest, ObservationKeys) {
  writeAll(dir_ / "obs.inp", "thick 0.5\nbsatobs data.obs;1\nBSATOBS x\ncPO4obs p.obs\npHOBS 4.5\n");
  read(dir_ / "obs.inp");
  EXPECT_EQ(list_.ObsLines()[2].Reference, "data.obs;1");
  EXPECT_EQ(list_.ObsLines()[3].Reference, "4.5");         // "obs" in any case, the name exactly
  EXPECT_EQ(list_.ObsLines()[4].Reference, "p.obs");       // outside the current mode, kept in its slot
  ASSERT_EQ(dialogs_.messages.size(), 2u);  // and the box for data.obs, which is not there
  EXPECT_EQ(dialogs_.messages[0], "Observation BSATOBS not defined in Studio !");
  write(dir_ / "obs_out.inp");
  const std::string text = readAll(dir_ / "obs_out.inp");
  EXPECT_NE(text.find("BSATOBS x\n"), std::string::npos);
  EXPECT_NE(text.find("cPO4obs p.obs\n"), std::string::npos);  // its file is not there: as read
  EXPECT_NE(text.find("pHobs       4.5\n"), std::string::npos);  // an inline observation as it is
}

// Observation lines whose file cannot be read are judged so when the site is read,
// and told once; they stay in the user's file, naming what they named, and never
// reach the model's working copy.
TEST_F(SiteDataFileTest, AnObservationLineThatCouldNotBeReadStaysInTheUsersFileOnly) {
  fs::create_directories(dir_ / "obs");
  fs::create_directories(dir_ / "o;x");
  for (const fs::path& file : {dir_ / "obs" / "p;h.obs", dir_ / "obs" / "peter's.obs", dir_ / "o;x" / "ph.obs",
                               dir_ / "obs" / "good.obs"})
    writeAll(file, "1990 4.1\n");
  const std::string absolute = (dir_ / "o;x" / "ph.obs").string() + ";\\1 \\2";
  const std::vector<std::string> unreadable = {"obs/missing.obs;\\1 \\2", "obs/p;h.obs;\\1 \\2",
                                               "obs/peter's.obs;\\1 \\2", absolute};
  writeAll(dir_ / "site.inp", "thick 0.5\npsobs " + unreadable[0] + "\nTempobs " + unreadable[1] + "\nbsatobs " +
                                  unreadable[2] + "\npHobs " + unreadable[3] + "\ncPO4obs obs/good.obs;\\1\n");
  read(dir_ / "site.inp");
  for (std::size_t slot = 0; slot < unreadable.size(); ++slot) {
    EXPECT_FALSE(list_.ObsLines()[slot].Read) << kNames[slot];
    EXPECT_EQ(list_.ObsLines()[slot].Reference, unreadable[slot]);
  }
  EXPECT_TRUE(list_.ObsLine(4).Read);
  // One box for each line of the current mode's variables; none for a line that is read.
  ASSERT_EQ(dialogs_.messages.size(), unreadable.size());
  for (std::size_t slot = 0; slot < unreadable.size(); ++slot)
    EXPECT_NE(dialogs_.messages[slot].find("\nThe line " + kNames[slot] + "obs stays in " + (dir_ / "site.inp").string() +
                                           " as it is written, but is not read."),
              std::string::npos)
        << dialogs_.messages[slot];
  list_.SetValue("thick", "0.6");

  // The value of a key's line in a written file.
  const auto valueOf = [](const std::string& file, const std::string& key) -> std::optional<std::string> {
    const std::string text = "\n" + file;
    const auto at = text.find("\n" + key + " ");
    if (at == std::string::npos) return std::nullopt;
    const auto end = text.find('\n', at + 1);
    return TrimText(text.substr(at + 1 + key.size(), end - at - 1 - key.size()));
  };
  const std::string site = dir_.string() + "/";
  list_.WriteDataFile((dir_ / "site.inp").string(), site, kNames, "", 0, false);
  const std::string saved = readAll(dir_ / "site.inp");
  for (std::size_t slot = 0; slot < unreadable.size(); ++slot) {
    const std::optional<std::string> value = valueOf(saved, kNames[slot] + "obs");
    ASSERT_TRUE(value) << kNames[slot];
    EXPECT_EQ(*value, unreadable[slot]);  // saved over itself: as read
  }
  EXPECT_EQ(valueOf(saved, "thick"), "0.6");

  const fs::path copy = dir_ / "copy" / "korvelpdata.tmp";
  fs::create_directories(copy.parent_path());
  list_.WriteDataFile(copy.string(), site, kNames, "", 0, false, SiteFileUse::WorkingCopy);
  const std::string working = readAll(copy);
  for (std::size_t slot = 0; slot < unreadable.size(); ++slot)
    EXPECT_FALSE(valueOf(working, kNames[slot] + "obs")) << kNames[slot];
  EXPECT_EQ(valueOf(working, "cPO4obs"), site + "obs/good.obs;\\1");

  // Read again, the lines are judged again.
  read(dir_ / "site.inp");
  for (std::size_t slot = 0; slot < unreadable.size(); ++slot) EXPECT_FALSE(list_.ObsLines()[slot].Read);
  ASSERT_TRUE(list_.PlaceOf("bsatobs"));
  EXPECT_NE(list_.PlaceOf("bsatobs")->Text.find("obs/peter's.obs;\\1 \\2"), std::string::npos);
}

namespace {

// The whole line of a key in a file's text (without its line end); empty when none.
std::string lineOfKey(const std::string& text, const std::string& key) {
  const std::string all = "\n" + text;
  for (std::size_t at = all.find("\n" + key); at != std::string::npos; at = all.find("\n" + key, at + 1)) {
    const char after = at + 1 + key.size() < all.size() ? all[at + 1 + key.size()] : '\n';
    if (after == ' ' || after == '\t') {
      std::string line = all.substr(at + 1, all.find('\n', at + 1) - at - 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return line;
    }
  }
  return {};
}

// Whether a text begins with a UTF-8 byte-order mark and ends every line in CR LF.
bool markedWithCrlf(const std::string& text) {
  std::size_t lineEnds = 0, crlfs = 0;
  for (std::size_t at = 0; at < text.size(); ++at)
    if (text[at] == '\n') {
      ++lineEnds;
      crlfs += at > 0 && text[at - 1] == '\r';
    }
  return text.starts_with("\xEF\xBB\xBF") && lineEnds > 0 && crlfs == lineEnds &&
         std::count(text.begin(), text.end(), '\r') == static_cast<std::ptrdiff_t>(crlfs);
}

// The file a written line's reference names for the readers of a file in `folder`,
// with what follows the file part.
std::pair<fs::path, std::string> namedFile(const std::string& line, const fs::path& folder) {
  const std::string text = TrimText(line.substr(line.find_first_of(" \t")));
  const std::size_t semicolon = text.find(';');
  const fs::path file = text.substr(0, semicolon);
  return {fs::weakly_canonical(file.is_absolute() ? file : folder / file), text.substr(semicolon)};
}

}  // namespace

// A site whose observation lines hold comments, and lines this program does not read
// (a "!" inside a name, a missing file), saved over itself, read again and saved
// into another folder: every line is there with its text and its comment, a line
// not read as it was read (rebased only for another folder, by what the model's
// readers read in it), and a parameter's comment with what stood before its "!".
TEST_F(SiteDataFileTest, EveryObservationLineComesBackWithItsTextAndComment) {
  const fs::path site = dir_ / "site";
  fs::create_directories(site / "obs");
  for (const char* name : {"obs/bsat.obs", "obs/ph!2.obs", "climate!x.txt"}) writeAll(site / name, "1990 4.1\n");
  const std::string bsatLine = "bsatobs\tobs/bsat.obs;\\1 \\2 ! surveys 1987-2015, lab X";
  const std::string pHLine = "pHobs       obs/ph!2.obs;\\1 \\2";
  const std::string tempLine = "Tempobs obs/missing.obs;\\1\t  ! from the old lab";
  const std::string psLine = "psobs obs/a!b.obs;\\1 \\2";
  const std::string tempC = "TempC climate!x.txt;Tanom+6.5";
  // Saved from a Windows editor: a byte-order mark and CR LF line ends, which every
  // save into the user's file keeps.
  writeAll(site / "site.inp", "\xEF\xBB\xBFthick 0.5\r\n" + tempC + "\r\n" + bsatLine + "\r\n" + pHLine + "\r\n" +
                                  tempLine + "\r\n" + psLine + "\r\n");
  read(site / "site.inp");
  const CModParamList::ObservationLine& bsat = list_.ObsLine(2);
  EXPECT_TRUE(bsat.Read);
  EXPECT_EQ(bsat.Reference, "obs/bsat.obs;\\1 \\2");
  EXPECT_EQ(bsat.Comment, " ! surveys 1987-2015, lab X");
  EXPECT_EQ(bsat.Text, bsatLine);
  for (int slot : {0, 1, 3}) EXPECT_FALSE(list_.ObsLine(slot).Read) << slot;
  EXPECT_EQ(list_.ObsLine(3).Reference, "obs/ph");  // this program's cut at any "!"

  // The box of the "!" line says which reading took it, and what the model's reader reads.
  ASSERT_EQ(dialogs_.messages.size(), 3u);
  const std::string& pHBox = dialogs_.messages[2];
  EXPECT_NE(pHBox.find("Cannot find observation file: " + site.string() + "/obs/ph\n"), std::string::npos) << pHBox;
  EXPECT_NE(pHBox.find("this program's own reading of the site file ends a value at any \"!\", so it took the "
                       "\"!\" after \"ph\" for the start of a comment and looked for the file obs/ph; the model's "
                       "site-input reader takes no \"!\" inside a name for one and reads the file obs/ph!2.obs."),
            std::string::npos)
      << pHBox;
  EXPECT_EQ(pHBox.find("the readers took"), std::string::npos) << pHBox;
  EXPECT_NE(dialogs_.messages[0].find("reads the file obs/a!b.obs."), std::string::npos) << dialogs_.messages[0];

  // Changed and saved over itself.
  list_.SetValue("thick", "0.6");
  const std::string folder = site.string() + "/";
  list_.WriteDataFile((site / "site.inp").string(), folder, kNames, "", 0, false);
  list_.AdoptLastWrittenFile();
  const std::string saved = readAll(site / "site.inp");
  EXPECT_TRUE(markedWithCrlf(saved)) << saved;
  EXPECT_EQ(lineOfKey(saved, "TempC"), "TempC       " + folder + "climate!x.txt;Tanom+6.5");  // no blank put in
  EXPECT_EQ(lineOfKey(saved, "bsatobs"), "bsatobs     " + folder + "obs/bsat.obs;\\1 \\2 ! surveys 1987-2015, lab X");
  for (const std::string& line : {pHLine, tempLine, psLine})
    EXPECT_EQ(lineOfKey(saved, line.substr(0, line.find_first_of(" \t"))), line);

  // The working copy reads what this program read: no comment, no line that is not read.
  list_.WriteDataFile((dir_ / "korvelpdata.tmp").string(), folder, kNames, "", 0, false, SiteFileUse::WorkingCopy);
  const std::string working = readAll(dir_ / "korvelpdata.tmp");
  EXPECT_EQ(working.find_first_of("\r\xEF"), std::string::npos);  // a working copy: LF, no mark
  EXPECT_EQ(lineOfKey(working, "bsatobs"), "bsatobs     " + folder + "obs/bsat.obs;\\1 \\2");
  EXPECT_EQ(lineOfKey(working, "TempC"), "TempC       " + folder + "climate !x.txt;Tanom+6.5");
  for (const char* key : {"pHobs", "Tempobs", "psobs"}) EXPECT_EQ(lineOfKey(working, key), "") << key;

  // Read again and saved into another folder, where a file of the cut name and one
  // of the whole name lie: the lines name the site's files.
  const fs::path other = dir_ / "other";
  fs::create_directories(other / "obs");
  for (const char* name : {"obs/ph", "obs/ph!2.obs", "obs/a", "obs/bsat.obs"}) writeAll(other / name, "1990 9\n");
  CModParamList again(nullptr, &dialogs_);
  RegisterKorvelpParams(again);
  again.ReadDataFile((site / "site.inp").string(), kCurrentMode, kNames, balFile_, title_);
  again.SetValue("thick", "0.7");
  again.WriteDataFile((other / "moved.inp").string(), (other / "").string(), kNames, "", 0, false);
  const std::string moved = readAll(other / "moved.inp");
  EXPECT_TRUE(markedWithCrlf(moved)) << moved;
  const struct {
    const char* key;
    const char* file;
    const char* after;  // what follows the file part, comment included
  } expected[] = {{"bsatobs", "obs/bsat.obs", ";\\1 \\2 ! surveys 1987-2015, lab X"},
                  {"pHobs", "obs/ph!2.obs", ";\\1 \\2"},
                  {"Tempobs", "obs/missing.obs", ";\\1\t  ! from the old lab"},
                  {"psobs", "obs/a!b.obs", ";\\1 \\2"},
                  {"TempC", "climate!x.txt", ";Tanom+6.5"}};
  for (const auto& e : expected) {
    const std::string line = lineOfKey(moved, e.key);
    ASSERT_FALSE(line.empty()) << e.key;
    const auto [file, after] = namedFile(line, other);
    EXPECT_EQ(file, fs::weakly_canonical(site / e.file)) << line;
    EXPECT_EQ(after, e.after) << line;
  }
  // Once adopted, the list holds the lines as written there.
  EXPECT_TRUE(again.AdoptLastWrittenFile());
  EXPECT_EQ(again.ObsLine(3).Text, lineOfKey(moved, "pHobs"));
  EXPECT_EQ(again.ObsLine(2).Comment, " ! surveys 1987-2015, lab X");
}

// A binding replaced or dropped takes its line's comment with it.
TEST_F(SiteDataFileTest, AnObservationLinesCommentGoesWithItsBinding) {
  fs::create_directories(dir_ / "obs");
  for (const char* name : {"obs/bsat.obs", "obs/ph.obs", "obs/new.obs"}) writeAll(dir_ / name, "1990 4.1\n");
  writeAll(dir_ / "site.inp", "thick 0.5\nbsatobs obs/bsat.obs;\\1 ! lab X\npHobs obs/ph.obs;\\1 ! lab Y\n"
                              "Tempobs obs/gone.obs ! lab Z\n");
  read(dir_ / "site.inp");
  const std::string folder = dir_.string() + "/";
  list_.BindObservation(2, "obs/new.obs/x;\\1", folder);
  list_.BindObservation(3, "", folder);
  list_.BindObservation(1, "obs/new.obs;\\1", folder);  // replaces a line that is not read
  EXPECT_TRUE(list_.ObsLine(1).Read);
  list_.WriteDataFile((dir_ / "site.inp").string(), folder, kNames, "", 0, false);
  const std::string saved = readAll(dir_ / "site.inp");
  EXPECT_EQ(lineOfKey(saved, "bsatobs"), "bsatobs     " + folder + "obs/new.obs/x;\\1");
  EXPECT_EQ(lineOfKey(saved, "Tempobs"), "Tempobs     " + folder + "obs/new.obs;\\1");
  EXPECT_EQ(lineOfKey(saved, "pHobs"), "");
  EXPECT_EQ(saved.find("lab"), std::string::npos) << saved;
}

TEST_F(SiteDataFileTest, ReadFailures) {
  struct Case {
    const char* content;
    const char* message;  // "@" stands for the file's name
  } cases[] = {
      {"thick 0.5\nperiod\n", "cannot read data file on line:period (line 2 of @)"},
      {"thick 0.5\r\n! note\r\nperiod\r\n", "cannot read data file on line:period (line 3 of @)"},
      // Binary bytes are shown escaped, a letter beyond ASCII as it is.
      {"thick 0.5\n\x01\x02Pr\xc3\xbc" "fung\x1b[2J\x7f\n", "cannot read data file on line:\\x01\\x02Pr\xc3\xbc"
                                                          "fung\\x1b[2J\\x7f (line 2 of @)"},
      {"Cpar_1 0.5\n! only unknown keys\n", nullptr},
      {"thick 0.5\nExcmod 3\n", "Unknown exchange model!"},
  };
  const std::string file = (dir_ / "bad.inp").string();
  for (const auto& c : cases) {
    writeAll(file, c.content);
    try {
      read(file);
      ADD_FAILURE() << c.content;
    } catch (const ModelError& e) {
      if (c.message) {
        std::string expected = c.message;
        if (const auto at = expected.find('@'); at != std::string::npos) expected.replace(at, 1, file);
        EXPECT_EQ(e.what(), expected);
      }
    }
  }
  try {
    read(dir_ / "none.inp");
    ADD_FAILURE();
  } catch (const ModelError& e) {
    EXPECT_STREQ(e.what(), "Cannot open input file with data");
  }
}

TEST_F(SiteDataFileTest, WhatASaveCouldNotWriteBackIsRefusedOnReading) {
  using namespace std::string_literals;
  struct Case {
    std::string content;
    std::string message;  // "@" stands for the file's name
  } cases[] = {
      // An empty value is not written back: a file of nothing else reads no parameter.
      {"thick   \n", "No parameter of the model found in data file @"},
      {"thick\t \r\n! a comment\n", "No parameter of the model found in data file @"},
      // A NUL would cut the value on save.
      {"thick 0.5\nCEC 65\0 12\n"s, "cannot read data file @: line 2 holds a NUL character"},
      {"\0thick 0.5\n"s, "cannot read data file @: line 1 holds a NUL character"},
      // A line is kept whole or refused: the reader holds no more than 64 KiB of one.
      {"thick 0.5\nClf " + std::string(70000, 'a') + "\n",
       "cannot read data file @: line 2 is longer than 65536 characters"},
      {"! " + std::string(20u << 20, 'c') + "\nthick 0.5\n",
       "cannot read data file @: line 1 is longer than 65536 characters"},
  };
  const std::string file = (dir_ / "odd.inp").string();
  for (const Case& c : cases) {
    writeAll(file, c.content);
    std::string expected = c.message;
    expected.replace(expected.find('@'), 1, file);
    try {
      read(file);
      ADD_FAILURE() << c.content;
    } catch (const ModelError& e) {
      EXPECT_EQ(e.what(), expected);
    }
  }
  // An empty value beside a real one is read and the save still reads back.
  writeAll(file, "thick 0.5\nCEC   \n");
  EXPECT_EQ(read(file), 1);
  write(dir_ / "saved.inp");
  EXPECT_EQ(read(dir_ / "saved.inp"), 1);
}

// A message quotes no more than about 200 characters of what the file held.
TEST_F(SiteDataFileTest, MessagesQuoteLittleOfALongLine) {
  writeAll(dir_ / "noblank.inp", "thick 0.5\n" + std::string(5000, 'p') + "\n");
  try {
    read(dir_ / "noblank.inp");
    ADD_FAILURE();
  } catch (const ModelError& e) {
    EXPECT_EQ(std::string(e.what()), "cannot read data file on line:" + std::string(200, 'p') + "... (line 2 of " +
                                         (dir_ / "noblank.inp").string() + ")");
  }
  writeAll(dir_ / "obskey.inp", "thick 0.5\n" + std::string(5000, 'k') + "obs x.obs\n");
  read(dir_ / "obskey.inp");
  ASSERT_EQ(dialogs_.messages.size(), 1u);
  EXPECT_EQ(dialogs_.messages[0], "Observation " + std::string(200, 'k') + "... not defined in Studio !");
}

// A FIFO would block the window for good and a device never ends: neither is opened.
TEST_F(SiteDataFileTest, WhatIsNotARegularFileIsRefusedUnopened) {
  const std::string fifo = (dir_ / "fifo.inp").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directory(dir_ / "folder.inp");
  fs::create_symlink("/dev/null", dir_ / "null.inp");
  const struct {
    std::string file;
    const char* kind;
  } cases[] = {{fifo, "a FIFO"},
               {(dir_ / "folder.inp").string(), "a directory"},
               {(dir_ / "null.inp").string(), "a device"}};
  for (const auto& c : cases) {
    try {
      read(c.file);
      ADD_FAILURE() << c.file;
    } catch (const ModelError& e) {
      EXPECT_EQ(std::string(e.what()), "File " + c.file + " is " + c.kind + ", not a regular file");
    }
  }
}

TEST_F(SiteDataFileTest, SoilRulesAtTheEndOfARead) {
  writeAll(dir_ / "calc.inp", "parentCa 0.3\nRCOOmod 0\nRCOOpars 4.5 0 0\n");
  read(dir_ / "calc.inp");
  for (const char* name : {"CEC", "bsat_0", "ECa_0", "EMg_0", "EK_0", "lgKAlBC", "lgKHBC"})
    EXPECT_FALSE(list_.Find(name)->Editable) << name;
  EXPECT_TRUE(list_.Find("cRCOO")->Editable);
  std::vector<std::string> names;
  std::string joined;
  list_.ListMissing(0, names, joined);
  EXPECT_NE(joined.find("cRCOO"), std::string::npos);

  writeAll(dir_ / "norcoo.inp", "thick 0.5\nRCOOmod -3\n");
  CModParamList fresh;
  RegisterKorvelpParams(fresh);
  fresh.ReadDataFile(dir_ / "norcoo.inp", kCurrentMode, kNames, balFile_, title_);
  EXPECT_EQ(fresh.GetValue("RCOOmod"), "-1");
  EXPECT_EQ(fresh.Find("RCOOmod")->DisplayText, "None");
}

TEST_F(SiteDataFileTest, ParentCaShowsTheSameWhetherStatedOrLeftOut) {
  // -1 is the default, so a save leaves the line out; reading that file back must show
  // what the file that stated it showed, on the sheet as in the value.
  writeAll(dir_ / "stated.inp", "thick 0.5\nparentCa -1\n");
  writeAll(dir_ / "left_out.inp", "thick 0.5\n");
  struct Shown {
    std::string display, value;
    bool isDefault, editable;
    bool operator==(const Shown&) const = default;
  };
  auto shown = [&](const fs::path& file) {
    CModParamList list;
    RegisterKorvelpParams(list);
    list.ReadDataFile(file, kCurrentMode, kNames, balFile_, title_);
    const CModParam& p = *list.Find("parentCa");
    if (file.filename() == "stated.inp") list.WriteDataFile(dir_ / "saved.inp", "/unused/", kNames, balFile_, 0, false);
    return Shown{p.DisplayText, list.GetValue("parentCa"), p.IsDefault, p.Editable};
  };
  const Shown stated = shown(dir_ / "stated.inp");
  EXPECT_EQ(stated.display, "Non-Calc.");
  EXPECT_EQ(stated.value, "-1");
  EXPECT_EQ(readAll(dir_ / "saved.inp").find("parentCa"), std::string::npos);
  for (const char* file : {"left_out.inp", "saved.inp"}) {
    const Shown other = shown(dir_ / file);
    EXPECT_EQ(other.display, stated.display) << file;
    EXPECT_TRUE(other == stated) << file;
  }
  // A fresh list, as for "New", shows it the same way.
  CModParamList fresh;
  RegisterKorvelpParams(fresh);
  EXPECT_EQ(fresh.Find("parentCa")->DisplayText, "Non-Calc.");
}

TEST_F(SiteDataFileTest, ParametersThatAreNotWritten) {
  list_.SetValue("knit", "4");           // default
  list_.SetValue("thick", "Missing !");  // missing
  list_.SetValue("kdenit", "");           // empty
  list_.SetValue("SiteInfo", "Test");
  write(dir_ / "few.inp");
  EXPECT_EQ(readAll(dir_ / "few.inp"), "SiteInfo    Test\n");
}

TEST(SiteDataFileOtherSets, GrowthFunctionItemsAreMadeAbsoluteOneByOne) {
  CModParamList list;
  for (const char* name : {"growthfunc", "single", "Area_c"})
    list.Add(name, "", true, false, name == std::string_view("single"), false, false, false, "1111111");
  list.SetValue("growthfunc", "1.5,grow.txt;2,0.3");
  list.SetValue("single", "a,b.txt");
  const auto dir = flib_testing::scratchBase() / ("femodel_growth_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  list.WriteDataFile((dir / "g.inp").string(), "/site/", {}, "", 0, false);
  EXPECT_EQ(readAll(dir / "g.inp"), "growthfunc  1.5,/site/grow.txt;2,0.3\nsingle      /site/a,b.txt\n");

  writeAll(dir / "area.inp", "Area_c 12\n");
  std::string bal, title;
  EXPECT_FALSE(list.Find("Area_c")->Extended);
  list.ReadDataFile((dir / "area.inp").string(), 0, {}, bal, title);
  EXPECT_TRUE(list.Find("Area_c")->Extended);
  fs::remove_all(dir);
}

TEST_F(SiteDataFileTest, RelativeReferencesFollowTheFileTheyWereReadFrom) {
  fs::create_directories(dir_ / "a");
  fs::create_directories(dir_ / "b");
  writeAll(dir_ / "a" / "site.inp", "SO2_dep dep.txt;1\nNOx_dep ../dep.txt;2\nNH3_dep 2e-3\n");
  read(dir_ / "a" / "site.inp");
  // "save as" into another directory: references still point into the first one,
  // by the shortest way (no "a/../")
  list_.WriteDataFile((dir_ / "b" / "site.inp").string(), (dir_ / "b").string() + "/", kNames, "", 0, false);
  const std::string a = (dir_ / "a").string() + "/";
  EXPECT_EQ(readAll(dir_ / "b" / "site.inp"),
            "SO2_dep     " + a + "dep.txt;1\nNOx_dep     " + dir_.string() + "/dep.txt;2\nNH3_dep     2e-3\n");
}

// A reference names its file by the shortest way, whatever folders its value climbs
// through; a ".." after a link climbs from the link's target, as the system climbs.
TEST_F(SiteDataFileTest, AReferenceIsWrittenTheShortestWayToItsFile) {
  fs::create_directories(dir_ / "site" / "sub");
  fs::create_directories(dir_ / "away" / "target");
  fs::create_directories(dir_ / "elsewhere");
  fs::create_directory_symlink(dir_ / "away" / "target", dir_ / "site" / "lnk");
  const std::string root = dir_.string() + "/";
  const ReferenceForm form(root + "site/", root + "elsewhere/saved.inp", SiteFileUse::UserFile);
  const struct {
    const char* value;
    std::string written;
  } cases[] = {
      {"dep.txt;2", root + "site/dep.txt;2"},
      {"../sib/cpool.obs;\\1", root + "sib/cpool.obs;\\1"},
      {"sub/../dep.txt;SO4dep ! x", root + "site/dep.txt;SO4dep ! x"},
      {"./sub/./dep.txt", root + "site/sub/dep.txt"},
      {"sub\\..\\Dep Datei.txt ;2", root + "site/Dep Datei.txt ;2"},
      {"lnk/../dep.txt;1", root + "away/dep.txt;1"},
      {"lnk/deeper/../dep.txt;1", root + "site/lnk/dep.txt;1"},
      {"obs/../obs/ph.obs/x", root + "site/obs/ph.obs/x"},
      {"../../../../../../../../../../../../../../../../../etc/x.txt", "/etc/x.txt"},
      {"/abs/../dep.txt;1", "/abs/../dep.txt;1"},  // an absolute name is the user's, as written
  };
  for (const auto& c : cases) EXPECT_EQ(form.Of(c.value), c.written) << c.value;
}

// A site whose folder's name makes the writer name its files relative, saved through
// a sibling folder and back below its own: the last file names them from where it
// lies, also once the sibling folder is gone.
TEST_F(SiteDataFileTest, ASiteSavedThroughOtherFoldersNamesItsFilesFromWhereItLies) {
  const fs::path places = dir_ / "Peter's Standorte";
  fs::create_directories(places / "S2" / "obs");
  fs::create_directories(places / "S2" / "sub");
  fs::create_directories(places / "S3");
  writeAll(places / "S2" / "climate.txt", "!year Tanom\n1990 0.5\n");
  writeAll(places / "S2" / "obs" / "BSAT.obs", "1990 0.3 0.05\n");
  writeAll(places / "S2" / "site.inp",
           "TempC       climate.txt;Tanom+6.5\nthick       0.5\nbsatobs     obs/BSAT.obs;\\1 \\2\n");
  const auto saveAs = [this](const fs::path& from, const fs::path& to) {
    CModParamList list;
    RegisterKorvelpParams(list);
    list.ReadDataFile(from, kCurrentMode, kNames, balFile_, title_);
    list.SetValue("thick", "0.6");
    list.WriteDataFile(to, to.parent_path().string() + "/", kNames, "", 0, false);
  };
  saveAs(places / "S2" / "site.inp", places / "S3" / "x.inp");
  EXPECT_EQ(readAll(places / "S3" / "x.inp"),
            "thick       0.6\nTempC       ../S2/climate.txt;Tanom+6.5\nbsatobs     ../S2/obs/BSAT.obs;\\1 \\2\n");
  saveAs(places / "S3" / "x.inp", places / "S2" / "sub" / "y.inp");
  fs::remove_all(places / "S3");
  EXPECT_EQ(readAll(places / "S2" / "sub" / "y.inp"),
            "thick       0.6\nTempC       ../climate.txt;Tanom+6.5\nbsatobs     ../obs/BSAT.obs;\\1 \\2\n");
  read(places / "S2" / "sub" / "y.inp");
  const std::string folder = (places / "S2" / "sub").string() + "/";
  EXPECT_TRUE(fs::is_regular_file(flib::readFileReference(list_.GetValue("TempC")).fileIn(folder)));
  EXPECT_TRUE(fs::is_regular_file(flib::readSiteReference(list_.ObsLines()[2].Reference).observationFileIn(folder).fileName));
}

// A non-number typed for a parameter that takes no series names no file: a new site
// saved into its folder and then elsewhere keeps it as typed. A series parameter's
// names a file of the folder the new site is first saved into.
TEST_F(SiteDataFileTest, ANonNumberOfAParameterWithoutSeriesIsWrittenAsTyped) {
  fs::create_directories(dir_ / "N");
  fs::create_directories(dir_ / "elsewhere");
  const std::string n = (dir_ / "N").string() + "/";
  list_.StartNewSite("");
  list_.SetValue("CEC", "6S.");
  list_.SetValue("knit", "4 ! fast");
  list_.SetValue("Nfix", "0.O1");
  list_.WriteDataFile(n + "new.inp", n, kNames, "", 0, false);
  list_.AdoptLastWrittenFile();
  const std::string first = "\n" + readAll(dir_ / "N" / "new.inp");
  EXPECT_NE(first.find("\nCEC         6S.\n"), std::string::npos) << first;
  EXPECT_NE(first.find("\nknit        4 ! fast\n"), std::string::npos) << first;
  EXPECT_NE(first.find("\nNfix        " + n + "0.O1\n"), std::string::npos) << first;

  list_.SetValue("thick", "0.5");
  write(dir_ / "elsewhere" / "new.inp");
  read(dir_ / "elsewhere" / "new.inp");
  EXPECT_EQ(list_.GetValue("CEC"), "6S.");
  EXPECT_EQ(list_.GetValue("knit"), "4");
  EXPECT_EQ(list_.Find("knit")->Comment, " fast");
  EXPECT_EQ(list_.GetValue("Nfix"), n + "0.O1");
}

// The saved file becomes the site as if it had been opened: saved into another folder
// the list holds what it says and lies in its folder; saved in its own folder (or over
// itself) the list keeps the values as typed. A new site saved for the first time
// names the files of the folder it is saved into.
TEST_F(SiteDataFileTest, TheSavedFileIsTheSiteAsIfItHadBeenOpened) {
  fs::create_directories(dir_ / "a");
  fs::create_directories(dir_ / "b");
  writeAll(dir_ / "a" / "obs.txt", "1990 4.1\n");
  const std::string a = (dir_ / "a").string() + "/";
  const std::string b = (dir_ / "b").string() + "/";
  struct Case {
    const char* name;
    fs::path savedAs;
    bool moved;
  } const cases[] = {{"over itself", dir_ / "a" / "site.inp", false},
                     {"beside itself", dir_ / "a" / "copy.inp", false},
                     {"into another folder", dir_ / "b" / "site.inp", true}};
  for (const Case& c : cases) {
    writeAll(dir_ / "a" / "site.inp", "SO2_dep dep.txt;1\nthick 0.5\npHobs obs.txt;\\1\nkeep obs.txt\n");
    read(dir_ / "a" / "site.inp");
    list_.WriteDataFile(c.savedAs.string(), c.savedAs.parent_path().string() + "/", kNames, "", 0, false);
    EXPECT_EQ(list_.AdoptLastWrittenFile(), c.moved) << c.name;
    EXPECT_EQ(list_.SourceDir(), c.savedAs.parent_path().string() + "/") << c.name;
    EXPECT_EQ(list_.GetValue("SO2_dep"), c.moved ? a + "dep.txt;1" : "dep.txt;1") << c.name;
    EXPECT_EQ(list_.ObsLines()[3].Reference, c.moved ? a + "obs.txt;\\1" : "obs.txt;\\1") << c.name;
    ASSERT_EQ(list_.KeptLines.size(), 1u) << c.name;
    EXPECT_EQ(list_.KeptLines[0].Value, c.moved ? a + "obs.txt" : "obs.txt") << c.name;
    EXPECT_EQ(list_.GetValue("thick"), "0.5") << c.name;
    // Messages about the value name its line of the saved file.
    EXPECT_EQ(list_.PlaceOf("SO2_dep")->Value, list_.GetValue("SO2_dep")) << c.name;
    EXPECT_EQ(list_.SourceFile(), c.savedAs.string()) << c.name;
  }

  // A new site, nothing read, started after the site in a: saved into b, its
  // relative names lie in b, in the file and in the list.
  CModParamList fresh(nullptr, &dialogs_);
  RegisterKorvelpParams(fresh);
  fresh.StartNewSite(a);
  fresh.SetValue("SO2_dep", "dep.txt;1");
  fresh.WriteDataFile((dir_ / "b" / "new.inp").string(), b, kNames, "", 0, false);
  EXPECT_TRUE(fresh.AdoptLastWrittenFile());
  EXPECT_EQ(fresh.SourceDir(), b);
  EXPECT_EQ(fresh.GetValue("SO2_dep"), b + "dep.txt;1");
  EXPECT_NE(readAll(dir_ / "b" / "new.inp").find("SO2_dep     " + b + "dep.txt;1"), std::string::npos);
}

TEST_F(SiteDataFileTest, AFailedSaveKeepsTheOldFileAndReportsIt) {
  list_.SetValue("thick", "0.5");
  writeAll(dir_ / "keep.inp", "old content\n");
  // The target cannot be replaced (it is a directory): the failure is reported.
  fs::create_directories(dir_ / "dir.inp");
  EXPECT_THROW(write(dir_ / "dir.inp"), ModelError);
  // A file the user named like a fixed temporary name is no one's scratch space.
  writeAll(dir_ / "keep.inp.part", "a user's file\n");
  // The directory does not exist, or a write is cut short (as on a full disk): the
  // message names the file and why.
  auto failure = [&](const fs::path& file) {
    try {
      write(file);
    } catch (const ModelError& e) {
      return std::string(e.what());
    }
    return std::string("saved");
  };
  EXPECT_EQ(failure(dir_ / "missing" / "x.inp"),
            "Cannot open data file for write: " + (dir_ / "missing" / "x.inp").string() + " (its folder does not exist)");
  {
    flib_testing::FileSizeLimit limit(4);
    EXPECT_EQ(failure(dir_ / "keep.inp"), "Cannot write data file: " + (dir_ / "keep.inp").string() + " (File too large)");
  }
  EXPECT_EQ(readAll(dir_ / "keep.inp"), "old content\n");
  // A folder that allows no new file says so, and the file in it stays.
  fs::create_directories(dir_ / "ro");
  writeAll(dir_ / "ro" / "site.inp", "old content\n");
  flib_testing::makeReadOnlyFolder(dir_, "ro");
  {
    flib_testing::ActingAsNobody nobody;
    EXPECT_EQ(failure(dir_ / "ro" / "site.inp"), "Cannot open data file for write: " +
                                                     (dir_ / "ro" / "site.inp").string() +
                                                     " (its folder does not allow a new file)");
  }
  flib_testing::makeWritable(dir_ / "ro");
  EXPECT_EQ(readAll(dir_ / "ro" / "site.inp"), "old content\n");

  write(dir_ / "keep.inp");
  EXPECT_EQ(readAll(dir_ / "keep.inp"), "thick       0.5\n");
  EXPECT_EQ(readAll(dir_ / "keep.inp.part"), "a user's file\n");
  EXPECT_EQ(flib_testing::filesIn(dir_ / "ro"), std::vector<std::string>{"site.inp"});
}

// The window shows the message whole: in a folder path of 60 to 120 characters it
// names the whole path and the reason.
TEST_F(SiteDataFileTest, AFailedSaveInADeepFolderNamesTheWholePathAndWhy) {
  list_.SetValue("thick", "0.5");
  for (const std::size_t length : {60, 90, 120}) {
    SCOPED_TRACE(length);
    const fs::path folder = flib_testing::folderOfLength(dir_ / "deep", length);
    ASSERT_EQ(folder.string().size(), length);
    writeAll(folder / "site.inp", "old content\n");
    std::string message;
    try {
      flib_testing::FileSizeLimit limit(4);
      write(folder / "site.inp");
    } catch (const ModelError& e) {
      message = e.what();
    }
    EXPECT_EQ(message, "Cannot write data file: " + (folder / "site.inp").string() + " (File too large)");
    EXPECT_EQ(readAll(folder / "site.inp"), "old content\n");
    fs::remove_all(dir_ / "deep");
  }
}

TEST_F(SiteDataFileTest, ASaveReplacesOnlyWhatAnOpenForWritingWould) {
  list_.SetValue("thick", "0.5");
  // A file without its write bit is refused, and stays as it was.
  writeAll(dir_ / "locked.inp", "old content\n");
  fs::permissions(dir_ / "locked.inp", fs::perms::owner_read | fs::perms::group_read);
  EXPECT_THROW(write(dir_ / "locked.inp"), ModelError);
  EXPECT_EQ(readAll(dir_ / "locked.inp"), "old content\n");

  // A link keeps pointing at the file it named, which now holds the new content
  // with its permissions.
  writeAll(dir_ / "shared.inp", "old content\n");
  fs::permissions(dir_ / "shared.inp", fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink("shared.inp", dir_ / "link.inp");
  write(dir_ / "link.inp");
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.inp"));
  EXPECT_EQ(readAll(dir_ / "shared.inp"), "thick       0.5\n");
  EXPECT_EQ(fs::status(dir_ / "shared.inp").permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

}  // namespace

namespace {

// The shared folder names. A save of the user's site file into another folder
// names the character the front end's reader or the site-input reader takes for
// syntax (the comment mark, a quote mark left open, the column separator, a TAB, a
// "\\" read as "/"), or writes the absolute form where none is there: quote marks
// closed again read as they stand.
char refusedCharacter(const flib_testing::FolderName& folder) {
  return std::string_view(folder.label) == "ClosedQuotes" ? '\0' : folder.syntax;
}

// The site's references, each followed to its file and column, and the series
// the library's dictionary reads from them when the file lies in `folder`.
struct ReadBack {
  std::vector<std::string> values;  // file references completed and normalised
  std::vector<std::string> comments;
  std::vector<std::vector<float>> series;
  std::string message;  // of the series reader
};

const char* const kReferenceKeys[] = {"SO2_dep", "TempC", "Precip", "percol"};

std::string completed(const std::string& value, const std::string& folder) {
  if (value.empty() || IsNumber(value) || value.front() == '/') return value;
  const std::size_t semicolon = value.find(';');
  const fs::path file = (fs::path(folder) / value.substr(0, semicolon)).lexically_normal();
  return file.string() + (semicolon == std::string::npos ? "" : value.substr(semicolon));
}

ReadBack readBack(CModParamList& list, const fs::path& file) {
  std::string bal, title;
  list.ReadDataFile(file, kCurrentMode, kNames, bal, title);
  const std::string folder = file.parent_path().string() + "/";
  ReadBack out;
  auto record = std::make_unique<kvabi::ParDictRecord>();
  std::memset(record.get(), 0, sizeof *record);
  flib::assignField(record->DIR, folder);
  for (const char* key : kReferenceKeys) {
    const std::string value = list.GetValue(key);
    out.values.push_back(completed(value, folder));
    out.comments.push_back(list.Find(key)->Comment);
    const std::int32_t entry = record->NPAR++;
    std::memcpy(record->KEY[entry], key, std::strlen(key));
    for (std::size_t i = std::strlen(key); i < 16; ++i) record->KEY[entry][i] = ' ';
    flib::assignField(record->LINE[entry], value);
  }
  out.values.push_back(completed(list.ObsLines()[2].Reference, folder));
  out.values.push_back(completed(list.KeptLines.at(0).Value, folder));
  flib::blankErrorMessage();
  flib::ParDict dictionary(*record);
  for (const char* key : kReferenceKeys) {
    std::vector<float> years(3, 0.f);
    dictionary.getSeries(key, flib::SeriesSpan{1990, 1990, 1992, 1}, years);
    out.series.push_back(years);
  }
  out.message = flib::errorMessage();
  flib::blankErrorMessage();
  return out;
}

class SiteInOddFolder : public ::testing::TestWithParam<flib_testing::FolderName> {
 protected:
  void SetUp() override {
    root_ = flib_testing::scratchBase() / ("femodel_odd_" + std::to_string(::getpid()));
    site_ = root_ / GetParam().name;
    fs::create_directories(site_ / "obs");
    fs::create_directories(root_ / "elsewhere");
    writeAll(site_ / "dep.txt", "!year SO4dep\n1990 1\n1992 3\n");
    writeAll(site_ / "climate.txt", "!year Tanom Precip\n1990 0.5 800\n1992 1.5 900\n");
    writeAll(site_ / "percol.txt", "1990 0.4\n1992 0.5\n");
    writeAll(site_ / "obs" / "bsat.obs", "!year Obs Sd\n1990 0.3 0.05\n");
    writeAll(site_ / "site.inp",
             "SiteInfo    Test site ! shown in titles\nthick       0.5\nSO2_dep     dep.txt;SO4dep\n"
             "TempC       climate.txt;Tanom+6.5 ! mean 6.5 oC plus the anomaly\n"
             "Precip      climate.txt;0.001*Precip\npercol      percol.txt\nCpar_1      dep.txt;2\n"
             "bsatobs     obs/bsat.obs;\\1 \\2\n! a comment\n");
    RegisterKorvelpParams(list_);
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path root_, site_;
  CModParamList list_;
};

// Writing the list and reading it back gives the same values, from every folder:
// saved over the site file and under another name beside it. (A working copy is
// read by the site-input reader: see the readers' table of the tools.)
TEST_P(SiteInOddFolder, WritingTheListAndReadingItBackGivesTheSameValues) {
  const ReadBack first = readBack(list_, site_ / "site.inp");
  ASSERT_EQ(first.message, "");
  EXPECT_EQ(first.series[0], (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(first.values[1], (site_ / "climate.txt").string() + ";Tanom+6.5");
  for (const char* name : {"site.inp", "Kopie von site.inp"}) {
    list_.WriteDataFile(site_ / name, "/unused/", kNames, "", 0, false);
    CModParamList again;
    RegisterKorvelpParams(again);
    const ReadBack second = readBack(again, site_ / name);
    EXPECT_EQ(second.message, "") << name;
    EXPECT_EQ(second.values, first.values) << name;
    EXPECT_EQ(second.comments, first.comments) << name;
    EXPECT_EQ(second.series, first.series) << name;
  }
}

// Into another folder a reference names the site's folder: absolute where that
// reads back; else refused before anything is written, naming the character and
// the folder.
TEST_P(SiteInOddFolder, ASaveIntoAnotherFolderReadsBackOrIsRefusedUnwritten) {
  const ReadBack first = readBack(list_, site_ / "site.inp");
  const fs::path target = root_ / "elsewhere" / "site.inp";
  const char named = refusedCharacter(GetParam());
  if (named == 0) {
    list_.WriteDataFile(target, "/unused/", kNames, "", 0, false);
    CModParamList again;
    RegisterKorvelpParams(again);
    const ReadBack second = readBack(again, target);
    EXPECT_EQ(second.values, first.values);
    EXPECT_EQ(second.series, first.series);
    return;
  }
  try {
    list_.WriteDataFile(target, "/unused/", kNames, "", 0, false);
    ADD_FAILURE() << "written";
  } catch (const FolderNotNameable& e) {
    const std::string message = e.what();
    const std::string character = named == '\t' ? "a TAB" : std::string("the character ") + named;
    EXPECT_NE(message.find("the folder " + site_.string() + "/ holds " + character), std::string::npos) << message;
    EXPECT_EQ(e.Folder(), site_.string() + "/");
    EXPECT_EQ(e.Character(), named);
  }
  EXPECT_FALSE(fs::exists(target));
}

// The file a written value names, resolved from the folder of the file it stands in
// as the system resolves it (links followed).
fs::path fileNamedBy(const std::string& value, const fs::path& writtenFolder) {
  const std::string filePart(flib::trimmed(flib::splitAt(value, ';', 2)[0]));
  return filePart.front() == '/' ? fs::path(filePart) : writtenFolder / filePart;
}

// Saved into a folder below the site's, a reference names the site's own file as
// the system resolves it: from a real subfolder, from a link to a folder inside the
// site's folder, and from a link to a folder elsewhere, beside which lie files of
// the same names; a reference to a file that does not exist yet is no reason to
// refuse. Where no form names the site's folder, the save is refused unwritten.
TEST_P(SiteInOddFolder, ASaveBelowTheSiteNamesItsOwnFilesAlsoThroughALink) {
  fs::create_directories(root_ / "away" / "target" / "obs");
  fs::create_directories(root_ / "away" / "obs");
  for (const char* decoy : {"dep.txt", "climate.txt", "percol.txt", "obs/bsat.obs", "nothere.txt"})
    writeAll(root_ / "away" / decoy, "1990 99\n");
  fs::create_directory_symlink(root_ / "away" / "target", site_ / "lnk");
  fs::create_directories(site_ / "inner" / "deeper");
  fs::create_directory_symlink(site_ / "inner" / "deeper", site_ / "inside");
  fs::create_directories(site_ / "sub");

  std::string bal, title;
  list_.ReadDataFile(site_ / "site.inp", kCurrentMode, kNames, bal, title);
  list_.SetValue("NOx_dep", "nothere.txt;1");
  const struct {
    const char* folder;
    bool written;
  } cases[] = {{"sub", true}, {"inside", true}, {"lnk", refusedCharacter(GetParam()) == 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    const fs::path target = site_ / c.folder / "saved.inp";
    try {
      list_.WriteDataFile(target, "/unused/", kNames, "", 0, false);
    } catch (const FolderNotNameable& e) {
      EXPECT_FALSE(c.written) << e.what();
      EXPECT_FALSE(fs::exists(target));
      continue;
    }
    EXPECT_TRUE(c.written);
    CModParamList again;
    RegisterKorvelpParams(again);
    again.ReadDataFile(target, kCurrentMode, kNames, bal, title);
    const struct {
      std::string value;
      const char* meant;
    } references[] = {{again.GetValue("SO2_dep"), "dep.txt"},   {again.GetValue("TempC"), "climate.txt"},
                      {again.GetValue("percol"), "percol.txt"}, {again.GetValue("NOx_dep"), "nothere.txt"},
                      {again.ObsLines()[2].Reference, "obs/bsat.obs"},      {again.KeptLines.at(0).Value, "dep.txt"}};
    for (const auto& reference : references) {
      const fs::path named = fileNamedBy(reference.value, target.parent_path());
      const fs::path meant = site_ / reference.meant;
      std::error_code error;
      EXPECT_TRUE(fs::equivalent(named.parent_path(), meant.parent_path(), error) &&
                  named.filename() == meant.filename())
          << reference.value << " names " << named << ", not " << meant;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Folders, SiteInOddFolder, ::testing::ValuesIn(flib_testing::SiteFolderNames()),
                         [](const ::testing::TestParamInfo<flib_testing::FolderName>& info) {
                           return std::string(info.param.label);
                         });

}  // namespace
