// The calibration parameter list, the arguments of a chain, and the one library
// call through the library loaded by name (stand-in libraries).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "calib/chain_file.h"
#include "calib/quirra_chain.h"
#include "temporary_folder.h"

using namespace calib;
namespace fs = std::filesystem;

// Follows a calibration from its priors to the outcome of one library call. CalParListText writes
// the parameter list, MakeChainRequest derives paths and fractions, CheckChainPaths refuses paths
// that are too long, and QuirraChain loads the library from a folder, runs it and keeps the
// outcome. The parameter list must be on disk before Run, because the library reads it by path;
// the fixture writes it for that reason.
TEST(CalParList, UniformLinesHoldTwoValuesOthersFourWithUnsetBoundsAsMinus99) {
  CalPar uniform{"lgKAlBC", kUniform, 0.1, 0.9, kUnsetValue, kUnsetValue};
  CalPar normal{"Ca_we", kNormal, kNoBound, kNoBound, 1.0, 0.5};
  // A minimum of 0 is a real bound and is written as such, while the maximum of -150 comes out as
  // -99.
  CalPar normalBounded{"K_we", kNormal, 0.0, -150.0, 1.0, 0.5};
  EXPECT_EQ(CalParListText({uniform, normal, normalBounded}),
            "lgKAlBC 0 0.100000 0.900000\n"
            "Ca_we 1 1.000000 0.500000 -99.000000 -99.000000\n"
            "K_we 1 1.000000 0.500000 0.000000 -99.000000\n");
}

TEST(ChainRequest, FilesOfChainZeroInTheDataDirectoryAndFractionsOfThePercentages) {
  // After the site file come chain 0, 3000 runs, a step of 5 percent, a burn-in of 10 percent and
  // likelihood mode 2. The directory ends in a slash because file names are appended to it
  // directly.
  const ChainRequest r = MakeChainRequest("/data/site/", "/data/site/korvelpdata.tmp", 0, 3000, 5, 10, 2);
  EXPECT_EQ(r.ParameterList, "/data/site/calpar.lst");
  EXPECT_EQ(r.ChainFile, "/data/site/bcChain_00.out");
  EXPECT_EQ(r.StatusDirectory, "/data/site/");
  EXPECT_EQ(StatusFileName(r.StatusDirectory, r.Chain), "/data/site/bcrunstat_00.tmp");
  EXPECT_EQ(r.Runs, 3000);
  EXPECT_FLOAT_EQ(r.StepFactor, 0.05f);
  EXPECT_FLOAT_EQ(r.BurnIn, 0.1f);
  EXPECT_EQ(r.LikelihoodMode, 2);
  EXPECT_EQ(CheckChainPaths(r), "");
}

TEST(ChainRequest, APathTheLibraryCannotTakeWholeIsRefused) {
  // 128 characters fit; the chain file name makes a directory of 113 too long.
  const std::string tooDeep = "/" + std::string(117, 'd') + "/";  // 119 + "calpar.lst" = 129
  const std::string deepest = "/" + std::string(111, 'd') + "/";  // 113 + "korvelpdata.tmp" = 128
  EXPECT_EQ(CheckChainPaths(MakeChainRequest(deepest, deepest + "korvelpdata.tmp", 0, 10, 5, 10, 0)), "");
  // The chain file would be too long as well, with 119 + 14 = 133 characters, but the refusal
  // names the parameter list.
  const std::string refusal = CheckChainPaths(MakeChainRequest(tooDeep, "/site.inp", 0, 10, 5, 10, 0));
  EXPECT_EQ(refusal, "Path too long for the calibration library (at most 128 characters): " + tooDeep + "calpar.lst");
  const std::string longSite = "/" + std::string(130, 's');
  EXPECT_NE(CheckChainPaths(MakeChainRequest("/d/", longSite, 0, 10, 5, 10, 0)).find(longSite), std::string::npos);
}

class QuirraCall : public ::testing::Test {
 protected:
  void SetUp() override {
    data_ = dir_.path.string() + "/";
    // The unnamed stream closes at the end of the statement, so the list is complete on disk
    // before a library opens it.
    std::ofstream(data_ + kCalParListFile) << CalParListText({{"lgKAlBC", 0, -1, 1, 0, 0}, {"lgKHBC", 0, 1, 5, 0, 0}});
  }
  ChainOutcome run(const std::string& variant) {
    QuirraChain chain(std::string(KV_CALIB_FAKES_DIR) + "/" + variant,
                      MakeChainRequest(data_, data_ + "site.inp", 0, 100, 5, 10, 0));
    chain.Run();
    return chain.Outcome();
  }
  TemporaryFolder dir_{"calib_quirra"};
  std::string data_;
};

TEST_F(QuirraCall, AMissingLibraryOrRoutineNamesTheFileLoaded) {
  EXPECT_EQ(run("MISSING").Message, "Fatal error : Cannot find libkorvelpquirra.so");
  EXPECT_EQ(run("NOROUTINE").Message, "Cannot find quirra routine in libkorvelpquirra.so");
  // This text comes from the library itself, which pads its message with blanks; they must be gone
  // here.
  EXPECT_EQ(run("REFUSE").Message, "xPrior of the first parameter refused");
}

TEST_F(QuirraCall, ANameOf128CharactersReachesTheLibraryWhole) {
  // The padding makes the folder 114 characters long with its slash, and "bcChain_00.out" adds 14
  // to reach exactly 128. The subtraction is unsigned, so data_ may have at most 113 characters.
  const std::string folder = data_ + std::string(113 - data_.size(), 'd') + "/";
  fs::create_directories(folder);
  std::ofstream(folder + kCalParListFile) << CalParListText({{"lgKAlBC", 0, -1, 1, 0, 0}});
  const ChainRequest request = MakeChainRequest(folder, folder + "site.inp", 0, 100, 5, 10, 0);
  ASSERT_EQ(request.ChainFile.size(), 128u);
  ASSERT_EQ(CheckChainPaths(request), "");
  QuirraChain chain(std::string(KV_CALIB_FAKES_DIR) + "/QUICK", request);
  chain.Run();
  EXPECT_FALSE(chain.Outcome().Failed());
  // The file exists under its full name only if the library received the path uncut.
  EXPECT_TRUE(fs::exists(request.ChainFile));
}

TEST_F(QuirraCall, ASuccessfulCallHandsBackRecordsMatricesAndAcceptance) {
  const ChainOutcome outcome = run("QUICK");
  EXPECT_FALSE(outcome.Failed());
  EXPECT_FLOAT_EQ(outcome.Acceptance, 42.f);
  EXPECT_EQ(std::string(outcome.Results[1].name).substr(0, 7), "lgKHBC ");
  EXPECT_FLOAT_EQ(outcome.Results[1].valueAtBest, 1.5f);
  // The matrix is flat with a stride of 80, so this is the entry for parameters 0 and 1. With two
  // parameters, index 2 belongs to none and keeps the -1 it was filled with.
  EXPECT_FLOAT_EQ(outcome.Correlation[0 + 80 * 1], 0.25f);
  EXPECT_FLOAT_EQ(outcome.Correlation[2], -1.f);
  EXPECT_EQ(ReadChainProgress(StatusFileName(data_, 0)), 100);
}
