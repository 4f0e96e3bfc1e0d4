// StopSignals in this process, by raise(): the run's stop request on POSIX systems and on
// Windows alike, where a real Ctrl-C cannot be sent to a test.
#include "stop_signals.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <vector>

namespace cli {
namespace {

extern "C" void callersHandler(int) {}

std::vector<int> stopSignals() {
#ifdef _WIN32
  return {SIGINT, SIGTERM, SIGBREAK};
#else
  return {SIGINT, SIGTERM, SIGHUP};
#endif
}

// A second signal must not end the process (the default action) before the run has written
// its lines: it is recorded like the first, and the first one's number stays.
TEST(StopSignals, RecordsEverySignalAndKeepsTheFirst) {
  const std::vector<int> signals = stopSignals();
  for (const int signal : signals) {
    const int other = signal == signals.front() ? signals.back() : signals.front();
    const auto before = std::signal(signal, callersHandler);
    const auto otherBefore = std::signal(other, callersHandler);
    {
      const StopSignals stop;
      EXPECT_EQ(StopSignals::received(), 0);
      std::raise(signal);
      EXPECT_EQ(StopSignals::received(), signal);
      std::raise(signal);  // would end this test program under the default action
      std::raise(other);
      EXPECT_EQ(StopSignals::received(), signal);
    }
    // Afterwards the caller's handlers are back.
    EXPECT_EQ(std::signal(signal, before), callersHandler) << signal;
    EXPECT_EQ(std::signal(other, otherBefore), callersHandler) << other;
  }
}

TEST(StopSignals, AnIgnoredSignalStaysIgnored) {
  for (const int signal : stopSignals()) {
    const auto before = std::signal(signal, SIG_IGN);
    {
      const StopSignals signals;
      std::raise(signal);
      EXPECT_EQ(StopSignals::received(), 0) << signal;
    }
    EXPECT_EQ(std::signal(signal, before), SIG_IGN) << signal;
  }
}

}  // namespace
}  // namespace cli
