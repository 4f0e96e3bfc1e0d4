// The terms of the per-class count one by one at any x below 10^22 (past 2^64 in 128 bits),
// each stopped after a time cap:
//   prime_count_phases X [THREADS] [SECONDS_PER_TERM] [CLASSES] [Y] [Z]
// for tuning (time per term) and for running the code paths near 2^64 − 1 in a sanitizer build
// without waiting for the whole count.
// PRIMECHECK_PORTABLE_READS=1 takes the portable reads of several classes where the CPU has the
// wide ones, to compare the two.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string_view>

#include "count/plan/tuning.hpp"
#include "count/residue_prime_count.hpp"
#include "count/terms/count_parts.hpp"

namespace {

class Deadline : public series::CountObserver {
 public:
  explicit Deadline(double seconds) : seconds_(seconds) {}
  void progress(double doneFraction) override { done = doneFraction; }
  bool stopRequested() override { return elapsed() > seconds_; }
  double elapsed() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }
  double done = 0;

 private:
  double seconds_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// X in decimal, up to 10^22; 0 for anything else.
series::count::UInt128 parseX(const char* text) {
  series::count::UInt128 x = 0;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9' || x >= series::count::UInt128{1} << 100) return 0;
    x = 10 * x + static_cast<unsigned>(*c - '0');
  }
  return x;
}

template <series::count::CountedX X>
int runTerms(X x, int argc, char** argv) {
  using namespace series::count;
  const unsigned threads = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 2;
  const double cap = argc > 3 ? std::atof(argv[3]) : 1e300;
  // CLASSES: a bit set of the class indices to count, all six by default.
  const ClassList targets(argc > 4 ? static_cast<series::ClassSet>(std::atoi(argv[4]))
                                   : series::kAllClasses);
  // Y, Z: another y and z than the count's own choice, for tuning.
  const std::uint64_t y =
      argc > 5 ? std::strtoull(argv[5], nullptr, 10) : chooseY(x, targets.size());
  Deadline tables(1e300);
  LeafTables<series::count::Mod18> t = buildLeafTables<series::count::Mod18>(
      y, argc > 6 ? std::strtoull(argv[6], nullptr, 10) : chooseZ(x, y));
  // PRIMECHECK_PORTABLE_READS=1: the reads of several classes without the CPU's wide
  // instructions, as on a CPU without them, to compare the two on one machine.
  if (const char* portable = std::getenv("PRIMECHECK_PORTABLE_READS");
      portable != nullptr && std::string_view(portable) == "1")
    t.wideReads = false;
  std::printf("y %llu, z %llu, a %u, tables %.3f s, %s reads\n",
              static_cast<unsigned long long>(t.y), static_cast<unsigned long long>(t.z), t.a,
              tables.elapsed(), t.wideReads ? "wide" : "portable");
  // Each term from its start: the count's state as primeCountsWithY would begin it.
  SharedCountState state;
  state.update([&](CountState& s) { s.x = x, s.y = t.y, s.planWorkers = threads; });
  using Term = std::function<bool(TaskPool&)>;
  const std::pair<const char*, Term> terms[] = {
      {"S1", [&](TaskPool& r) { return ordinaryLeaves(x, t, targets, r, state); }},
      {"S2 table", [&](TaskPool& r) { return easyLeaves(x, t, targets, r, state); }},
      {"S2 sieved", [&](TaskPool& r) { return sievedLeaves(x, t, targets, r, state); }},
      {"P2", [&](TaskPool& r) { return twoPrimeProducts(x, t, targets, r, state); }},
  };
  for (const auto& [name, term] : terms) {
    Deadline deadline(cap);
    TaskPool pool(threads, &deadline);
    if (term(pool)) {
      std::printf("%-9s %.3f s\n", name, deadline.elapsed());
    } else {
      std::printf("%-9s stopped after %.3f s at %.4f\n", name, deadline.elapsed(), deadline.done);
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s X [THREADS] [SECONDS_PER_TERM] [CLASSES] [Y] [Z]\n", argv[0]);
    return 2;
  }
  const series::count::UInt128 x = parseX(argv[1]);
  if (x < 1000 || x >= series::count::UInt128{10'000'000'000'000'000'000u} * 1000) return 2;
  // Past 2^64 the count's 128-bit path, as the command line takes it.
  if (x > UINT64_MAX) return runTerms(x, argc, argv);
  return runTerms(static_cast<std::uint64_t>(x), argc, argv);
}
