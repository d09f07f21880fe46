#pragma once
// What the site file held when this program last read or wrote it, so that a save
// can tell whether another program has changed the file since: its size and a hash
// of its bytes (a time stamp alone misses a change within one tick of the clock).
#include <cstdint>
#include <string>

namespace site {

class SiteFileStamp {
 public:
  // Notes `fileName` as it is now, after opening or saving it.
  void Take(const std::string& fileName);
  // No file noted (a new site).
  void Forget() { fileName_.clear(); }
  // A file was noted: the site was read or written since it was created.
  bool HoldsFile() const { return !fileName_.empty(); }
  // Whether `fileName` is the file noted, under any spelling (through links, or a hard
  // link), and now holds something else. A file that is gone has nothing a save could
  // overwrite: false.
  bool ChangedSince(const std::string& fileName) const;

 private:
  struct Inode {
    std::uint64_t device = 0, inode = 0;
    bool operator==(const Inode&) const = default;
  };

  struct Content {
    bool readable = false;
    std::uintmax_t size = 0;
    std::uint64_t hash = 0;
    bool operator==(const Content&) const = default;
  };
  static Content contentOf(const std::string& fileName);
  static Inode inodeOf(const std::string& fileName);

  std::string fileName_;  // resolved: links and "." or ".." followed
  Inode inode_;
  Content content_;
};

}  // namespace site
