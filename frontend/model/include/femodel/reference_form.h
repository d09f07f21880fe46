#pragma once
// The form in which a file reference of the parameter list is written into a site
// data file; it writes nothing. Every reader of that file must read the form as the
// file meant. The readers put the folder of the file they read in front of a
// relative reference after cutting and splitting the value, so that folder's name
// does no harm; an absolute reference carries the site's folder inside the value,
// where a reader may take one of its characters for syntax (flib says which, per
// reader: flib/site_value.h). So a reference is written absolute where the site's folder
// holds none of them for any reader of the file; otherwise relative to the folder
// of the file written, where that folder part, resolved as the system resolves it
// (links followed), is the site's folder and holds none of them either; otherwise
// it is refused before anything is written. Either form names the file by the
// shortest way: the folders a relative value climbs through ("../S3/../S2/x.txt",
// left by saves through other folders) are left out, a link among them resolved
// before ".." climbs out of it, as the system resolves it.
#include <optional>
#include <string>
#include <string_view>

#include "femodel/model_error.h"

namespace flib {
struct SiteReference;
}

// What a site data file is written for, and so which readers read it.
enum class SiteFileUse {
  // The user's site file: the front end's reader and the site-input reader.
  UserFile,
  // A working copy for a computation: the site-input reader, FindKeywordValue (the
  // precipitation) and the series readers.
  WorkingCopy,
};

// A reference no written form of which would name the file meant for the readers of
// the file: its folder's name holds a character they take for syntax, and no
// relative form reads back either.
class FolderNotNameable : public ModelError {
 public:
  FolderNotNameable(const std::string& message, std::string folder, char character);
  // The site's folder, ending in "/".
  const std::string& Folder() const { return folder_; }
  // The character of the folder's name that the readers take for syntax.
  char Character() const { return character_; }

 private:
  std::string folder_;
  char character_;
};

class ReferenceForm {
 public:
  // `siteFolder`: where the list's relative references lie; `writtenFileName`: the
  // file being written (its folder is where its readers complete them); `use`: who
  // reads that file.
  ReferenceForm(std::string siteFolder, const std::string& writtenFileName, SiteFileUse use);

  // The value as it is to be written: a name shorter than two characters, and one
  // the readers take as absolute (a file part beginning with "/" or "\") or refuse
  // (a drive, "C:"), unchanged; any other naming the file of the site's folder.
  // `alsoSyntax` names characters the value's own format splits at (the commas of
  // a list). Throws FolderNotNameable when no form reads back.
  std::string Of(const std::string& value, std::string_view alsoSyntax = {}) const;

  // Empty when a file written at `writtenFileName` for `use` can name the files of
  // `siteFolder`; else the message a refusal would carry, for the value "climate.txt".
  static std::string WhyUnnameable(const std::string& siteFolder, const std::string& writtenFileName,
                                   SiteFileUse use);

 private:
  struct Syntax {
    std::size_t position;  // in the text judged; npos for none
    char character;
  };
  // The first character of `text`, a folder part written in front of a value, that a
  // reader of the file takes for syntax, or one of `alsoSyntax`.
  Syntax syntaxIn(std::string_view text, std::string_view alsoSyntax) const;
  // The folder part ("../", "" for the written file's own folder) that names
  // `folder` (ending in "/") from the written file's folder and holds no syntax;
  // false when none.
  bool relativeFolderPart(const std::string& folder, std::string_view alsoSyntax, std::string& part) const;
  // `value` (a relative reference, `read`) naming its file by the shortest way: the
  // file's folder without the steps the value climbs through ("S3/../S2/" is "S2/"),
  // absolute, else relative; none where the value climbs through no folder, or where
  // no such form reads back.
  std::optional<std::string> shortestForm(const std::string& value, const flib::SiteReference& read,
                                          std::string_view alsoSyntax) const;
  // Why `value` cannot be written, `inSiteFolder` being what the readers take for
  // syntax in the site's folder.
  std::string refusal(const std::string& value, Syntax inSiteFolder) const;

  std::string siteFolder_;     // ends in "/"
  std::string writtenFolder_;  // folder of the file written, ends in "/"
  std::string fileName_;
  SiteFileUse use_;
};
