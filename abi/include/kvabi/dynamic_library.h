#pragma once
// A shared library loaded by file name from the program's own directory
// (dlopen with RTLD_NOW | RTLD_LOCAL), and its routines looked up by name.
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <utility>

namespace kvabi {

class DynamicLibrary {
 public:
  DynamicLibrary() = default;
  // `fileName` without a "/" is looked for in `directory` (the program's own by default).
  explicit DynamicLibrary(const std::string& fileName, const std::string& directory = programDirectory()) {
    load(fileName, directory);
  }
  ~DynamicLibrary() { unload(); }
  DynamicLibrary(const DynamicLibrary&) = delete;
  DynamicLibrary& operator=(const DynamicLibrary&) = delete;
  DynamicLibrary(DynamicLibrary&& other) noexcept { *this = std::move(other); }
  DynamicLibrary& operator=(DynamicLibrary&& other) noexcept {
    if (this != &other) {
      unload();
      handle_ = std::exchange(other.handle_, nullptr);
      fileName_ = std::move(other.fileName_);
      path_ = std::move(other.path_);
      error_ = std::move(other.error_);
    }
    return *this;
  }

  bool load(const std::string& fileName, const std::string& directory = programDirectory()) {
    unload();
    fileName_ = fileName;
    path_ = (fileName.find('/') != std::string::npos || directory.empty()) ? fileName : directory + "/" + fileName;
    dlerror();
    handle_ = dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
      const char* e = dlerror();
      error_ = e ? e : "cannot load " + path_;
    } else {
      error_.clear();
    }
    return handle_ != nullptr;
  }

  void unload() {
    if (handle_) dlclose(handle_);
    handle_ = nullptr;
  }

  bool isLoaded() const { return handle_ != nullptr; }
  const std::string& fileName() const { return fileName_; }  // as asked for, e.g. "libkorvelp.so"
  const std::string& path() const { return path_; }
  const std::string& error() const { return error_; }

  // The routine of that name, or nullptr.
  template <class Function>
  Function* symbol(const char* name) const {
    if (!handle_) return nullptr;
    return reinterpret_cast<Function*>(dlsym(handle_, name));
  }
  void* rawSymbol(const char* name) const { return handle_ ? dlsym(handle_, name) : nullptr; }

  // Directory of the running executable, without a trailing "/".
  static std::string programDirectory() {
    char buffer[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return ".";
    std::string path(buffer, static_cast<std::size_t>(n));
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
  }

 private:
  void* handle_ = nullptr;
  std::string fileName_;
  std::string path_;
  std::string error_;
};

}  // namespace kvabi
