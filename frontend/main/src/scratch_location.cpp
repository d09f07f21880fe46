#include "studio/scratch_location.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace studio {

namespace {

bool isWritableFolder(const std::string& directory) {
  const QFileInfo info(QString::fromStdString(directory));
  return info.isDir() && info.isWritable();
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
