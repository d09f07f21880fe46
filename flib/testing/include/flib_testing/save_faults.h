#pragma once
// Faults a test puts a save through, also when the tests run as root: a write
// that fails part-way (a file size limit, as a full disk would) and a folder the
// saving user may not add a file to (the user "nobody" for the time of the save).
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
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
#include <optional>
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

// A folder under `parent` whose path is `length` characters long (folders of ten
// characters), created; for messages that must name a file in a deep folder.
inline std::filesystem::path folderOfLength(const std::filesystem::path& parent, std::size_t length) {
  std::string folder = parent.string();
  while (folder.size() + 10 < length) folder += "/sitefiles";
  const std::size_t rest = length > folder.size() ? length - folder.size() : 0;
  if (rest >= 2) folder += '/';
  if (rest >= 1) folder.append(rest >= 2 ? rest - 1 : 1, 'a');
  std::filesystem::create_directories(folder);
  return folder;
}

namespace detail {
inline bool writeText(const char* file, const std::string& text) {
  const int fd = ::open(file, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  return ok;
}
// A mount namespace of the calling process's own (as root; else with a user namespace).
inline bool ownMountNamespace() {
  if (::geteuid() == 0 && ::unshare(CLONE_NEWNS) == 0) return true;
  const uid_t uid = ::geteuid();
  const gid_t gid = ::getegid();
  if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
  writeText("/proc/self/setgroups", "deny");
  return writeText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") &&
         writeText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
}
}  // namespace detail

// Runs `prepare` on an empty disk of `bytes` (a tmpfs) mounted on `folder` and then
// `check`, with the disk read-only when `readOnly`, in a child process with a mount
// namespace of its own; returns what `check` returns, or nothing when the system
// allows no such disk (no namespaces).
inline std::optional<std::string> onOwnDisk(const std::filesystem::path& folder, std::size_t bytes, bool readOnly,
                                            const std::function<void()>& prepare,
                                            const std::function<std::string()>& check) {
  std::filesystem::create_directories(folder);
  int channel[2];
  if (::pipe(channel) != 0) return std::nullopt;
  const pid_t child = ::fork();
  if (child < 0) return std::nullopt;
  if (child == 0) {
    ::close(channel[0]);
    const std::string size = "size=" + std::to_string(bytes);
    if (!detail::ownMountNamespace() || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", folder.c_str(), "tmpfs", 0, size.c_str()) != 0)
      ::_exit(2);
    prepare();
    if (readOnly && ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) ::_exit(2);
    const std::string result = check();
    const bool sent = ::write(channel[1], result.data(), result.size()) == static_cast<ssize_t>(result.size());
    ::_exit(sent ? 0 : 3);
  }
  ::close(channel[1]);
  std::string result;
  char buffer[512];
  for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;) result.append(buffer, static_cast<std::size_t>(n));
  ::close(channel[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return result;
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
