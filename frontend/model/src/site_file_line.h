#pragma once
// A line of a site data file as this program writes it: the key padded to eleven
// characters, a blank, then the text after the key (value, comment).
#include <string>

inline std::string SiteFileLine(const std::string& key, const std::string& text) {
  std::string line = key;
  if (line.size() < 11) line.resize(11, ' ');
  return line + " " + text;
}
