// Library edge of the root finders and the guarded division.
#include "flib/rootfind.h"

extern "C" {

float ROOTIO(const float* x1, const float* x2, void* p1, void* p2, const float* tol, KvRootFunction* f, char* errmsg,
             std::int32_t errmsgLength) {
  // The callback expects a pointer, so it gets the address of the lambda's own copy of x; p1 and
  // p2 are handed through unread.
  const flib::RootResult result = flib::bisectRoot(
      [&](float x) { return f(&x, p1, p2); }, *x1, *x2, *tol);
  // The status reaches the caller through this text alone; the root is returned in either case.
  if (errmsg != nullptr && errmsgLength > 0) {
    flib::writeRootMessage(result.status, {errmsg, static_cast<std::size_t>(errmsgLength)});
  }
  return result.root;
}

double ROOTSCAN(const double* x0, const double* step, void* par, const double* tol, KvScanFunction* f) {
  // The step limit is not passed here, so scanRoot's declared default applies.
  return flib::scanRoot([&](double x) { return f(&x, par); }, *x0, *step, *tol);
}

float SAFEDIV(const float* a, const float* b, const float* eps) { return flib::safeDivide(*a, *b, *eps); }

}  // extern "C"
