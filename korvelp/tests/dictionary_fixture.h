/*
 * Builds a ParDictRecord in memory without reading a file: the constructor blanks it, chained add
 * calls append pairs, and get lends out the raw record. The other accessors read that same record
 * back.
 */
#pragma once
// A parameter dictionary filled by hand, as the site-input reader leaves it.
#include <cstring>
#include <memory>
#include <string>

#include "kvabi/fixed_text.h"
#include "kvabi/pardict.h"

namespace korvelp::testing {

class Dictionary {
 public:
  Dictionary() : record_(std::make_unique<kvabi::ParDictRecord>()) {
    // The blanks land in the integer members too, so NPAR, GOT and DEF must be zeroed after this
    // fill, not before.
    std::memset(record_.get(), ' ', sizeof(kvabi::ParDictRecord));
    record_->NPAR = 0;
    for (int i = 0; i < kvabi::ParDictRecord::kMaxEntries; ++i) record_->GOT[i] = record_->DEF[i] = 0;
    kvabi::toFixed(record_->MODEL, sizeof record_->MODEL, "Korvel");
    kvabi::toFixed(record_->DIR, sizeof record_->DIR, KV_TEST_DATA_DIR);
  }
  Dictionary& add(const std::string& key, const std::string& value) {
    const int i = record_->NPAR++;
    kvabi::toFixed(record_->KEY[i], kvabi::ParDictRecord::kKeyLength, key);
    kvabi::toFixed(record_->LINE[i], kvabi::ParDictRecord::kLineLength, value);
    return *this;
  }
  // The fixture keeps ownership; the pointer is valid only while the Dictionary lives.
  kvabi::ParDictRecord* get() { return record_.get(); }
  int count() const { return record_->NPAR; }
  std::string key(int i) const { return kvabi::fromFixed(record_->KEY[i], kvabi::ParDictRecord::kKeyLength); }
  int defaulted(int i) const { return record_->DEF[i]; }
  int got(int i) const { return record_->GOT[i]; }

 private:
  std::unique_ptr<kvabi::ParDictRecord> record_;
};

}  // namespace korvelp::testing
