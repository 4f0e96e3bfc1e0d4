/*
 * Answers number questions on decimal strings with FLINT, so that tests can compare results with
 * values computed independently. Each function parses its text into an Integer that owns the FLINT
 * value, and hands back text or a plain value. ScratchFolder stands apart: it moves the whole
 * process into a temporary folder for its lifetime.
 */
#include "flint_oracle.hpp"

#include <flint/fmpz.h>
#include <flint/fmpz_factor.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>

namespace series::oracle {
namespace {

class Integer {
 public:
  Integer() { fmpz_init(value_); }
  // Delegating first completes the object, so its destructor still clears value_ when the throw
  // leaves this body.
  explicit Integer(const std::string& text) : Integer() {
    if (fmpz_set_str(value_, text.c_str(), 10) != 0) throw std::invalid_argument(text);
  }
  ~Integer() { fmpz_clear(value_); }
  Integer(const Integer&) = delete;
  Integer& operator=(const Integer&) = delete;
  fmpz* get() { return value_; }
  std::string text() const {
    std::unique_ptr<char, decltype(&std::free)> digits(fmpz_get_str(nullptr, 10, value_),
                                                       &std::free);
    return digits.get();
  }

 private:
  fmpz_t value_;
};

}  // namespace

bool isPrime(const std::string& n) {
  Integer value(n);
  // FLINT can also return -1 for undecided, which counts as not prime here.
  return fmpz_is_prime(value.get()) == 1;
}

std::vector<std::string> primeFactors(const std::string& n) {
  Integer value(n);
  fmpz_factor_t factors;
  fmpz_factor_init(factors);
  fmpz_factor(factors, value.get());
  std::vector<std::string> texts;
  for (slong i = 0; i < factors->num; ++i) {
    Integer prime;
    fmpz_set(prime.get(), factors->p + i);
    for (ulong k = 0; k < factors->exp[i]; ++k) texts.push_back(prime.text());
  }
  fmpz_factor_clear(factors);
  // Without leading zeros a shorter number is smaller: "7" goes before "11", which plain text
  // order would reverse.
  std::sort(texts.begin(), texts.end(), [](const std::string& a, const std::string& b) {
    return a.size() != b.size() ? a.size() < b.size() : a < b;
  });
  return texts;
}

std::string nextPrime(const std::string& n) {
  Integer value(n);
  Integer prime;
  fmpz_nextprime(prime.get(), value.get(), 1);
  return prime.text();
}

std::string product(const std::vector<std::string>& factors) {
  Integer result("1");
  for (const std::string& factor : factors) {
    Integer value(factor);
    fmpz_mul(result.get(), result.get(), value.get());
  }
  return result.text();
}

unsigned long remainder(const std::string& n, unsigned long m) {
  Integer value(n);
  return fmpz_fdiv_ui(value.get(), m);
}

ScratchFolder::ScratchFolder() : previous_(std::filesystem::current_path().string()) {
  std::string pattern = (std::filesystem::temp_directory_path() / "oracle-XXXXXX").string();
  // mkdtemp writes the final name over the X's, so the path is copied only afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("no scratch folder");
  folder_ = pattern;
  std::filesystem::current_path(folder_);
}

ScratchFolder::~ScratchFolder() {
  // Leave the folder before deleting it; the error code keeps a failed removal from throwing in a
  // destructor.
  std::filesystem::current_path(previous_);
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

}  // namespace series::oracle
