#pragma once
// A column reference split into its parts (factor, file name, one or two
// column numbers, a kind character), as SCAFICOL fills it and the front end
// reads it ("an int, then the file name"). Fields the splitter does not write
// keep what the caller put there.
#include <cstddef>
#include <cstdint>

namespace kvabi {

struct ColumnRefRecord {
  std::int32_t found;        // 1 when the reference text is not blank
  char fileName[256];        // blank-padded
  char reserved1[64];        // not written by the splitter
  char kind;                 // 's' when the reference gives none
  char padding[3];
  std::int32_t column;       // 1 when the reference gives none
  std::int32_t column2;      // written only when the reference gives two columns
  char reserved2[32];        // not written by the splitter
  float factor;              // 1.0 when the reference gives none
};

static_assert(sizeof(ColumnRefRecord) == 372);
static_assert(offsetof(ColumnRefRecord, found) == 0);
static_assert(offsetof(ColumnRefRecord, fileName) == 4);
static_assert(offsetof(ColumnRefRecord, reserved1) == 260);
static_assert(offsetof(ColumnRefRecord, kind) == 324);
static_assert(offsetof(ColumnRefRecord, column) == 328);
static_assert(offsetof(ColumnRefRecord, column2) == 332);
static_assert(offsetof(ColumnRefRecord, reserved2) == 336);
static_assert(offsetof(ColumnRefRecord, factor) == 368);

}  // namespace kvabi
