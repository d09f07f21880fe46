#pragma once
// Faults a test puts a save through, also when the tests run as root: a write
// that fails part-way (a file size limit, as a full disk would) and a folder the
// saving user may not add a file to (the user "nobody" for the time of the save).
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <thread>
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

// Kills a child process that saves `file` over and over (`save(n)` for n = 1, 2,
// ...) at random moments, `rounds` times. After each kill the file must be one
// of the whole contents a save writes (`isWhole`). Returns "" or what went wrong.
inline std::string killDuringSaves(const std::filesystem::path& file, const std::function<void(int)>& save,
                                   const std::function<bool(const std::string&)>& isWhole, int rounds) {
  std::mt19937 random(12345);
  for (int round = 0; round < rounds; ++round) {
    const pid_t child = ::fork();
    if (child < 0) return "cannot fork";
    if (child == 0) {
      for (int n = 1;; ++n) save(n);
    }
    const int waitMicroseconds = std::uniform_int_distribution<int>(200, 20000)(random);
    std::this_thread::sleep_for(std::chrono::microseconds(waitMicroseconds));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFSIGNALED(status)) return "the child stopped saving by itself";
    const std::string content = contentOf(file);
    if (!isWhole(content))
      return "round " + std::to_string(round) + ": a cut or mixed file of " + std::to_string(content.size()) + " bytes";
  }
  return "";
}

}  // namespace flib_testing
