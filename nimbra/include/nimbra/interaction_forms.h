#pragma once
// The general form of the logit with interactions between the variables:
//   logit = Con + Lin . z + z . Q z
// for standardised values z, a vector Lin and a square matrix Q stored by
// columns with leading dimension n (element (r, c), from 1, at (r-1) + n (c-1)).
// Forms can be reduced by holding some variables at given values.
#include <cstdint>
#include <span>
#include <vector>

#include "nimbra/probability.h"

namespace nimbra {

// NIMBRAABILITY: probability of the full five-variable form at the given values (standardised as usual).
double interactionProbability(const AbioticValues& values, const kvabi::ScalingRecord& scaling, int n,
                              double constant, std::span<const double> linear, std::span<const double> q);

// Nimbra3ABILITY: probability of a three-variable form at already standardised z.
double interactionProbability3(int n, double constant, std::span<const double> linear, std::span<const double> q,
                               std::span<const double> z);

struct ReducedForm {
  double constant = 0.0;
  std::vector<double> linear;
  std::vector<double> q;  // by columns; leading dimension as the function says
  int freeVariables = 0;
};

// CONST45: variables 4..m (m = 3, 4 or 5) held at z(4)..z(m): a form in variables 1..3
// (reduced Q 3 x 3 with leading dimension 3).
ReducedForm holdTrailingVariables(int n, int m, std::span<const double> z, double constant,
                                  std::span<const double> linear, std::span<const double> q);

// SOMECONST: variables whose flag is 1 held at their z: a form in the free variables, in
// their order (reduced Q keeps leading dimension n). With every variable held
// the form is the constant alone and freeVariables is 0.
ReducedForm holdFlaggedVariables(int n, int m, std::span<const std::int32_t> fixedFlags, std::span<const double> z,
                                 double constant, std::span<const double> linear, std::span<const double> q);

}  // namespace nimbra
