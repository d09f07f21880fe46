#pragma once
// Faults a test puts a save through, also when the tests run as root: a write
// that fails part-way (a file size limit, as a full disk would) and a folder the
// saving user may not add a file to (the user "nobody" for the time of the save).
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace flib_testing {

// While it lives, no file grows past `bytes`: a write beyond fails with EFBIG.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved_;
    limited.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, oldHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*oldHandler_)(int) = SIG_DFL;
};

// While it lives, the process acts as the user "nobody" when it runs as root, so
// that a folder without write permission refuses it a new file.
class ActingAsNobody {
 public:
  ActingAsNobody() {
    if (::geteuid() != 0) return;
    active_ = ::setegid(kNobody) == 0 && ::seteuid(kNobody) == 0;
  }
  ~ActingAsNobody() {
    if (!active_) return;
    if (::seteuid(0) != 0 || ::setegid(0) != 0) std::abort();
  }
  ActingAsNobody(const ActingAsNobody&) = delete;
  ActingAsNobody& operator=(const ActingAsNobody&) = delete;

 private:
  static constexpr uid_t kNobody = 65534;
  bool active_ = false;
};

// A folder that allows no new file (read and search only), made under `parent`;
// the files already in it belong to the saving user (to "nobody" under root).
inline std::filesystem::path makeReadOnlyFolder(const std::filesystem::path& parent, const std::string& name) {
  namespace fs = std::filesystem;
  const fs::path folder = parent / name;
  fs::create_directories(folder);
  if (::geteuid() == 0)
    for (const auto& entry : fs::directory_iterator(folder))
      if (::chown(entry.path().c_str(), 65534, 65534) != 0) std::abort();
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  return folder;
}

// Write permission back, so the folder can be filled and removed.
inline void makeWritable(const std::filesystem::path& folder) {
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
}

inline std::string contentOf(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The names of the files in `folder` (also hidden ones), sorted.
inline std::vector<std::string> filesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace flib_testing
