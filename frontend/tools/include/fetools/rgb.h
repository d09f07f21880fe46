#pragma once
// A colour as its red, green and blue components (0..255), for the plain classes
// that decide what charts draw without depending on the widget library.
namespace fetools {

struct Rgb {
  int Red = 0, Green = 0, Blue = 0;
  bool operator==(const Rgb&) const = default;
};

}  // namespace fetools
