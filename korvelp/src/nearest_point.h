#pragma once
// The point of a small convex polytope {p : normal_k . p <= bound_k} nearest to a
// given point, in two or three dimensions. The exceedance of a critical load
// function measures from it.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <optional>
#include <span>
#include <utility>

namespace korvelp::loads {

template <std::size_t D>
using Vec = std::array<double, D>;

template <std::size_t D>
struct HalfSpace {
  Vec<D> normal{};
  double bound = 0;  // normal . p <= bound
};

namespace detail {

template <std::size_t D>
double dot(const Vec<D>& a, const Vec<D>& b) {
  double s = 0;
  for (std::size_t k = 0; k < D; ++k) s += a[k] * b[k];
  return s;
}

// Solves the k x k system m x = r (k <= 3) by elimination with row pivoting;
// false when m is singular relative to its size.
template <std::size_t D>
bool solveSmall(std::array<Vec<D>, D> m, Vec<D> r, std::size_t k, Vec<D>& x) {
  double scale = 0;
  for (std::size_t i = 0; i < k; ++i)
    for (std::size_t j = 0; j < k; ++j) scale = std::max(scale, std::abs(m[i][j]));
  if (scale == 0) return false;
  for (std::size_t c = 0; c < k; ++c) {
    std::size_t pivot = c;
    for (std::size_t i = c + 1; i < k; ++i)
      if (std::abs(m[i][c]) > std::abs(m[pivot][c])) pivot = i;
    if (std::abs(m[pivot][c]) <= 1e-12 * scale) return false;
    std::swap(m[c], m[pivot]);
    std::swap(r[c], r[pivot]);
    for (std::size_t i = c + 1; i < k; ++i) {
      const double f = m[i][c] / m[c][c];
      for (std::size_t j = c; j < k; ++j) m[i][j] -= f * m[c][j];
      r[i] -= f * r[c];
    }
  }
  for (std::size_t c = k; c-- > 0;) {
    double s = r[c];
    for (std::size_t j = c + 1; j < k; ++j) s -= m[c][j] * x[j];
    x[c] = s / m[c][c];
  }
  return true;
}

}  // namespace detail

// The nearest point, or none when no point satisfies every face. A point may lie
// `slack` outside a face and still count as inside (rounding of the faces).
//
// The nearest point is the projection of the target onto the affine hull of the
// faces active there, at most D of them with independent normals. Every such
// projection that lies in the polytope is a point of it, so the nearest of them
// is the answer; the polytopes measured here have at most eight faces.
template <std::size_t D>
std::optional<Vec<D>> NearestPointOfPolytope(const Vec<D>& target, std::span<const HalfSpace<D>> faces,
                                             double slack) {
  const std::size_t m = faces.size();
  std::optional<Vec<D>> best;
  double bestDistance = 0;
  auto inside = [&](const Vec<D>& p) {
    for (const HalfSpace<D>& f : faces)
      if (detail::dot<D>(f.normal, p) > f.bound + slack) return false;
    return true;
  };
  auto consider = [&](const std::size_t* active, std::size_t k) {
    Vec<D> p = target;
    if (k > 0) {
      // p = target - sum lambda_a normal_a with the active faces met exactly.
      std::array<Vec<D>, D> gram{};
      Vec<D> rhs{}, lambda{};
      for (std::size_t a = 0; a < k; ++a) {
        const HalfSpace<D>& fa = faces[active[a]];
        rhs[a] = detail::dot<D>(fa.normal, target) - fa.bound;
        for (std::size_t b = 0; b < k; ++b) gram[a][b] = detail::dot<D>(fa.normal, faces[active[b]].normal);
      }
      if (!detail::solveSmall<D>(gram, rhs, k, lambda)) return;
      for (std::size_t a = 0; a < k; ++a)
        for (std::size_t c = 0; c < D; ++c) p[c] -= lambda[a] * faces[active[a]].normal[c];
    }
    if (!inside(p)) return;
    double distance = 0;
    for (std::size_t c = 0; c < D; ++c) distance += (p[c] - target[c]) * (p[c] - target[c]);
    if (!best || distance < bestDistance) {
      best = p;
      bestDistance = distance;
    }
  };

  std::size_t active[3]{};
  consider(active, 0);
  if (best) return best;  // the target itself lies inside
  for (std::size_t a = 0; a < m; ++a) {
    active[0] = a;
    consider(active, 1);
    for (std::size_t b = a + 1; b < m; ++b) {
      active[1] = b;
      consider(active, 2);
      if constexpr (D >= 3) {
        for (std::size_t c = b + 1; c < m; ++c) {
          active[2] = c;
          consider(active, 3);
        }
      }
    }
  }
  return best;
}

}  // namespace korvelp::loads
