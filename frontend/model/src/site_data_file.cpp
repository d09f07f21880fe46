// The site data file: one "key value [!comment]" line per parameter, then the
// sea-salt option, the balance file, observation references, the vegetation block
// and the comment lines kept from the last read.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "femodel/mod_param.h"
#include "femodel/reference_form.h"
#include "femodel/site_value_message.h"
#include "femodel/user_dialogs.h"
#include "site_file_line.h"
#include "flib/site_value.h"
#include "flib/text_file.h"
#include "flib/text_lines.h"
#include "fetools/gentools.h"
#include "flib/file_save.h"

namespace {

using FilePtr = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

constexpr const char* kVegKeys[CModParamList::kVegParams] = {"PARtop", "ThetaWP", "ThetaSat", "LeafSpM",
                                                              "LeafToR"};
constexpr const char* kVegHeader = "!VEG parameters:";

// `lead`: what stands between the value and its "!" (as read, in the user's file).
std::string keyLine(const std::string& key, const std::string& value, const std::string& comment,
                    const std::string& lead = " ") {
  std::string line = SiteFileLine(key, value);
  if (!comment.empty()) line += lead + "!" + comment;
  return line;
}

bool isVegKey(std::string_view key) {
  for (const char* vegKey : kVegKeys)
    if (key == vegKey) return true;
  return false;
}

bool endsWithObsAnyCase(std::string_view key) {
  if (key.size() < 3) return false;
  std::string tail(key.substr(key.size() - 3));
  for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return tail == "obs";
}

int indexOfName(const std::vector<std::string>& names, std::string_view name) {
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<int>(i);
  return -1;
}

// A kept line's value names a file only where the file the readers would read lies
// in the site's folder `directory`; then it is written for the place of the file
// written, and any other text unchanged.
std::string writtenKeptValue(const std::string& value, const std::string& directory,
                             const ReferenceForm& references) {
  const flib::SiteReference read = flib::readSiteReference(value);
  if (directory.empty() || !read.isRelative()) return value;
  std::error_code error;
  if (!std::filesystem::is_regular_file(read.observationFileIn(directory).fileName, error)) return value;
  return references.Of(value);
}

// Collects the lines of a file and saves them at once (see flib::saveFile): the
// old file is replaced only when every byte reached the disk.
class AtomicTextFile {
 public:
  AtomicTextFile(std::string fileName, const CModParamList::TextLayout& layout)
      : fileName_(std::move(fileName)), lineEnd_(layout.LineEnd) {
    if (layout.ByteOrderMark) text_ = "\xEF\xBB\xBF";
  }
  // Adds a line; returns its number in the file.
  int add(const std::string& line) {
    text_ += line + lineEnd_;
    return ++lines_;
  }
  void commit() {
    const flib::SaveResult saved = flib::saveFile(fileName_, text_);
    if (saved.stage == flib::SaveResult::Stage::NotCreated)
      throw ModelError("Cannot open data file for write: " + saved.describe(fileName_));
    if (!saved.saved()) throw ModelError("Cannot write data file: " + saved.describe(fileName_));
  }

 private:
  std::string fileName_;
  std::string lineEnd_;
  std::string text_;
  int lines_ = 0;
};

}  // namespace

std::string CModParamList::WrittenValue(const CModParam& p, const ReferenceForm& references) const {
  if (IsNumber(p.Value) || p.Name == "SiteInfo") return p.Value;
  if (p.Name == "growthfunc") {
    const auto items = SplitString(p.Value, ",");
    if (items.size() >= 2) {
      std::string joined;
      for (std::size_t i = 0; i < items.size(); ++i) {
        const std::string item = IsNumber(items[i]) ? items[i] : references.Of(items[i], ",");
        joined += (i ? "," : "") + item;
      }
      return joined;
    }
  }
  // A parameter that takes no series is read as a number, never as a file: a
  // non-number typed there ("6S.") is written as typed, for the readers to refuse.
  if (!p.TimeSeries && p.Name != "growthfunc") return p.Value;
  return references.Of(p.Value);
}

bool CModParamList::WriteDataFile(const std::string& fileName, const std::string& directory,
                                  const std::vector<std::string>& outputNames, const std::string& balanceFileName,
                                  int seaSaltOption, bool vegetationBlock, SiteFileUse use) const {
  // A new site's first save: what the user typed names the files of the folder saved into.
  const bool firstSave = use == SiteFileUse::UserFile && sourceFile_.empty();
  const std::string& base = sourceDir_.empty() || firstSave ? directory : sourceDir_;
  const ReferenceForm references(base, fileName, use);
  AtomicTextFile file(fileName, use == SiteFileUse::UserFile ? layout_ : TextLayout{});
  WrittenFile written{{}, {}, {}, {}, KeptLines};

  for (const auto& item : Items) {
    const CModParam& p = *item;
    if (p.Value.empty() || p.Value.starts_with("Missing")) continue;
    if (p.IsDefault && p.Comment.empty()) continue;  // a default with a comment keeps its line
    const std::string value = WrittenValue(p, references);
    // The model's reader takes a "!" for a comment only after a blank.
    const std::string line = keyLine(p.Name, value, p.Comment, use == SiteFileUse::UserFile ? p.CommentLead : " ");
    written.Places[p.Name] = {file.add(line), p.Value, line};
    written.Values[p.Name] = value;
  }

  // Keys the model does not register pass through unchanged; a value that names a
  // file of the site's folder is written like a parameter's file reference.
  for (KeptLine& kept : written.KeptLines) {
    if (kept.Key == "AddSO4ss") continue;                          // the current option replaces it
    if (vegetationBlock && isVegKey(kept.Key)) continue;           // the new block replaces it
    const std::string value = writtenKeptValue(kept.Value, base, references);
    if (value != kept.Value)
      kept = {kept.Key, value, kept.Comment, keyLine(kept.Key, value, kept.Comment, kept.CommentLead), kept.CommentLead};
    file.add(kept.Raw);
  }

  if (seaSaltOption > 0) file.add("AddSO4ss  " + std::to_string(seaSaltOption));
  if (!balanceFileName.empty()) file.add("balfile " + balanceFileName);

  std::error_code folderError;
  const auto target = std::filesystem::absolute(fileName, folderError);
  const bool samePlace = !folderError && DirectoryOfPath(target.string()) == base;
  for (std::size_t slot = 0; slot < obsLines_.size() && slot < outputNames.size(); ++slot) {
    const std::string key = outputNames[slot] + "obs";
    ObservationLine line = writtenObservationLine(slot, key, references, samePlace, use);
    if (line.Text.empty()) continue;
    written.Places[key] = {file.add(line.Text), obsLines_[slot].Reference, line.Text};
    written.ObsLines[slot] = std::move(line);
  }

  if (vegetationBlock) {
    file.add(kVegHeader);
    for (int i = 0; i < kVegParams; ++i) {
      char line[64];
      std::snprintf(line, sizeof line, "%-10s%f", kVegKeys[i], static_cast<double>(VegParams[static_cast<std::size_t>(i)]));
      file.add(line);
    }
  }

  for (const std::string& comment : ExtraLines) {
    if (vegetationBlock && comment == kVegHeader) continue;  // written with the block above
    // Free text is no key for the model's readers either: a comment in their copy.
    const bool freeText = !comment.starts_with("!") && !TrimText(comment).empty();
    file.add(use == SiteFileUse::WorkingCopy && freeText ? "!" + comment : comment);
  }

  file.commit();
  std::error_code error;
  const auto absolute = std::filesystem::absolute(fileName, error);
  written.File = error ? fileName : absolute.string();
  lastWritten_ = std::move(written);
  return true;
}

bool CModParamList::AdoptLastWrittenFile() {
  sourceFile_ = lastWritten_.File;
  places_ = lastWritten_.Places;
  const std::string folder = DirectoryOfPath(sourceFile_);
  if (folder == sourceDir_) return false;
  // The relative references of the list would name the old folder's files in the new
  // one: the list holds what the saved file says, as after opening it.
  sourceDir_ = folder;
  for (auto& [name, place] : places_) {
    CModParam* p = Find(name);
    const auto written = lastWritten_.Values.find(name);
    if (!p || written == lastWritten_.Values.end() || written->second == p->Value) continue;
    if (p->DisplayText == p->Value) p->DisplayText = written->second;
    p->Value = place.Value = written->second;
  }
  for (std::size_t slot = 0; slot < obsLines_.size(); ++slot)
    if (!obsLines_[slot].Reference.empty() && !lastWritten_.ObsLines[slot].Text.empty())
      obsLines_[slot] = lastWritten_.ObsLines[slot];
  KeptLines = lastWritten_.KeptLines;
  return true;
}

int CModParamList::ReadDataFile(const std::string& fileName, int nOutVars, const std::vector<std::string>& outputNames,
                                std::string& balanceFileName, std::string& siteTitle) {
  // Every slot of the table is kept, also those outside the current mode (nOutVars).
  ResetVegDefaults();
  // A FIFO would block the window for good, a device never ends: refused unopened.
  if (const std::string refusal = flib::irregularFileMessage(fileName); !refusal.empty()) throw ModelError(refusal);
  FilePtr file(std::fopen(fileName.c_str(), "rb"), &std::fclose);
  if (!file) throw ModelError("Cannot open input file with data");
  ExtraLines.clear();
  KeptLines.clear();
  obsLines_ = {};
  places_.clear();
  balanceFileName.clear();
  NRead = 0;
  std::error_code error;
  const auto absolute = std::filesystem::absolute(fileName, error);
  sourceFile_ = error ? fileName : absolute.string();
  sourceDir_ = DirectoryOfPath(sourceFile_);

  std::string raw;
  int lineNumber = 0;
  // After a blank line the user may write free notes; such a line is kept as it
  // stands (with the blank lines before it) and never taken for a key.
  bool afterBlankLine = false;
  std::vector<std::string> pendingBlankLines;
  bool cut = false;
  bool utf8 = true;  // a line end never splits a character: the file is UTF-8 when each line is
  // The one reading of the file: its lines, and how it is written (encoding, mark, line end).
  flib::TextLines lines(file.get(), fileName);
  while (lines.next(raw, &cut)) {
    lineNumber = static_cast<int>(lines.lineNumber());
    utf8 = utf8 && IsValidUtf8(raw);
    // Lines are written back as read: a cut one would lose its end.
    if (cut)
      throw ModelError("cannot read data file " + fileName + ": line " + std::to_string(lineNumber) +
                       " is longer than " + std::to_string(flib::kMaxLineBytes) + " characters");
    // A NUL would end the line early when it is written back: the rest would be lost.
    if (raw.find('\0') != std::string::npos)
      throw ModelError("cannot read data file " + fileName + ": line " + std::to_string(lineNumber) +
                       " holds a NUL character");
    // A CR doubled before the line end would not read back the same from a file whose
    // lines end in LF: it is part of the line end. Comment lines and free notes are
    // kept byte for byte otherwise, a lone CR or 0x1A inside them too: no reader reads them.
    while (!raw.empty() && raw.back() == '\r') raw.pop_back();
    if (raw.starts_with("!")) {
      ExtraLines.push_back(raw);
      continue;
    }
    std::string line = raw;
    for (char& c : line)
      if (c == '\t' || c == '\r') c = ' ';  // a stray carriage return is no part of a value
    const auto first = line.find_first_not_of(' ');
    if (first == std::string::npos || TrimText(line).empty()) {  // a blank line is skipped
      afterBlankLine = true;
      pendingBlankLines.push_back(raw);
      continue;
    }
    line.erase(0, first);

    const auto blank = line.find(' ');
    if (afterBlankLine && !IsKnownKey(line.substr(0, blank), outputNames)) {
      ExtraLines.insert(ExtraLines.end(), pendingBlankLines.begin(), pendingBlankLines.end());
      pendingBlankLines.clear();
      ExtraLines.push_back(raw);
      continue;
    }
    if (blank == std::string::npos)
      throw ModelError("cannot read data file on line:" + LineForMessage(raw) + " (line " +
                       std::to_string(lineNumber) + " of " + sourceFile_ + ")");
    const std::string key = line.substr(0, blank);
    const std::string rest = TrimText(line.substr(blank));
    // The same text as it stands in the file, TABs included: comments go back as read.
    const std::size_t restStart = first + line.find(rest, blank);
    const std::string restAsRead = raw.substr(restStart, rest.size());
    // What is read of the line, up to its comment: a lone CR there would hide what
    // follows it, a 0x1A would end up in a value.
    const std::size_t commentAt = flib::frontEndCommentStart(rest);
    const std::string_view readPart =
        std::string_view(raw).substr(0, commentAt == std::string::npos ? raw.size() : restStart + commentAt);
    if (const std::string refusal = lines.lineRefusal(readPart); !refusal.empty()) throw ModelError(refusal);
    const std::string commentAsRead = CommentAsRead(restAsRead);
    const std::string lead = commentAsRead.empty() ? " " : commentAsRead.substr(0, commentAsRead.find('!'));
    std::string value = rest;
    std::string comment;
    if (commentAt != std::string::npos) {
      value = TrimText(rest.substr(0, commentAt));
      comment = restAsRead.substr(commentAt + 1);
    }

    if (endsWithObsAnyCase(key)) {
      const std::string variable = key.substr(0, key.size() - 3);
      const int slot = indexOfName(outputNames, variable);
      if (slot >= 0 && slot < kObsSlots) {
        // Variables beyond nOutVars belong to the extended mode: their slot keeps them.
        // Whether the line is read is judged once the whole file is read.
        obsLines_[static_cast<std::size_t>(slot)] = {value, commentAsRead, raw, false, {}};
        places_[outputNames[static_cast<std::size_t>(slot)] + "obs"] = {lineNumber, value, raw};
      } else {
        if (dialogs_) dialogs_->ShowMessage("Observation " + flib::quotedForMessage(key) + " not defined in Studio !");
        KeptLines.push_back({key, value, comment, raw, lead});
      }
      continue;
    }
    if (key == "SiteInfo" && !value.empty()) siteTitle = value;
    if (key == "balfile") {
      if (!value.empty()) balanceFileName = value;
      continue;
    }
    if (SetFromFile(key, value, comment)) {
      Find(key)->CommentLead = lead;
      places_[key] = {lineNumber, value, raw};
      // An empty value is not written back, so it reads no parameter either.
      if (!value.empty()) ++NRead;
    } else
      KeptLines.push_back({key, value, comment, raw, lead});
    if (key == "Area_c") SetExtended("Area_c");
  }
  if (const std::string refusal = lines.fileRefusal(); !refusal.empty()) throw ModelError(refusal);
  file.reset();
  encoding_ = utf8 ? TextEncoding::Utf8 : TextEncoding::Windows1252;
  layout_.ByteOrderMark = lines.byteOrderMark();
  layout_.LineEnd = lines.firstLineEndsInCrLf() ? "\r\n" : TextLayout().LineEnd;

  ApplySoilRules();
  if (NRead == 0) throw ModelError("No parameter of the model found in data file " + fileName);
  judgeObservationLines(nOutVars, outputNames);
  return NRead;
}

const CModParamList::SourcePlace* CModParamList::PlaceOf(std::string_view name) const {
  const auto found = places_.find(name);
  return found == places_.end() ? nullptr : &found->second;
}

// A key this reader gives a meaning to: a registered parameter, an observation of
// an output variable, the balance file, the sea-salt option or a vegetation value.
bool CModParamList::IsKnownKey(std::string_view key, const std::vector<std::string>& outputNames) const {
  if (Find(key) || key == "balfile" || key == "AddSO4ss" || isVegKey(key)) return true;
  return endsWithObsAnyCase(key) && indexOfName(outputNames, key.substr(0, key.size() - 3)) >= 0;
}

// A calcareous soil has no exchange parameters; an organic-acid model needs its inputs.
void CModParamList::ApplySoilRules() {
  if (std::strtof(GetValue("parentCa").c_str(), nullptr) > 0.f) SetCalcareous(true);
  std::string rcooModel;
  if (CopyValue("RCOOmod", rcooModel) && std::atoi(rcooModel.c_str()) >= 0) {
    std::string scratch;
    if (!CopyValue("cRCOO", scratch)) MarkRequired("cRCOO");
    if (!CopyValue("RCOOpars", scratch)) MarkRequired("RCOOpars");
  } else {
    SetValue("RCOOmod", "-1");
    SetFromFile("RCOOmod", "-1", "");
  }
}
