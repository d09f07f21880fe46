#pragma once
#include <stdexcept>

// A failure of a front-end model operation. Its text is what the command that
// started the work shows to the user (library messages keep their wording).
class ModelError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
