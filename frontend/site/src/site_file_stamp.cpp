#include "site/site_file_stamp.h"

#include <array>
#include <filesystem>
#include <fstream>

namespace site {

namespace {

// FNV-1a over the file's bytes, read in blocks: a site with long comments is no burden.
std::uint64_t hashOf(std::ifstream& in) {
  std::uint64_t hash = 14695981039346656037ull;
  std::array<char, 65536> block;
  while (in) {
    in.read(block.data(), static_cast<std::streamsize>(block.size()));
    const std::streamsize got = in.gcount();
    for (std::streamsize i = 0; i < got; ++i) {
      hash ^= static_cast<unsigned char>(block[static_cast<std::size_t>(i)]);
      hash *= 1099511628211ull;
    }
  }
  return hash;
}

// One spelling of a path. Not the file's identity: a program that saves by writing a
// new file and renaming it over the old one gives the same path another file.
std::string spelled(const std::string& fileName) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(fileName, error);
  return error ? fileName : absolute.lexically_normal().string();
}

}  // namespace

SiteFileStamp::Content SiteFileStamp::contentOf(const std::string& fileName) {
  Content content;
  std::error_code error;
  if (!std::filesystem::is_regular_file(fileName, error)) return content;
  std::ifstream in(fileName, std::ios::binary);
  if (!in) return content;
  content.readable = true;
  content.size = std::filesystem::file_size(fileName, error);
  content.hash = hashOf(in);
  return content;
}

void SiteFileStamp::Take(const std::string& fileName) {
  fileName_ = spelled(fileName);
  content_ = contentOf(fileName);
}

bool SiteFileStamp::ChangedSince(const std::string& fileName) const {
  if (fileName_.empty() || spelled(fileName) != fileName_) return false;
  const Content now = contentOf(fileName);
  return now.readable && !(now == content_);
}

}  // namespace site
