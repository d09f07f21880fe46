#pragma once
// Where the working copy "korvelpdata.tmp" and a run's scratch files go. Sites often
// live where the user may read but not write (a shared or installed folder): the
// files then go to a per-user folder in Qt's cache location. The writability check
// is injectable, so that a test run as root can have a folder refused.
#include <functional>
#include <string>

namespace studio {

class ScratchLocation {
 public:
  using WritableCheck = std::function<bool(const std::string& directory)>;

  // Checks with the file system; the per-user folder is QStandardPaths' cache location.
  ScratchLocation();
  void SetWritableCheck(WritableCheck check) { writable_ = std::move(check); }

  bool IsWritable(const std::string& directory) const { return !directory.empty() && writable_(directory); }
  // `preferred` when it can be written, else the per-user folder (created), ending in "/".
  std::string FolderFor(const std::string& preferred) const;
  // The per-user folder, ending in "/"; empty when it cannot be created.
  std::string UserFolder() const;

 private:
  WritableCheck writable_;
};

}  // namespace studio
