#pragma once
// The parameter dictionary read back key by key: key search, flags, and typed
// getters with optional defaults. Keys compare case-sensitively; leading and
// trailing blanks of an asked key do not matter; the first of equal keys wins.
//
// A getter that finds its key converts the value text and marks the entry as
// taken (GOT). An absent key with a default gives the default and adds an entry
// (GOT = DEF = 1) unless the dictionary already holds 256 entries; without a
// default the output and the dictionary stay as they are.
//
// Failures never end the process: a value text that cannot be read, and the
// first failure of the column reader met by the series getters, are kept in
// the module message (errorMessage(), 128 characters, starts blank; only the
// first message is kept until the caller blanks it). After an unreadable value
// the output is left as it was and the entry is not marked as taken.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kvabi/pardict.h"

namespace flib {

// Years of a series: the vector's first index (iy0), first and last simulated
// year (iy1, iy2) and values per year (nval). Value k (1..nval) of year y lies
// at index iy1 + nval*(y - iy1) + k - 1.
struct SeriesSpan {
  std::int32_t iy0 = 0;
  std::int32_t iy1 = 0;
  std::int32_t iy2 = 0;
  std::int32_t nval = 1;
  // Last index of the simulated stretch.
  std::int32_t lastIndex() const { return iy1 + (iy2 - iy1 + 1) * nval - 1; }
  // Number of vector elements from iy0 to lastIndex().
  std::int32_t lengthFromFirstIndex() const { return lastIndex() - iy0 + 1; }
};

// A view of a caller's dictionary record; entry numbers count from 1.
class ParDict {
 public:
  explicit ParDict(kvabi::ParDictRecord& record) : rec_(record) {}

  std::int32_t count() const { return rec_.NPAR; }
  // Entry number of the first entry with this key, 0 when absent.
  std::int32_t find(std::string_view key) const;
  // Entry numbers of all entries with this key (the rest of the stored key must be blanks).
  std::vector<std::int32_t> findAll(std::string_view key) const;
  bool got(std::string_view key) const;
  bool defaulted(std::string_view key) const;
  // Key and value text of entry i, without trailing blanks.
  std::string key(std::int32_t entry) const;
  std::string value(std::int32_t entry) const;
  // The dictionary's directory for relative column references, trimmed.
  std::string directory() const;

  void getInt(std::string_view key, std::int32_t& value, std::optional<std::int32_t> dflt = std::nullopt);
  void getReal(std::string_view key, float& value, std::optional<float> dflt = std::nullopt);
  // values.size() is N. Fewer items than N repeat the last one.
  void getInts(std::string_view key, std::span<std::int32_t> values, std::span<const std::int32_t> dflt = {});
  void getReals(std::string_view key, std::span<float> values, std::span<const float> dflt = {});
  // One series: `vec` starts at index span.iy0 and must reach span.lastIndex().
  void getSeries(std::string_view key, const SeriesSpan& span, std::span<float> vec,
                 std::optional<float> dflt = std::nullopt);
  // ldv series of one key ("a.txt;1|b.txt;1"), element (e - iy0)*ldv + j - 1 for
  // series j (1..ldv, of which the first nv are filled) and index e; a value
  // text with fewer than nv items copies the last series into the rest.
  void getSeriesSet(std::int32_t ldv, std::int32_t nv, std::string_view key, const SeriesSpan& span,
                    std::span<float> vec2, std::span<const float> dflt = {});

 private:
  // The getters above: one or more values of `key`, or the default; an
  // unreadable value text keeps `failure` and the key's text as the message.
  template <class T>
  void getValues(std::string_view key, std::span<T> values, std::span<const T> dflt, std::string_view failure);
  // Adds a defaulted entry for `key`; false when the dictionary is full.
  bool addDefaulted(std::string_view key);
  kvabi::ParDictRecord& rec_;
};

// The module message of the series getters (first failure kept), trimmed.
std::string errorMessage();
void blankErrorMessage();
// Keeps `message` when the module message is blank.
void keepFirstError(std::string_view message);
// The module message itself: 128 characters, blank-padded (no NUL).
char* errorMessageBuffer();

// A value text as the dictionary would hand it to the column reader: a text that
// is not a plain number nor the marker "=" gets the directory put in front.
bool isColumnReference(std::string_view valueText);

}  // namespace flib

extern "C" {
// Texts travel as pointer followed by declared length (by value). Optional
// defaults may be null (absent).
bool PARFIND(const kvabi::ParDictRecord* par, const char* keyword, std::int32_t keywordLength,
             std::int32_t* ind);
bool PARFINDALL(const kvabi::ParDictRecord* par, const char* keyword, std::int32_t keywordLength,
                std::int32_t* n, std::int32_t* indv);
bool PARGOT(const char* keyword, std::int32_t keywordLength, const kvabi::ParDictRecord* par);
bool PARDEF(const char* keyword, std::int32_t keywordLength, const kvabi::ParDictRecord* par);
// msg = "E " + text when the key is absent or not taken (returns true), else blank.
bool PARCHECK(const kvabi::ParDictRecord* par, const char* keyword, std::int32_t keywordLength,
              const char* text, std::int32_t textLength, char* msg, std::int32_t msgLength);
void GETPARI(kvabi::ParDictRecord* par, const char* keyword, std::int32_t keywordLength, std::int32_t* ival,
             const std::int32_t* dflt = nullptr);
void GETPARR(kvabi::ParDictRecord* par, const char* keyword, std::int32_t keywordLength, float* rval,
             const float* dflt = nullptr);
void GETPARIV(const std::int32_t* n, kvabi::ParDictRecord* par, const char* keyword,
              std::int32_t keywordLength, std::int32_t* ivec, const std::int32_t* idfltv = nullptr);
void GETPARRV(const std::int32_t* n, kvabi::ParDictRecord* par, const char* keyword,
              std::int32_t keywordLength, float* rvec, const float* dfltv = nullptr);
// vec[0] is index iy0; the caller provides room up to the last simulated index.
void GETPARTS(kvabi::ParDictRecord* par, const char* keyword, std::int32_t keywordLength,
              const std::int32_t* iy0, const std::int32_t* iy1, const std::int32_t* iy2,
              const std::int32_t* nval, float* vec, const float* dflt = nullptr);
void GETPARTSV(const std::int32_t* ldv, const std::int32_t* nv, kvabi::ParDictRecord* par,
               const char* keyword, std::int32_t keywordLength, const std::int32_t* iy0,
               const std::int32_t* iy1, const std::int32_t* iy2, const std::int32_t* nval, float* vec2,
               const float* dfltv = nullptr);
// The module message: 128 characters, blank-padded, starts blank.
char* ERRORMSG();
}
