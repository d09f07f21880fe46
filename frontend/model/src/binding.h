#pragma once
// Binding routines of a loaded library by name, and the message buffer of a call.
#include <cstring>
#include <string>

#include "femodel/model_error.h"
#include "kvabi/dynamic_library.h"
#include "kvabi/message.h"

namespace femodel {

// Looks `symbol` up; a missing routine throws "Cannot find routine <shownName> in <file>",
// the file being the one actually loaded (e.g. "libkorvelp.so").
template <class Function>
void BindRoutine(const kvabi::DynamicLibrary& library, const char* symbol, const char* shownName,
                 Function*& target) {
  target = library.symbol<Function>(symbol);
  if (!target) throw ModelError(std::string("Cannot find routine ") + shownName + " in " + library.fileName());
}

// The 128-byte message buffer of a library call: blank on entry, NUL-terminated.
class CallMessage {
 public:
  CallMessage() { kvabi::clearMessage(text_); }
  char* data() { return text_; }
  char first() const { return text_[0]; }
  // The text, trailing blanks dropped; from its second character on when `skipKind`.
  std::string text(bool skipKind = false) const {
    std::string whole = kvabi::message(text_);
    if (!skipKind) return whole;
    return whole.empty() ? whole : whole.substr(1);
  }

 private:
  char text_[kvabi::kMessageSize];
};

}  // namespace femodel
