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

}  // namespace
