#pragma once
// The message of the kvabi::Failure a call throws, for tests of refusals.
#include <functional>
#include <string>

#include "kvabi/message.h"

namespace quirra::testing {

// The failure's whole text (kind letter included); empty when the call succeeds.
inline std::string failureOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const kvabi::Failure& e) {
    return e.what();
  }
  return "";
}

}  // namespace quirra::testing
