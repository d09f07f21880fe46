/*
 * Finds the index of an output variable by calling MDX in libkorvelp.so, which is loaded on first
 * use from the directory this code was itself loaded from, and then kept for later calls. Both
 * accepted model names, compared without regard to case, lead to that library.
 */
#include "morvix/model_index.h"

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <memory>

#include "kvabi/dynamic_library.h"
#include "kvabi/korvelp.h"
#include "kvabi/message.h"

namespace morvix {
namespace {

// Directory of the file this code was loaded from (the library, or a test program).
std::string ownDirectory() {
  Dl_info info{};
  // A failed lookup gives the current directory, as does a path without a slash.
  if (dladdr(reinterpret_cast<void*>(&ownDirectory), &info) == 0 || !info.dli_fname) return ".";
  const std::string path = info.dli_fname;
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

std::int32_t modelVariableIndex(const std::string& model, const std::string& name) {
  const std::string m = lower(model);
  if (m != "korvelp" && m != "korvel") kvabi::fail("Unknown model " + model);
  static std::unique_ptr<kvabi::DynamicLibrary> library;
  // After a failed load the pointer is set but not loaded, so the next call tries again.
  if (!library || !library->isLoaded()) {
    library = std::make_unique<kvabi::DynamicLibrary>("libkorvelp.so", ownDirectory());
    if (!library->isLoaded()) kvabi::fail("Cannot load libkorvelp.so");
  }
  auto* mdx = library->symbol<kvabi::MDX_fn>("MDX");
  if (!mdx) kvabi::fail("Cannot find routine MDX in libkorvelp.so");
  const std::int32_t index = mdx(name.data(), static_cast<std::int32_t>(name.size()));
  // Negative results also become 0, the value for an unknown name.
  return index < 1 ? 0 : index;
}

}  // namespace morvix
