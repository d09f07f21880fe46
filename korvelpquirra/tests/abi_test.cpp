// libkorvelpquirra.so through dlopen, as the front end's calibration worker
// uses it: a chain on the example site that recovers a known parameter value,
// the files it leaves, the result records and matrices, and the messages.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <fstream>

#include "kvabi/dynamic_library.h"
#include "kvabi/fixed_text.h"
#include "kvabi/korvelp.h"
#include "kvabi/quirra.h"
#include "site_fixture.h"

namespace {

using quirra::testing::exampleSite;
using quirra::testing::readLines;
using quirra::testing::ScratchDir;
using quirra::testing::SiteEdit;

// The library is loaded once for the whole suite and shared through library_, so whatever state it
// holds inside, such as its random generator, carries over from one test to the next in this
// process. A test that needs equal starting states has to arrange that itself, as the fork test
// below does.
class QuirraLibrary : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    library_ = new kvabi::DynamicLibrary("libkorvelpquirra.so", KV_BIN_DIR);
    ASSERT_TRUE(library_->isLoaded()) << library_->error();
  }
  static void TearDownTestSuite() { delete library_; }
  // F is the function type, not the pointer type. EXPECT_NE is used because an ASSERT macro needs
  // a void function; a missing name is reported here with its text, and null still goes back to
  // the test.
  template <class F>
  F* routine(const char* name) {
    F* f = library_->symbol<F>(name);
    EXPECT_NE(f, nullptr) << name;
    return f;
  }
  // Static because SetUpTestSuite and TearDownTestSuite run without a fixture object.
  static kvabi::DynamicLibrary* library_;
};
kvabi::DynamicLibrary* QuirraLibrary::library_ = nullptr;

// Arguments of one KORVELPQUIRRA call, caller-allocated as the front end does.
struct ChainCall {
  int32_t chain = 0, steps = 2000, mode = 0;
  // The acceptance starts at -7, a value no rate can have, so a test can tell whether the call
  // wrote it.
  float stepFactor = 0.05f, burnIn = 0.1f, acceptance = -7.0f;
  std::vector<kvabi::CalResultRecord> results = std::vector<kvabi::CalResultRecord>(80);
  // 6400 is 80 x 80, one row and column for each of the 80 possible records. The fill of 5 can be
  // told from both a correlation and the -1 the library puts in unused elements. cov copies corr
  // and so has to stay declared after it.
  std::vector<float> corr = std::vector<float>(6400, 5.0f), cov = corr;
  char errmsg[128];
  // Every byte gets a known pattern before the call. untouched() depends on the 0x5A fill, and the
  // Q's leave errmsg without a terminating NUL until the library writes one.
  ChainCall() {
    std::memset(results.data(), 0x5A, results.size() * sizeof(kvabi::CalResultRecord));
    std::memset(errmsg, 'Q', sizeof errmsg);
  }
  void run(kvabi::KORVELPQUIRRA_fn* f, const std::string& site, const std::string& list, const std::string& chainFile,
           const std::string& gof, const char* statusDir) {
    f(&chain, site.c_str(), list.c_str(), chainFile.c_str(), &steps, gof.c_str(), &stepFactor, &burnIn, &mode,
      results.data(), &acceptance, corr.data(), cov.data(), errmsg, statusDir);
  }
  // Compares bytes rather than fields, so a write anywhere in the record shows, padding included.
  // It is meaningful just for records that still come from the constructor's fill.
  bool untouched(std::size_t record) const {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&results[record]);
    for (std::size_t i = 0; i < sizeof(kvabi::CalResultRecord); ++i)
      if (bytes[i] != 0x5A) return false;
    return true;
  }
};

// bsat of the example site at its own CEC, as observations with a small sd.
std::string observationsAtKnownValue(kvabi::KORVELPRUNCAL_fn* runcal, const std::string& site,
                                     const ScratchDir& dir) {
  // first = 1 marks the opening call of a chain; the routine sets it to 0 once that call has
  // succeeded, which is checked below.
  int32_t first = 1, chain = 0, n = 1, y1 = 0, y2 = 0;
  kvabi::CalParRecord p{};
  kvabi::toFixed(p.name, sizeof p.name, "CEC");
  p.current = 65.0f;
  std::vector<float> out(kvabi::kCalOutputSize, 0.0f);
  std::vector<kvabi::ObsDefRecord> defs(80);
  char msg[128];
  char siteText[128];
  kvabi::toFixed(siteText, sizeof siteText, site);
  // The result is -1 for success and 0 for failure, so it must not be tested as a positive number.
  EXPECT_EQ(runcal(&first, &chain, siteText, 128, &n, &p, &y1, &y2, out.data(), defs.data(), msg), -1) << msg;
  EXPECT_EQ(first, 0);
  EXPECT_EQ(msg[127], '\0');
  const int row = MDX("bsat", 4);
  std::string text = "! bsat of the example site at CEC 65\n";
  for (int y : {1900, 1950, 1980, 2000, 2020}) {
    char line[64];
    // MDX counts rows from 1, and the matrix holds 80 rows for each year with the year itself as
    // column index: year 1900 begins at element 80 * 1900 = 152000.
    std::snprintf(line, sizeof line, "%d %.6f 0.01\n", y, static_cast<double>(out[static_cast<std::size_t>(row - 1) + 80 * y]));
    text += line;
  }
  return dir.write("obs/gen.obs", text);
}

// The model's own output at CEC 65 becomes five observations with sd 0.01. The chain then gets 40
// and 90, which bracket 65, and has to find its way back. The observations must be on disk before
// the chain starts, because the rewritten site file refers to them.
TEST_F(QuirraLibrary, ChainOnTheExampleSiteRecoversAKnownValue) {
  ScratchDir dir("quirra_abi");
  std::string site = exampleSite(dir);
  observationsAtKnownValue(routine<kvabi::KORVELPRUNCAL_fn>("KORVELPRUNCAL"), site, dir);
  // Only the generated observations: the example's own ones are dropped.
  std::string text;
  // Drops each line with "obs" anywhere in it, so the new entry added below is the single
  // observation line left in the site file.
  for (const std::string& line : readLines(site))
    if (line.find("obs") == std::string::npos) text += line + "\n";
  text += "bsatobs     obs/gen.obs;\\1 \\2\n";
  site = dir.write("site.inp", text);
  const std::string list = dir.write("calpar.lst", "CEC 0 40 90\n");

  ChainCall call;
  call.run(routine<kvabi::KORVELPQUIRRA_fn>("KORVELPQUIRRA"), site, list, dir.file("bcChain_00.out"),
           dir.file("gof.out"), dir.path().c_str());
  // A blank first character is the sign of success. This is an ASSERT because the checks that
  // follow mean nothing after a refusal.
  ASSERT_TRUE(call.errmsg[0] == ' ') << call.errmsg;
  EXPECT_EQ(std::string(call.errmsg), std::string(127, ' '));  // blank and NUL-terminated

  const kvabi::CalResultRecord& r = call.results[0];
  // The 32 bytes are 3 letters, 28 blanks and a closing NUL.
  EXPECT_EQ(std::string(r.name, 32), std::string("CEC") + std::string(28, ' ') + '\0');
  // Percentile p is stored at index p - 1. The known value has to lie within the 5 % to 95 %
  // range.
  EXPECT_LE(r.percentiles[4], 65.0f);   // 5 %
  EXPECT_GE(r.percentiles[94], 65.0f);  // 95 %
  EXPECT_NEAR(r.valueAtBest, 65.0f, 2.0f);
  // Burn-in is 0.1 of 2000 steps, so 200, and 1999 - 200 = 1799 states are kept. The chain file
  // below has the same 1799 lines after its header.
  EXPECT_EQ(r.keptStates, 1999 - 200);
  // One parameter was calibrated, so the second record must keep its fill.
  EXPECT_TRUE(call.untouched(1));
  EXPECT_GT(call.acceptance, 0.0f);
  EXPECT_GT(call.cov[0], 0.0f);
  EXPECT_EQ(call.corr[0], 1.0f);
  // Outside the 1 x 1 block in use both matrices read -1, not the 5 they were filled with: the
  // library writes the unused elements too.
  EXPECT_EQ(call.corr[1], -1.0f);
  EXPECT_EQ(call.cov[6399], -1.0f);

  const auto chainLines = readLines(dir.file("bcChain_00.out"));
  ASSERT_EQ(chainLines.size(), 1u + (2000u - 201u));
  EXPECT_EQ(chainLines[0], "! Parameters:CEC ");
  EXPECT_EQ(chainLines[1].size(), 25u);
  // The first field is eight characters wide and right-aligned.
  EXPECT_EQ(chainLines[1].substr(0, 8), "       1");
  EXPECT_EQ(readLines(dir.file("bcrunstat_00.tmp")), std::vector<std::string>{"        2000 steps done"});
  const auto gof = readLines(dir.file("gof.out"));
  ASSERT_EQ(gof.size(), 6u);
  EXPECT_EQ(gof[2].substr(0, 20), "bsat                ");
}

// Each case makes the library refuse for a different reason. The rule checked is what a caller
// finds afterwards: a message, result record and acceptance as they were before the call, but both
// matrices already set to -1.
TEST_F(QuirraLibrary, AMessageLeavesTheRecordsUntouched) {
  struct Case {
    const char* what;
    SiteEdit edit;
    std::string list;
    int32_t steps;
    const char* message;  // prefix
  } cases[] = {
      {"a name the bridge cannot set", {}, "Clay_ct 0 1 10\n", 50,
       "xthe model run cannot set the calibrated parameter Clay_ct"},
      {"a missing parameter list", {}, "", 50, "parameter file does not exist !"},
      {"too many steps", {}, "CEC 0 40 90\n", 200000, "xat most 100000 steps"},
      {"a site check", {"CEC", ""}, "CEC 0 40 90\n", 50, "No CEC"},
      {"an observation with sd 0", {"Cpoolobs", "Cpoolobs 1995 8150.0 0."}, "CEC 0 40 90\n", 50,
       "No standard deviation for observation(s) on Cpool"},
  };
  for (const Case& c : cases) {
    ScratchDir dir("quirra_abi");
    const std::string site = exampleSite(dir, c.edit);
    // An empty list text stands for a file that is never written, which gives the missing-file
    // case a valid path with nothing behind it.
    const std::string list = c.list.empty() ? dir.file("none.lst") : dir.write("calpar.lst", c.list);
    ChainCall call;
    call.steps = c.steps;
    call.run(routine<kvabi::KORVELPQUIRRA_fn>("KORVELPQUIRRA"), site, list, "", "", dir.path().c_str());
    EXPECT_EQ(std::string(call.errmsg).substr(0, std::strlen(c.message)), c.message) << c.what;
    EXPECT_TRUE(call.untouched(0)) << c.what;
    // The fill was 5, so -1 proves that the matrices are reset even when the call is refused.
    EXPECT_EQ(call.corr[0], -1.0f) << c.what;
    EXPECT_EQ(call.cov[6399], -1.0f) << c.what;
    EXPECT_EQ(call.acceptance, -7.0f) << c.what;
  }
}

// Observations of the exchangeable fractions and of the temperature are compared
// like any other: they take part in the chain and in its goodness of fit.
TEST_F(QuirraLibrary, ObservationsOfEveryOutputVariableTakePart) {
  ScratchDir dir("quirra_abi");
  // The replacement text contains a line break, so one edit puts two observation lines in the
  // place of Cpoolobs.
  const std::string site = exampleSite(dir, {"Cpoolobs", "ECaobs      1995 0.12 0.05\nTempobs     1995 7.0 0.5"});
  const std::string list = dir.write("calpar.lst", "CEC 0 40 90\n");
  ChainCall call;
  call.steps = 50;
  call.run(routine<kvabi::KORVELPQUIRRA_fn>("KORVELPQUIRRA"), site, list, dir.file("bcChain_00.out"),
           dir.file("gof.out"), dir.path().c_str());
  ASSERT_EQ(call.errmsg[0], ' ') << call.errmsg;
  // 50 steps with a burn-in of 5 leave 49 - 5 = 44 states.
  EXPECT_EQ(call.results[0].keptStates, 49 - 5);
  int named = 0;
  // rfind(..., 0) == 0 asks whether the line starts with the name. The blank after it keeps longer
  // names with the same beginning from being counted.
  for (const std::string& line : readLines(dir.file("gof.out")))
    if (line.rfind("ECa ", 0) == 0 || line.rfind("Temp ", 0) == 0) ++named;
  EXPECT_EQ(named, 4);  // each in both tables
}

// The generator is never seeded: two processes that start from the same state
// draw the same chain.
TEST_F(QuirraLibrary, TwoProcessesDrawTheSameChain) {
  ScratchDir dir("quirra_abi");
  const std::string site = exampleSite(dir);
  const std::string list = dir.write("calpar.lst", "CEC 0 40 90\nlgKHBC 1 3.0 0.3 -99 -99\n");
  // Looked up before the forks, so both children inherit the same valid pointer and a missing name
  // is reported in the parent.
  auto* quirra = routine<kvabi::KORVELPQUIRRA_fn>("KORVELPQUIRRA");
  for (const char* name : {"a.out", "b.out"}) {
    // Each child gets a copy of the parent's memory, generator state included, and the parent runs
    // no chain between the forks. Two calls within one process would not do: the second would
    // continue the first one's random sequence.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ChainCall call;
      call.chain = 1;  // a random start draws from the generator too
      call.steps = 40;
      call.run(quirra, site, list, dir.file(name), "", dir.path().c_str());
      // _exit skips exit handlers and does not flush the output buffers inherited from the parent,
      // which would otherwise print twice. The outcome travels back as the exit status.
      _exit(call.errmsg[0] == ' ' ? 0 : 1);
    }
    int status = 0;
    // Waiting here keeps the children from running at the same time; they use the same chain
    // number and the same status directory.
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << name;
  }
  const auto a = readLines(dir.file("a.out"));
  // One header and 35 states: burn-in is 0.1 of 40, so 4, and 39 - 4 = 35. The 5 subtracted here
  // is those 4 steps plus one.
  EXPECT_EQ(a.size(), 1u + 40u - 5u);
  EXPECT_EQ(a, readLines(dir.file("b.out")));
}

TEST_F(QuirraLibrary, NameArgumentsOf128BytesWithoutANul) {
  ScratchDir dir("quirra_abi");
  const std::string site = exampleSite(dir);
  std::string base = dir.path() + "/";
  // Pads the path to exactly 128 characters, whatever the length of the scratch directory, so the
  // file name fills the argument completely.
  const std::string listName = base + std::string(128 - base.size(), 'p');
  ASSERT_EQ(listName.size(), 128u);
  // write() takes a name relative to the scratch directory, so the directory part is cut off
  // again.
  dir.write(listName.substr(base.size()), "CEC 0 40 90\n");
  std::string listArgument = listName + "tail-not-read";  // no NUL within the first 128 bytes
  ChainCall call;
  call.steps = 30;
  // Had the library read on to the NUL, it would look for a file with the tail in its name, which
  // does not exist, and the message would not be blank.
  call.run(routine<kvabi::KORVELPQUIRRA_fn>("KORVELPQUIRRA"), site, listArgument, "", "", dir.path().c_str());
  EXPECT_EQ(call.errmsg[0], ' ') << call.errmsg;
  EXPECT_EQ(call.results[0].keptStates, 29 - 3);
}

// After a failed opening call the flag must still be 1, so that the caller's next attempt counts
// as a first run again. n = 0 goes with a null parameter pointer.
TEST_F(QuirraLibrary, BridgeFirstCallFailureKeepsTheFlag) {
  ScratchDir dir("quirra_abi");
  const std::string site = exampleSite(dir, {"thick", ""});
  int32_t first = 1, chain = 0, n = 0, y1 = 0, y2 = 0;
  std::vector<float> out(kvabi::kCalOutputSize, 0.0f);
  std::vector<kvabi::ObsDefRecord> defs(80);
  char siteText[128], msg[128];
  kvabi::toFixed(siteText, sizeof siteText, site);
  EXPECT_EQ(routine<kvabi::KORVELPRUNCAL_fn>("KORVELPRUNCAL")(&first, &chain, siteText, 128, &n, nullptr, &y1, &y2,
                                                               out.data(), defs.data(), msg),
            0);
  // This routine ends its text with a NUL directly after the last letter, unlike the chain
  // routine, which pads with blanks.
  EXPECT_STREQ(msg, "No thick");
  EXPECT_EQ(first, 1);
}

TEST_F(QuirraLibrary, VersionAndSiteClassRoutines) {
  char text[128];
  std::memset(text, 'Q', sizeof text);
  routine<kvabi::VER_QUIRRA_fn>("VER_QUIRRA")(text);
  // 23 characters of text and 104 blanks make 127, followed by the NUL.
  EXPECT_EQ(std::string(text), "quirra 1.4: 24-nov-2015" + std::string(127 - 23, ' '));

  struct Split {
    int32_t texture;
    float v[4];
  } splits[] = {{2, {8.5f, 5.25f, 0.62f, 1.075f}}, {1, {0.3f, 0.3f, 0.2f, 0.2f}}, {5, {0.3f, 0.3f, 0.2f, 0.2f}},
                {4, {56.5f, 26.25f, 2.42f, 2.575f}}};
  for (const Split& s : splits) {
    float v[4];
    routine<kvabi::SPLITWE_fn>("SPLITWE")(&s.texture, v);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(v[i], s.v[i], 1e-5) << s.texture << " " << i;
  }
  // rate is set to -5 before each call, so the last two rows show pairs for which the routine
  // writes nothing. A caller has to give rate a value of its own beforehand.
  struct Rate {
    int32_t texture, parent, rate;
  } rates[] = {{9, 7, 1}, {1, 0, 1}, {1, 1, 1}, {3, 2, 4}, {5, 3, 6}, {8, 4, 7}, {9, 4, 1},
               {7, 1, -5}, {1, 5, -5}};  // -5: left as it was
  for (const Rate& r : rates) {
    int32_t rate = -5;
    routine<kvabi::WRATECL_fn>("WRATECL")(&r.texture, &r.parent, &rate);
    EXPECT_EQ(rate, r.rate) << r.texture << " " << r.parent;
  }
}

}  // namespace
