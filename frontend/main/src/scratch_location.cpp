#include "studio/scratch_location.h"

#include <QDir>
#include <QStandardPaths>

#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace studio {

namespace {

// The name's bytes as they are: a folder whose name is not UTF-8 is one too.
bool isWritableFolder(const std::string& directory) {
  if (directory.empty()) return false;
  std::error_code error;
  return std::filesystem::is_directory(directory, error) && ::access(directory.c_str(), W_OK) == 0;
}

std::string withSlash(std::string directory) {
  if (!directory.empty() && directory.back() != '/') directory += '/';
  return directory;
}

}  // namespace

ScratchLocation::ScratchLocation() : writable_(isWritableFolder) {}

std::string ScratchLocation::FolderFor(const std::string& preferred) const {
  if (IsWritable(preferred)) return withSlash(preferred);
  const std::string user = UserFolder();
  return user.empty() ? withSlash(preferred) : user;  // nowhere better: the writer reports the failure
}

std::string ScratchLocation::UserFolder() const {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
  if (folder.isEmpty() || !QDir().mkpath(folder)) return {};
  return withSlash(QDir(folder).absolutePath().toStdString());
}

}  // namespace studio
