#pragma once
// Layout of up to 16 chart panes in a rectangular area (pixels, origin at the
// top left, y downwards): a grid of equal panes separated and surrounded by
// gaps that together take `margin` of the width and of the height. The number
// of columns is the one whose panes hold the largest rectangle of the wished
// aspect ratio (width / height). Panes fill the grid row by row.
#include <array>
#include <cstdint>

namespace birnel {

inline constexpr int kMaxPanes = 16;

struct PaneLayout {
  std::int32_t columns = 1;
  std::int32_t rows = 1;
  float paneWidth = 0;
  float paneHeight = 0;
  std::array<float, kMaxPanes> left{};   // left edge of pane i
  std::array<float, kMaxPanes> lower{};  // lower edge of pane i (its top is lower - paneHeight)
};

// n is clamped to 0..16; a negative or zero area gives panes of size 0.
PaneLayout layoutPanes(std::int32_t n, float width, float height, float margin, float aspect);

}  // namespace birnel
