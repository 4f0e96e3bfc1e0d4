// A whole-process run of primeCountsMod18 for timing against the primecount program:
//   prime_count_driver X [THREADS] [STOP_AFTER_SECONDS] [CLASSES]
// prints π(X; 18, a) for a = 1, 5, 7, 11, 13, 17 and their sum with the primes 2 and 3 (CLASSES,
// a bit set of the class indices, counts only those; the others print 0); with
// STOP_AFTER_SECONDS it stops the count then and prints the progress reached. The progress
// goes to stderr every 30 s.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "count/residue_prime_count.hpp"

namespace {

class StopAfter : public series::CountObserver {
 public:
  explicit StopAfter(double seconds) : seconds_(seconds) {}
  void progress(double doneFraction) override {
    done_ = doneFraction;
    const double now = elapsed();
    if (now - lastPrint_ >= 30) {  // a sign of life on long runs
      std::fprintf(stderr, "%.0f s: %.4f\n", now, done_);
      lastPrint_ = now;
    }
  }
  bool stopRequested() override { return elapsed() > seconds_; }
  double done() const { return done_; }

 private:
  double elapsed() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }
  double seconds_;
  double done_ = 0;
  double lastPrint_ = 0;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s X [THREADS] [STOP_AFTER_SECONDS] [CLASSES]\n", argv[0]);
    return 2;
  }
  const std::uint64_t x = std::strtoull(argv[1], nullptr, 10);
  const unsigned threads = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 0;
  StopAfter observer(argc > 3 ? std::atof(argv[3]) : 1e300);
  const auto classes =
      argc > 4 ? static_cast<series::ClassSet>(std::atoi(argv[4])) : series::kAllClasses;
  const auto counts = series::primeCountsMod18(x, threads, &observer, classes);
  if (!counts) {
    std::printf("stopped at %.4f\n", observer.done());
    return 1;
  }
  unsigned long long sum = (x >= 2) + (x >= 3);
  for (std::uint64_t c : *counts) {
    std::printf("%llu ", static_cast<unsigned long long>(c));
    sum += c;
  }
  std::printf("\npi %llu\n", sum);
  return 0;
}
