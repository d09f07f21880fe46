/*
 * Finds the context number of a help topic by its name, without regard to case. LoadTopics fills
 * the table from a header file and FindTopic searches it, so a search before loading finds
 * nothing.
 */
#include "studio/help_browser.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace studio {

namespace {
std::string lower(std::string text) {
  // The character is taken as unsigned because tolower is undefined for negative values, which
  // letters outside ASCII can have.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}
}  // namespace

void HelpBrowser::LoadTopics(const std::string& path) {
  topics_.clear();
  std::ifstream file(path);
  if (!file) throw std::runtime_error("Cannot find help header file !");
  std::vector<Topic> read;
  std::string line;
  while (std::getline(file, line)) {
    std::istringstream items(line);
    std::string word, name, number;
    // The first word is not checked: "#define Calibration 120" gives the topic "calibration" with
    // context 120.
    if (!(items >> word >> name >> number)) continue;
    std::size_t used = 0;
    int context = 0;
    try {
      context = std::stoi(number, &used);
    } catch (const std::exception&) {
      continue;
    }
    // The third word must be a number to its end: "12a" stops after 2 of its 3 characters and the
    // line is skipped.
    if (used != number.size()) continue;
    if (static_cast<int>(read.size()) == kMaxTopics) throw std::runtime_error("Too many topics in help file (max=250)");
    read.push_back({lower(name), context});
  }
  // Topics are gathered in a local list, so a throw on the way leaves the table empty, not half
  // filled.
  topics_ = std::move(read);
}

int HelpBrowser::FindTopic(const std::string& topic) const {
  const std::string wanted = lower(topic);
  // With duplicate names the first in the file wins; -1 means that there is no such topic.
  for (const Topic& t : topics_)
    if (t.Name == wanted) return t.Context;
  return -1;
}

}  // namespace studio
