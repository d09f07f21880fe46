#pragma once
// How a file reference of the parameter list is written into a site data file.
// The site's readers cut a value at "!", read quote marks, split it at ";", take
// "\" for a folder separator and a TAB for a blank, before they put the folder of
// the file they read in front of it. A quote mark does harm only when it is left
// open (or its kinds are mixed so that the readers disagree). So a reference is written absolute, as ever,
// where its folder holds none of these characters; otherwise relative to the
// folder of the file being written, where that form holds none of them; otherwise
// it is refused before anything is written.
#include <string>
#include <string_view>

class ReferenceWriter {
 public:
  // `siteFolder`: where the list's relative references lie; `fileName`: the file
  // being written (its folder is where its readers complete them).
  ReferenceWriter(std::string siteFolder, const std::string& fileName);

  // The value as it is to be written: a name shorter than two characters or one
  // beginning with "/" unchanged, any other completed with the site's folder.
  // `alsoSyntax` names characters the value's own format splits at (the commas of
  // a list). Throws ModelError naming the character and the folder when no form
  // reads back.
  std::string Write(const std::string& value, std::string_view alsoSyntax = {}) const;

  // The first character of `text` that the site's readers take for syntax, or the
  // quote mark left open; 0 when the text reads as it stands.
  static char SyntaxCharacterIn(std::string_view text, std::string_view alsoSyntax = {});

 private:
  std::string siteFolder_;    // ends in "/"
  std::string writtenFolder_; // folder of the file written, ends in "/"
  std::string fileName_;
};
