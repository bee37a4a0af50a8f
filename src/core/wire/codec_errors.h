#pragma once
// Failures of the package codec. Channel readers catch RangeError per package
// and drop that package; builders let FormatError stop a request before it is sent.

#include <stdexcept>

namespace tiller {

// A read past the end of a package, or a length word past the decrypted body.
class RangeError : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

// A number field given a text that is not a decimal integer.
class FormatError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// The message cipher has no usable key.
class CipherError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace tiller
