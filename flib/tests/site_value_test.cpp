// Where a value of a site data file ends, and what of a folder's name each reader
// takes for syntax where the name stands at the start of a value. The folders of
// the shared list are tried against the readers themselves in the front end's
// readers' table; here, what that table cannot show: the start of a value, and
// quote marks on which the readers disagree.
#include <gtest/gtest.h>

#include <string>

#include "flib/site_value.h"

namespace {

constexpr std::size_t npos = std::string::npos;

TEST(SiteValue, ACommentStartsAtAnExclamationMarkOutsideQuotesAfterABlank) {
  struct Case {
    std::string rest;
    std::size_t start;
  } cases[] = {
      {"", npos},
      {" 0.5 ! measured", 5},
      {"!only a comment", 0},
      {"\t!x", 1},
      {" /sites/wow!/c.txt;2", npos},  // inside a word it is part of the value
      {" \"x ! y\" ! real", 9},        // inside quotes too
      {" 'a\" !' !b", 8},              // a quote mark is closed by its own kind only
      {" 'open !x", npos},             // an open quotation runs to the end
  };
  for (const Case& c : cases) EXPECT_EQ(flib::commentStart(c.rest), c.start) << c.rest;
}

TEST(SiteValue, WhatEachReaderTakesForSyntaxInAFolderAtTheStartOfAValue) {
  using R = flib::SiteFileReader;
  struct Case {
    std::string folder;
    std::size_t frontEnd, siteInput, keywordValue, series;
  } cases[] = {
      {"/a/b/", npos, npos, npos, npos},
      {"../x/", npos, npos, npos, npos},
      // Every reader drops a blank at the start of a value; "./" keeps it.
      {" lead/", 0, 0, 0, 0},
      {"./ lead/", npos, npos, npos, npos},
      // FindKeywordValue skips commas after the key; the series readers refuse a drive.
      {",x/", npos, npos, 0, npos},
      {"C:x/", npos, 1, npos, 1},
      // Closed by its own kind for the comment rule, by either kind for the series
      // readers: there the last mark leaves a quotation open.
      {"/a\"b'c\"d/", npos, 6, npos, 6},
      {"/'x !y'/", 4, npos, npos, npos},
      {"/x !y/", 3, 3, 3, npos},
      {"/x\ny/", 2, 2, 2, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(flib::folderSyntaxPosition(c.folder, R::FrontEnd), c.frontEnd) << c.folder;
    EXPECT_EQ(flib::folderSyntaxPosition(c.folder, R::SiteInput), c.siteInput) << c.folder;
    EXPECT_EQ(flib::folderSyntaxPosition(c.folder, R::KeywordValue), c.keywordValue) << c.folder;
    EXPECT_EQ(flib::folderSyntaxPosition(c.folder, R::Series), c.series) << c.folder;
  }
}

// One reading of a value for every reader: where the file part ends, what it names,
// and whether the value is an inline observation (numbers only, no ";").
TEST(SiteValue, AValueIsReadOnceAsTheReadersReadIt) {
  struct Case {
    std::string value;
    bool isInline;
    std::string filePart;
    std::string columnPart;
    bool absolute;
    std::string drive;
    char marker;
  } cases[] = {
      {"obs\\ph.obs;\\1 \\2", false, "obs/ph.obs", "\\1 \\2", false, "", 0},
      {"  obs/bsat.obs ;\\1 \\2\r\n", false, "obs/bsat.obs", "\\1 \\2", false, "", 0},
      {"obs/ph.obs/x ;\\1 \\2", false, "obs/ph.obs/x", "\\1 \\2", false, "", 'x'},
      {"obs/ph.obs/q;\\1", false, "obs/ph.obs/q", "\\1", false, "", 0},  // no marker kind
      {"\\data\\ph.obs;\\1", false, "/data/ph.obs", "\\1", true, "", 0},
      {"C:\\Modelle\\percol.txt", false, "C:/Modelle/percol.txt", "", false, "C:", 0},
      {"'o;x'/ph.obs;\\1", false, "'o;x'/ph.obs", "\\1", false, "", 0},
      {"obs/p;h.obs;\\1", false, "obs/p", "h.obs;\\1", false, "", 0},
      {"1995   23.500", true, "", "", false, "", 0},
      {"1995 23.5 1.2", true, "", "", false, "", 0},
      {"1995;23.5", false, "1995", "23.5", false, "", 0},  // a ";" makes it a file reference
      {"1e3x", false, "1e3x", "", false, "", 0},
  };
  for (const Case& c : cases) {
    const flib::SiteReference read = flib::readSiteReference(c.value);
    EXPECT_EQ(read.isInline, c.isInline) << c.value;
    EXPECT_EQ(read.filePart, c.filePart) << c.value;
    EXPECT_EQ(read.columnPart, c.columnPart) << c.value;
    EXPECT_EQ(read.isAbsolute(), c.absolute) << c.value;
    EXPECT_EQ(read.drive(), c.drive) << c.value;
    EXPECT_EQ(read.markerKind, c.marker) << c.value;
    EXPECT_EQ(read.isRelative(), !c.isInline && !c.absolute && c.drive.empty()) << c.value;
  }
  // The position of the ";" is the value's own, blanks before it included.
  EXPECT_EQ(flib::readSiteReference("  a.txt ;\\1").filePartEnd, 8u);
  EXPECT_EQ(flib::readSiteReference("a.txt").filePartEnd, npos);
}

// The front end's reader cuts at any "!", FindKeywordValue as the site-input reader
// does, after the blanks, TABs and commas that follow the key.
TEST(SiteValue, EachReaderCutsAValueWithItsOwnFunction) {
  EXPECT_EQ(flib::frontEndCommentStart(" /sites/wow!/c.txt;2"), 11u);
  EXPECT_EQ(flib::frontEndCommentStart(" 0.5"), npos);
  EXPECT_EQ(flib::keywordValue(" ,\t climate.txt;0.5*Precip ! mm\r\nnext"), "climate.txt;0.5*Precip");
  EXPECT_EQ(flib::keywordValue(" /wow!/c.txt"), "/wow!/c.txt");
  EXPECT_EQ(flib::keywordValue("  "), "");
}

}  // namespace
