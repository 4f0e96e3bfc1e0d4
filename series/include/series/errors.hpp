// The errors that end a calculation run. Each carries its message; the run catches none of
// them, so a front end shows what() to the user.
#pragma once

#include <stdexcept>
#include <string>

namespace series {

// Base of every error a run can end with.
class RunError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An input text that is not a number, not a whole number, or out of range.
class EConvertError : public RunError {
 public:
  using RunError::RunError;
};

// Invalid operation: a negative number in a check mode (and, in a build without big numbers,
// one from 2^64 on).
class EInvalidOp : public RunError {
 public:
  EInvalidOp() : RunError("Invalid floating point operation") {}
};

// Division by zero: the base-2 logarithm of 0 when sizing a factor list.
class EZeroDivide : public RunError {
 public:
  EZeroDivide() : RunError("Floating point division by zero") {}
};

// Overflow beyond the Extended range.
class EOverflow : public RunError {
 public:
  EOverflow() : RunError("Floating point overflow") {}
};

}  // namespace series
