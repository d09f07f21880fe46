#pragma once
// The help topic table: topic names with their help context numbers, read from the
// help topic map file ("<word> <topic> <number>" per line).
#include <string>
#include <vector>

namespace studio {

class HelpBrowser {
 public:
  static constexpr int kMaxTopics = 250;

  // Reads the map; throws std::runtime_error "Cannot find help header file !" when it
  // cannot be opened and "Too many topics in help file (max=250)" for a 251st topic
  // (the table is then empty). Blank and malformed lines are skipped.
  void LoadTopics(const std::string& path);
  // Context number of a topic, compared without regard to case; -1 when absent.
  int FindTopic(const std::string& topic) const;
  int Count() const { return static_cast<int>(topics_.size()); }

 private:
  struct Topic {
    std::string Name;
    int Context;
  };
  std::vector<Topic> topics_;
};

}  // namespace studio
