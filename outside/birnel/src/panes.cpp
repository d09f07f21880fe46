/*
 * Limits the inputs, tries each column count from 1 to n and then derives gaps, pane size and
 * edges from the winner. The wished aspect ratio only steers that choice: the panes themselves
 * fill their cells.
 */
#include "birnel/panes.h"

#include <algorithm>

namespace birnel {

PaneLayout layoutPanes(std::int32_t n, float width, float height, float margin, float aspect) {
  PaneLayout layout;
  n = std::clamp(n, 0, kMaxPanes);
  width = std::max(width, 0.0f);
  height = std::max(height, 0.0f);
  margin = std::clamp(margin, 0.0f, 0.9f);
  // Written as a negation so that NaN falls back to 1 along with zero and negative ratios.
  if (!(aspect > 0.0f)) aspect = 1.0f;
  if (n == 0) return layout;

  // Pick the column count whose cells hold the largest pane of the wished aspect.
  float best = -1.0f;
  for (std::int32_t c = 1; c <= n; ++c) {
    // Rounded up: 5 panes in 2 columns need 3 rows.
    const std::int32_t r = (n + c - 1) / c;
    const float cellWidth = width * (1.0f - margin) / static_cast<float>(c);
    const float cellHeight = height * (1.0f - margin) / static_cast<float>(r);
    const float fittedWidth = std::min(cellWidth, cellHeight * aspect);
    const float area = fittedWidth * (fittedWidth / aspect);
    // On a tie the smaller column count stays. Starting from -1 lets one column win even when the
    // area is 0.
    if (area > best) {
      best = area;
      layout.columns = c;
      layout.rows = r;
    }
  }
  const float gapX = width * margin / static_cast<float>(layout.columns + 1);
  const float gapY = height * margin / static_cast<float>(layout.rows + 1);
  layout.paneWidth = width * (1.0f - margin) / static_cast<float>(layout.columns);
  layout.paneHeight = height * (1.0f - margin) / static_cast<float>(layout.rows);
  for (std::int32_t i = 0; i < n; ++i) {
    const std::int32_t col = i % layout.columns;
    const std::int32_t row = i / layout.columns;
    layout.left[static_cast<std::size_t>(i)] = gapX + static_cast<float>(col) * (layout.paneWidth + gapX);
    layout.lower[static_cast<std::size_t>(i)] =
        gapY + static_cast<float>(row) * (layout.paneHeight + gapY) + layout.paneHeight;
  }
  return layout;
}

}  // namespace birnel
