// Library edge of the column-reference routines.
#include "flib/colref.h"

#include <algorithm>

#include "flib/text.h"
#include "text_edge.h"

namespace {

using flib::edge::view;

// Runs `body`; a failure becomes the message in the caller's fixed-length text.
template <class Body>
void intoFixedMessage(char* errmsg, std::int32_t errmsgLength, Body&& body) {
  // Written before the body runs, so that a message left by an earlier call does not outlive a
  // success.
  flib::edge::writeField(errmsg, errmsgLength, "");
  try {
    body();
  } catch (const std::exception& e) {
    // A kvabi::Failure passes its text on unchanged; another standard exception gets an "x" in
    // front, which tells the two apart in the caller's text.
    const std::string text = dynamic_cast<const kvabi::Failure*>(&e) ? e.what() : std::string("x") + e.what();
    flib::edge::writeField(errmsg, errmsgLength, text);
  }
}

}  // namespace

extern "C" {

void VARIN01(const char* reference, std::int32_t referenceLength, const std::int32_t* n0, const std::int32_t* iyrb,
             const std::int32_t* iyre, const std::int32_t* n, const float* missing, float* vec, char* errmsg,
             std::int32_t errmsgLength) {
  intoFixedMessage(errmsg, errmsgLength, [&] {
    // An earlier iyrb would make the span below start in front of vec.
    if (*iyrb < *n0) kvabi::fail("VARINO1: iyrb < n0!");
    // Must come before the slot count: a negative factor cast to size_t would become a huge
    // number. Twelve values a year for 1990 to 1999 give 120 slots.
    if (*n < 1 || *iyre < *iyrb) kvabi::fail("VARIN01: No years or values to read!");
    const std::size_t slots = static_cast<std::size_t>(*n) * static_cast<std::size_t>(*iyre - *iyrb + 1);
    flib::readYearSeries(view(reference, referenceLength), *iyrb, *iyre, *n, *missing,
                         {vec + (*iyrb - *n0), slots});
  });
}

// The three results are stored only once resolveColumn has returned; after a failure they keep the
// caller's values and errmsg tells why.
void SCALCOLN(const char* filename, std::int32_t filenameLength, const char* columnPart, std::int32_t columnPartLength,
              std::int32_t* column, float* factor, float* term, char* errmsg, std::int32_t errmsgLength) {
  intoFixedMessage(errmsg, errmsgLength, [&] {
    const flib::ResolvedColumn resolved =
        flib::resolveColumn(std::string(flib::trimmed(view(filename, filenameLength))), view(columnPart, columnPartLength));
    *column = resolved.column;
    *factor = resolved.factor;
    *term = resolved.term;
  });
}

// Has no message argument, so a failure shows only as column 0. "\3" gives column 4, since it
// counts from the item after the year, while "#3" gives 3; a name sets byName and also leaves
// column 0.
void PARSECOL(const char* columnPart, std::int32_t columnPartLength, float* factor, float* term, char* name,
              bool* byName, std::int32_t* column) {
  flib::ColumnSelector selector;
  try {
    selector = flib::parseColumn(view(columnPart, columnPartLength));
  } catch (const std::exception&) {
    selector = flib::ColumnSelector{};
    selector.column = 0;  // an unreadable factor or term makes the column invalid
  }
  *factor = selector.factor;
  *term = selector.term;
  // The caller's name field must hold 32 characters, the length to which parseColumn cuts a name.
  flib::edge::writeField(name, 32, selector.name);
  *byName = selector.byName;
  *column = selector.column;
}

// Sets error to 0 when filled, 1 when first lies before n0, and 2 when no value exceeds missing.
// With missing -1, the values -9 2 -9 4 -9 become 2 2 3 4 4: linear between known values, constant
// beyond them.
void VECINTP(const std::int32_t* n0, const std::int32_t* first, const std::int32_t* last, const float* missing,
             float* vec, std::int32_t* error) {
  *error = 1;
  if (*first < *n0) return;
  // A last before first gives an empty range, which fillGaps reports as unfilled: error 2.
  const std::size_t count = *last >= *first ? static_cast<std::size_t>(*last - *first + 1) : 0;
  *error = flib::fillGaps({vec + (*first - *n0), count}, *missing) ? 0 : 2;
}

void ADDDIR(const char* directory, std::int32_t directoryLength, const char* filename, std::int32_t filenameLength,
            char* result, std::int32_t resultLength) {
  flib::edge::writeField(result, resultLength,
                         flib::withDirectory(view(directory, directoryLength), view(filename, filenameLength)));
}

void GETHEAD(const char* filename, std::int32_t filenameLength, const char* com, std::int32_t comLength, char* header,
             std::int32_t headerLength, char* errmsg) {
  flib::edge::writeField(header, headerLength, "");
  flib::edge::withOptionalMessage(errmsg, [&] {
    // Without a comment character, leading lines that begin with a blank are taken as the comment
    // lines.
    const char commentChar = comLength > 0 && com ? com[0] : ' ';
    flib::edge::writeField(header, headerLength,
                           flib::readHeader(std::string(flib::trimmed(view(filename, filenameLength))), commentChar));
  });
}

// "2*a.txt#3/m" gives factor 2, file a.txt, column 3 and kind 'm'. Blank text only sets found to
// 0, leaving the other fields as they were.
void SCAFICOL(const char* text, std::int32_t textLength, kvabi::ColumnRefRecord* record) {
  flib::splitColumnReference(view(text, textLength), *record);
}

}  // extern "C"
