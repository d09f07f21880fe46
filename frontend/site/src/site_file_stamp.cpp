#include "site/site_file_stamp.h"

#include <array>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>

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

// The file a path names, whatever its spelling: links and "." or ".." resolved
// (`link/site.inp` and `real/site.inp` are one file when `link` leads to `real`). Not
// its inode: a program that saves by writing a new file and renaming it over the old
// one gives the same file another inode.
std::string identityOf(const std::string& fileName) {
  std::error_code error;
  const std::filesystem::path canonical = std::filesystem::weakly_canonical(fileName, error);
  if (!error) return canonical.string();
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

// The file's device and inode: a hard link is the same file under another name.
SiteFileStamp::Inode SiteFileStamp::inodeOf(const std::string& fileName) {
  struct stat status {};
  if (::stat(fileName.c_str(), &status) != 0) return {};
  return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

void SiteFileStamp::Take(const std::string& fileName) {
  fileName_ = identityOf(fileName);
  inode_ = inodeOf(fileName);
  content_ = contentOf(fileName);
}

bool SiteFileStamp::ChangedSince(const std::string& fileName) const {
  if (fileName_.empty()) return false;
  const bool sameFile = identityOf(fileName) == fileName_ || (inode_.inode != 0 && inodeOf(fileName) == inode_);
  if (!sameFile) return false;
  const Content now = contentOf(fileName);
  return now.readable && !(now == content_);
}

}  // namespace site
