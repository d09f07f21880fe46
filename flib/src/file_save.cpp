#include "flib/file_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace flib {

namespace {

namespace fs = std::filesystem;
using Stage = SaveResult::Stage;

SaveResult failure(Stage stage, std::string reason) { return SaveResult{stage, std::move(reason)}; }

std::string errorText(int error) { return std::strerror(error); }

// The permissions a new file gets from the process's file creation mask.
mode_t newFileMode() {
  mode_t mask = 022;
  if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
    char line[128];
    while (std::fgets(line, sizeof line, status))
      if (std::strncmp(line, "Umask:", 6) == 0) mask = static_cast<mode_t>(std::strtoul(line + 6, nullptr, 8));
    std::fclose(status);
  }
  return 0666 & ~mask;
}

// The file a save replaces: the one a link names, links of links included.
fs::path resolvedTarget(const std::string& fileName) {
  std::error_code error;
  const fs::path named = fileName;
  if (!fs::is_symlink(fs::symlink_status(named, error))) return named;
  const fs::path target = fs::weakly_canonical(named, error);
  return error ? named : target;
}

// Writes all of `contents`, flushes it to the disk and closes; 0 or the error.
int writeWhole(int fd, std::string_view contents) {
  std::size_t done = 0;
  while (done < contents.size()) {
    const ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int error = n < 0 ? errno : EIO;
      ::close(fd);
      return error;
    }
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0 && errno != EINVAL) {  // EINVAL: a file system that keeps nothing to flush
    const int error = errno;
    ::close(fd);
    return error;
  }
  return ::close(fd) == 0 ? 0 : errno;
}

// A disk mounted read-only refuses every change, whatever the file's permissions say.
bool onReadOnlyDisk(const fs::path& path) {
  struct statvfs disk {};
  return ::statvfs(path.c_str(), &disk) == 0 && (disk.f_flag & ST_RDONLY) != 0;
}
constexpr const char* kReadOnlyDisk = "the disk is read-only";

void syncFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::string SaveResult::describe(const std::string& fileName) const {
  return reason.empty() ? fileName : fileName + " (" + reason + ")";
}

SaveResult saveFile(const std::string& fileName, std::string_view contents) {
  if (fileName.empty()) return failure(Stage::NotCreated, "no file name");
  const fs::path target = resolvedTarget(fileName);
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");

  struct stat old {};
  const bool replacing = ::stat(target.c_str(), &old) == 0;
  if (replacing) {
    if (S_ISDIR(old.st_mode)) return failure(Stage::NotCreated, "it is a folder");
    if (!S_ISREG(old.st_mode)) return failure(Stage::NotCreated, "it is not a regular file");
    if (onReadOnlyDisk(target)) return failure(Stage::NotCreated, kReadOnlyDisk);
    // A file the user protected stays protected, also from a user who could override it.
    if ((old.st_mode & S_IWUSR) == 0 || ::access(target.c_str(), W_OK) != 0)
      return failure(Stage::NotCreated, "the file is write-protected");
  }

  // The temporary name: hidden, and cut so that it stays within a name's length.
  std::string base = target.filename().string();
  if (base.size() > 200) base.resize(200);
  std::string temporary = (folder / ("." + base + ".XXXXXX")).string();
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    if (error == EROFS) return failure(Stage::NotCreated, kReadOnlyDisk);
    if (error == EACCES || error == EPERM)
      return failure(Stage::NotCreated, "its folder does not allow a new file");
    if (error == ENOENT || error == ENOTDIR)
      return failure(Stage::NotCreated, "its folder does not exist");
    return failure(Stage::NotCreated, errorText(error));
  }

  if (replacing) {
    // Owner and group stay where the user may keep them (root saving another's file);
    // elsewhere the file is the user's own, as it was.
    const int ownerKept = ::fchown(fd, old.st_uid, old.st_gid);
    (void)ownerKept;
    ::fchmod(fd, old.st_mode & 07777);
  } else {
    ::fchmod(fd, newFileMode());
  }

  if (const int error = writeWhole(fd, contents); error != 0) {
    ::unlink(temporary.c_str());
    return failure(Stage::NotWritten, errorText(error));
  }
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    return failure(Stage::NotWritten, errorText(error));
  }
  syncFolder(folder);
  return {};
}

}  // namespace flib
