#pragma once
// The in-memory site: the model's input parameters with their defaults, values,
// display texts, comments and flags, the observation references bound to output
// variables, the comment lines and the lines of keys the model does not register.
// Reading and writing the site data file are members of CModParamList
// (site_data_file.cpp); names compare exactly, case included.
#include <array>
#include <map>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "femodel/model_error.h"
#include "femodel/reference_form.h"
#include "fetools/text_encoding.h"

namespace kvabi {
class DynamicLibrary;
}
class UserDialogs;

struct CModParam {
  std::string Name;         // key of the site data file
  std::string Default;      // default text of the registration; may be empty
  std::string Value;        // value as written to the file; empty when none
  std::string DisplayText;  // text shown on the parameter sheet
  bool Editable = false;
  bool IsDefault = false;   // the value equals the default: not written to the file
  bool TimeSeries = false;  // the value may be a yearly series (a column reference)
  std::string Comment;      // text after "!" on the parameter's line
  // What stood between the value and its "!", as read: the user's file gets it back.
  std::string CommentLead = " ";
  bool Calibrated = false;  // set by a calibration
  bool Calibratable = false;
  bool Optional = false;    // never reported missing when no task is given
  bool Extended = false;    // shown only in extended mode
  std::string TaskMask = "0000000";  // character k-1: mandatory for task k (1..7)
};

class CModParamList {
 public:
  static constexpr int kObsSlots = 150;
  static constexpr int kVegParams = 5;

  // A line of the site data file whose key names no registered parameter; it is
  // written back on every save so that no save drops what the user's file held.
  struct KeptLine {
    std::string Key;
    std::string Value;
    std::string Comment;
    std::string Raw;  // the line as read, without its line end
    std::string CommentLead = " ";  // what stood between the value and its "!", as read
  };

  // One observation line of the site: the reference that binds an output variable to
  // its observations, and how its line stood in the site file. Whether the line is
  // read is judged once, where the file is read or the binding changes; the windows
  // and the writer ask it here.
  struct ObservationLine {
    std::string Reference;  // as this program reads it (the value before any "!"); empty: none
    // The comment with what stood between the value and its "!", as read (" ! surveys");
    // empty when the line has none. It goes with its binding.
    std::string Comment;
    std::string Text;  // the line as read, without its line end; empty for a binding made here
    // The observation reader reads the file the reference names (or it is inline): the
    // line is drawn, calibrated on and handed to working copies. A line that is not
    // read stays in the user's file, as read or rebased for another folder.
    bool Read = false;
    std::string WhyNotRead;  // the message that told it at opening; empty when read
    // A line the site holds that nothing reads: kept in the user's file only.
    bool KeptUnread() const { return !Reference.empty() && !Read; }
  };

  // Binds Morvix's F_MDX when a library is given (ModelVarIndex needs it);
  // a library without the routine throws "Cannot find routine MDX in <file>".
  // Messages of a file read (unknown observation keys) go to `dialogs` when given.
  explicit CModParamList(const kvabi::DynamicLibrary* morvixLib = nullptr, UserDialogs* dialogs = nullptr);
  ~CModParamList();
  CModParamList(const CModParamList&) = delete;
  CModParamList& operator=(const CModParamList&) = delete;

  // 0-based index of an output variable of a model through Morvix's F_MDX; -1 when
  // the routine returns an index below 1. A message of the routine throws its text
  // from the second character on.
  int ModelVarIndex(const std::string& modelName, const std::string& variableName) const;

  void Add(const std::string& name, const std::string& defaultText, bool editable, bool isDefault,
           bool timeSeries, bool calibratable, bool optional, bool extended, const std::string& taskMask);
  int Count() const { return static_cast<int>(Items.size()); }
  CModParam* Find(std::string_view name);
  const CModParam* Find(std::string_view name) const;
  const CModParam& GetItem(int index) const { return *Items.at(static_cast<std::size_t>(index)); }
  // The fields the parameter sheet shows, of the parameter at 0 <= index < Count().
  void GetItem(int index, std::string& name, std::string& displayText, bool& editable, bool& isDefault,
               std::string& defaultText, bool& timeSeries, bool& optional, bool& extended) const;

  // The value; the default when the value is empty and marked default; else empty.
  std::string GetValue(std::string_view name) const;
  // The site's title as its SiteInfo value gives it (SiteTitleOf), in the site file's
  // bytes; empty when the value gives none.
  std::string SiteTitle() const;
  // The value alone (a default is not copied); false when absent or empty.
  bool CopyValue(std::string_view name, std::string& buffer) const;
  bool IsCalibrated(std::string_view name) const;

  // Setting values from a display text; false (and no change) for a name the list lacks.
  // "Unknown exchange model!" is thrown for a display text of "Excmod" it cannot take.
  bool Assign(std::string_view name, const std::string& displayText, bool setEditable, bool editable,
              bool markCalibrated);
  bool SetValue(std::string_view name, const std::string& displayText);
  bool SetValueEditable(std::string_view name, const std::string& displayText, bool editable);
  bool SetCalibratedValue(std::string_view name, const std::string& displayText);
  bool SetFromFile(std::string_view name, const std::string& fileValue, const std::string& comment);
  bool MarkRequired(std::string_view name);
  bool Disable(std::string_view name);
  bool Enable(std::string_view name);
  bool SetExtended(std::string_view name);
  // Disables (true) or enables (false) the seven exchange parameters of a non-calcareous soil.
  bool SetCalcareous(bool calcareous);

  // Mandatory parameters without a value for a task (0 or below: any task; 1..7 a
  // critical-load criterion). Their names go into `names` and, joined by ",", into `joined`.
  int ListMissing(int task, std::vector<std::string>& names, std::string& joined) const;

  // Writes the site data file for the readers of `use`. File references are made
  // absolute against the site's folder (SourceDir), or `directory` when it has none
  // or when a new site is saved for the first time; where that folder's name holds a character
  // a reader of the file takes for syntax, they are written relative to the folder
  // of `fileName` (ReferenceForm), and where that cannot be read back either, the
  // write is refused (FolderNotNameable) before anything is written.
  // `outputNames` are the names of the whole output-variable table.
  // The file is written to a temporary name and renamed over the old one only when
  // every write succeeded; any failure throws and leaves the old file as it was.
  // A file without its write bit is refused; a link is followed to its file.
  // A working copy carries free text as comment lines. A non-number of a parameter
  // that takes no series names no file: it is written as typed. The user's file is
  // laid out as it was read (TextLayout).
  bool WriteDataFile(const std::string& fileName, const std::string& directory,
                     const std::vector<std::string>& outputNames, const std::string& balanceFileName,
                     int seaSaltOption, bool vegetationBlock, SiteFileUse use = SiteFileUse::UserFile) const;

  // Reads a site data file into the list; returns the number of lines that named a
  // registered parameter (at least 1). `outputNames` are the names of the whole
  // output-variable table, the first nOutVars of them those of the current mode.
  int ReadDataFile(const std::string& fileName, int nOutVars, const std::vector<std::string>& outputNames,
                   std::string& balanceFileName, std::string& siteTitle);

  // Where a parameter's value stood in the file last read: its line and the value
  // as read (the last line of a key given twice, whose value the list holds).
  // An observation line's place is kept under its key, the variable's name and "obs".
  struct SourcePlace {
    int Line = 0;
    std::string Value;
    std::string Text;  // the line as it stands in the file
  };
  const SourcePlace* PlaceOf(std::string_view name) const;
  // The file last read, made absolute; empty before any read.
  const std::string& SourceFile() const { return sourceFile_; }
  // After the user's file was saved: its lines are where the values now stand, and
  // its folder is the site's folder. Saved into another folder (or a new site saved
  // for the first time), the list takes the values as they were written there, as if
  // the saved file had been opened; returns whether it did.
  bool AdoptLastWrittenFile();
  // The value the last write gave parameter `name`'s line; nullptr when it wrote no line for it.
  const std::string* LastWrittenValue(std::string_view name) const;

  // The site's folder: that of the file last read or saved, ending in "/"; empty
  // for a new site before its first save. Relative file references lie here.
  const std::string& SourceDir() const { return sourceDir_; }
  // A new site, nothing read: its relative references lie in `folder` (that of the
  // site it was created after, ending in "/"; may be empty) until its first save,
  // which completes them against the folder it is saved into.
  void StartNewSite(const std::string& folder) { sourceDir_ = folder; }
  int NExtraLines() const { return static_cast<int>(ExtraLines.size()); }

  // The observation line of output variable `slot` (0 <= slot < kObsSlots).
  const ObservationLine& ObsLine(int slot) const { return obsLines_.at(static_cast<std::size_t>(slot)); }
  const std::array<ObservationLine, kObsSlots>& ObsLines() const { return obsLines_; }
  // Binds `reference` (empty: none) to output variable `slot` in place of its line,
  // whose comment goes with it, and judges it with `folder` (the site's, ending in "/")
  // completing a relative name.
  void BindObservation(int slot, const std::string& reference, const std::string& folder);
  // What follows a value on its line (the text after the key, trimmed) from the blanks
  // before its "!" on, as this program's reading cuts it; empty without a "!".
  static std::string CommentAsRead(std::string_view text);

  // The encoding of the site data file, decided when it was read (UTF-8 for a new
  // site): the list holds the file's bytes; windows decode what they show with it
  // and encode what the user typed in it.
  TextEncoding Encoding() const { return encoding_; }

  // How the user's site file is laid out, decided when it was read and kept by its
  // saves (working copies are LF without a mark): the first line's end and whether a
  // UTF-8 byte-order mark leads it. A new site's is LF without a mark.
  struct TextLayout {
    std::string LineEnd = "\n";
    bool ByteOrderMark = false;
  };

  // Comment lines of the last read, and free text after a blank line with the blank
  // lines before it, in file order; written back as they were read.
  std::vector<std::string> ExtraLines;
  std::array<float, kVegParams> VegParams{};  // PARtop, ThetaWP, ThetaSat, LeafSpM, LeafToR
  std::vector<std::unique_ptr<CModParam>> Items;
  int NRead = 0;
  std::array<std::array<std::string, 8>, 4> VegDefaults;
  std::vector<KeptLine> KeptLines;

  static const std::array<const char*, 6> kOrganicAcidModels;
  static const std::array<const char*, 8> kVegetationTypes;

 private:
  using FMdxRoutine = std::int32_t(const char* model, const char* variable, char* message);

  void ValueToDisplay(CModParam& param) const;
  void CheckParamValue(CModParam& param, const std::string& displayText) const;
  void ResetVegDefaults();
  void ApplySoilRules();
  bool IsKnownKey(std::string_view key, const std::vector<std::string>& outputNames) const;
  std::string WrittenValue(const CModParam& param, const ReferenceForm& references) const;

  FMdxRoutine* fMdx_ = nullptr;
  UserDialogs* dialogs_ = nullptr;
  std::string sourceDir_;
  std::string sourceFile_;
  TextEncoding encoding_ = TextEncoding::Utf8;
  TextLayout layout_;
  std::map<std::string, SourcePlace, std::less<>> places_;
  std::array<ObservationLine, kObsSlots> obsLines_;
  // Judges the lines read (after the whole file): tells each one of the current mode's
  // first `nOutVars` variables that is not read.
  void judgeObservationLines(int nOutVars, const std::vector<std::string>& outputNames);
  // The observation line of `slot` as written into a file for `references`; empty
  // when that file gets none.
  ObservationLine writtenObservationLine(std::size_t slot, const std::string& key, const ReferenceForm& references,
                                         bool samePlace, SiteFileUse use) const;
  struct WrittenFile {
    std::string File;
    std::map<std::string, SourcePlace, std::less<>> Places;
    std::map<std::string, std::string, std::less<>> Values;  // parameter: its value as written
    std::array<ObservationLine, kObsSlots> ObsLines;          // the observation lines as written
    std::vector<KeptLine> KeptLines;                          // the kept lines as written
  };
  mutable WrittenFile lastWritten_;  // a working copy is written too: adopted only on request
};
