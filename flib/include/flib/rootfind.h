#pragma once
// Bisection root finding of a real function of one variable, in single
// precision (ROOTIO) and in double precision with a self-found bracket
// (ROOTSCAN), and a division that never divides by zero (SAFEDIV).
#include <cstdint>
#include <functional>
#include <span>

namespace flib {

enum class RootStatus {
  Converged,       // root found within tolerance (or to the resolution of a float)
  NotBracketed,    // f has the same sign at both ends, or f gave NaN
  IterationLimit,  // 100 halvings without reaching the tolerance
};

struct RootResult {
  float root = 0.0f;
  RootStatus status = RootStatus::Converged;
  int evaluations = 0;  // calls of f: 2 plus the halvings done
};

// Bisection of f on [x1, x2] (either order) until the interval is narrower
// than tolAbs, at most 100 halvings. Signs are compared, not products, so tiny
// values never underflow to "no sign change"; a midpoint equal to an end (the
// float resolution reached) ends the search as converged.
RootResult bisectRoot(const std::function<float(float)>& f, float x1, float x2, float tolAbs);

// Writes the finder's message for a failed search into `message` (at least 12
// characters): 'E' or 'W' at position 1, the text from position 12; positions
// 2 to 11 (the caller's label) are left as they are. Nothing on success.
void writeRootMessage(RootStatus status, std::span<char> message);

// Steps from x0 by `step` until f changes sign (at most maxSteps steps), then
// bisects as bisectRoot does. Returns the last point reached when no sign change
// is found within maxSteps.
double scanRoot(const std::function<double(double)>& f, double x0, double step, double tolAbs,
                int maxSteps = 100000);

// a / b; for b == 0: eps when |a| < eps, else 1 / eps, with the sign of a.
float safeDivide(float a, float b, float eps);

}  // namespace flib

extern "C" {
// A root function: f(x, first parameter record, second parameter record).
typedef float KvRootFunction(float* x, void* p1, void* p2);
typedef double KvScanFunction(double* x, void* par);

// errmsg: the caller's message text of errmsgLength (>= 12) characters,
// preset with the caller's label; see writeRootMessage.
float ROOTIO(const float* x1, const float* x2, void* p1, void* p2, const float* tol, KvRootFunction* f,
             char* errmsg, std::int32_t errmsgLength);
double ROOTSCAN(const double* x0, const double* step, void* par, const double* tol, KvScanFunction* f);
float SAFEDIV(const float* a, const float* b, const float* eps);
}
