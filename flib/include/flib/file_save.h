#pragma once
// The one way every file written for a user is saved: the new content goes to a
// temporary file beside the target, with a name no other file has, is flushed to
// the disk and checked, and only then renamed over the target. A save that fails
// at any point leaves the old file as it was. A link is followed, so the file it
// points to is the one replaced; the replacement keeps the old file's
// permissions. After a crash at most the temporary file ".<name>.XXXXXX" (six
// random characters) is left beside the target, never a cut target.
#include <string>
#include <string_view>

namespace flib {

struct SaveResult {
  enum class Stage {
    Saved,       // the target holds the new content
    NotCreated,  // nothing was written: the target or its folder refused a new file
    NotWritten,  // the new content did not reach the disk whole; the target is unchanged
  };
  Stage stage = Stage::Saved;
  // Why it failed, for a message that names the file: "its folder does not allow
  // a new file", "the file is write-protected", "the disk is read-only", "No space
  // left on device". A library message that is too long for its buffer keeps this
  // reason and the file's own name and loses folders of the path (kvabi::fitMessage).
  std::string reason;

  bool saved() const { return stage == Stage::Saved; }
  // "<fileName> (<reason>)"
  std::string describe(const std::string& fileName) const;
};

// Replaces `fileName` with `contents` all at once, or not at once. Never throws.
SaveResult saveFile(const std::string& fileName, std::string_view contents);

}  // namespace flib
