#pragma once
// The rules by which ticking and unticking an output variable change the display
// positions of the display records, and the colours that show merged graphs and
// line colours (three-digit codes, one digit 0..5 per colour component).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "femodel/out_param.h"
#include "fetools/rgb.h"

namespace results {

using DisplayRecords = std::vector<COutParam*>;

// The box of variable v was ticked: a variable without a position becomes the last graph.
void CheckOutputVariable(DisplayRecords& records, int v);
// The box of variable v was unticked: v leaves the display and its merge group. Later
// graphs move down by one only when no other variable still holds v's position.
void UncheckOutputVariable(DisplayRecords& records, int v);
// Renumbers the positions in use to 0, 1, 2, ... keeping their order.
void RenumberPositions(DisplayRecords& records);
// Number of distinct positions in use.
int CountGraphs(const DisplayRecords& records);

using fetools::Rgb;

inline constexpr std::array<int, 9> kDefaultLineColorCodes = {500, 5, 30, 404, 320, 144, 300, 435, 545};

Rgb CodeToColor(int code);
int ColorToCode(const Rgb& colour);

// Colour of a merge group, from the 20-entry table (any group number, taken mod 20).
Rgb MergeGroupColor(int group);

// How the box of one output variable looks.
struct OutputVarLook {
  bool coloured = false;  // false: the button-face colour
  Rgb colour;
  bool underlined = false;
};

// Looks of the boxes of the first `count` records: a ticked variable of a merge
// group that still has two or more members gets the group's colour; an integrated
// variable is underlined. `checked[v]` is whether v's box is ticked.
std::vector<OutputVarLook> OutputVarLooks(const DisplayRecords& records, const std::vector<bool>& checked);

}  // namespace results
