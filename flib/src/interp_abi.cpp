// Library edge of the interpolation and plane-geometry routines.
#include "flib/interp_abi.h"

#include <span>
#include <vector>

#include "flib/interp.h"

namespace {

// Rows i1..i2 of a table whose first stored element is numbered lo; empty when
// the rows do not lie within the table.
struct TableRows {
  // Zero-based distance from the first stored element, not a row number.
  std::size_t offset = 0;
  std::size_t count = 0;
};

// Turns caller row numbers into a zero-based start and a length. With lo = 5, i1 = 7 and i2 = 10
// the offset is 2 and the count 4, as both ends are included. No argument gives the table's last
// row, so the caller must keep i2 within it.
TableRows tableRows(const std::int32_t* lo, const std::int32_t* i1, const std::int32_t* i2) {
  if (*i1 < *lo || *i2 < *i1) return {};
  return {static_cast<std::size_t>(*i1 - *lo), static_cast<std::size_t>(*i2 - *i1 + 1)};
}

std::span<const float> rows(const float* table, TableRows r) { return {table + r.offset, r.count}; }

}  // namespace

extern "C" {

float TABINTP(const std::int32_t* lo, const std::int32_t* i1, const std::int32_t* i2, const float* xv,
              const float* fv, const float* x) {
  // One range serves both tables, so xv and fv must share the same numbering and their spans have
  // equal length.
  const TableRows r = tableRows(lo, i1, i2);
  return flib::tableInterpolate(rows(xv, r), rows(fv, r), *x);
}

float TABINVINT(const std::int32_t* lo, const std::int32_t* i1, const std::int32_t* i2, const float* xv,
                const float* fv, const float* f) {
  const TableRows r = tableRows(lo, i1, i2);
  return flib::tableInverseInterpolate(rows(xv, r), rows(fv, r), *f);
}

float YEARINTP(const std::int32_t* n, const std::int32_t* iyv, const float* vec, const std::int32_t* year) {
  // A zero or negative n becomes an empty span; cast directly, a negative n would turn into a huge
  // size.
  const std::size_t m = *n > 0 ? static_cast<std::size_t>(*n) : 0;
  return flib::yearInterpolate(std::span<const std::int32_t>(iyv, m), std::span<const float>(vec, m), *year);
}

float RAMP(const float* x, const float* x1, const float* x2, const float* y1, const float* y2) {
  return flib::ramp(*x, *x1, *x2, *y1, *y2);
}

double CELLAREA(const double* lat, const double* dlon, const double* dlat) { return flib::cellArea(*lat, *dlon, *dlat); }

void LINEFOOT(const float* x1, const float* y1, const float* x2, const float* y2, const float* px, const float* py,
              float* fx, float* fy) {
  // The result is held locally, so all inputs are read before fx and fy are written and an output
  // may share storage with an input.
  const flib::Point foot = flib::lineFoot({*x1, *y1}, {*x2, *y2}, {*px, *py});
  *fx = foot.x;
  *fy = foot.y;
}

void SEGNEAR(const float* px, const float* py, const float* x1, const float* y1, const float* x2, const float* y2,
             float* qx, float* qy) {
  const flib::Point q = flib::segmentNearest({*px, *py}, {*x1, *y1}, {*x2, *y2});
  *qx = q.x;
  *qy = q.y;
}

float SEGDIST(const float* px, const float* py, const float* x1, const float* y1, const float* x2, const float* y2) {
  return flib::segmentDistance({*px, *py}, {*x1, *y1}, {*x2, *y2});
}

void POLYSIMP(const std::int32_t* lo, const std::int32_t* i1, const std::int32_t* i2, const float* xv,
              const float* yv, const float* tol, std::int32_t* nkeep, std::int32_t* intp, std::int32_t* error) {
  // Only a start below lo is an error, and then nkeep and intp stay untouched. A reversed range
  // passes and goes on with zero points.
  if (*i1 < *lo) {
    *error = 1;
    return;
  }
  *error = 0;
  *nkeep = 0;
  const TableRows r = tableRows(lo, i1, i2);
  std::vector<flib::Point> points(r.count);
  for (std::size_t k = 0; k < r.count; ++k) points[k] = {xv[r.offset + k], yv[r.offset + k]};
  const auto kept = flib::simplifyPolyline(points, *tol);
  *nkeep = static_cast<std::int32_t>(kept.size());
  // Kept positions count from 0 within the selected rows; adding i1 restores the caller's
  // numbering, so with i1 = 7 position 3 becomes 10. The array intp needs room for every kept
  // point.
  for (std::size_t k = 0; k < kept.size(); ++k) intp[k] = static_cast<std::int32_t>(kept[k]) + *i1;
}

}  // extern "C"
