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
  return {SIGINT, SIGTERM};
#endif
}

TEST(StopSignals, RecordsTheSignalThenLeavesTheNextToTheDefaultAction) {
  for (const int signal : stopSignals()) {
    const auto before = std::signal(signal, callersHandler);
    {
      const StopSignals signals;
      EXPECT_EQ(StopSignals::received(), 0);
      std::raise(signal);
      EXPECT_EQ(StopSignals::received(), signal);
      EXPECT_EQ(std::signal(signal, SIG_DFL), SIG_DFL) << signal;
    }
    // Afterwards the caller's handler is back.
    EXPECT_EQ(std::signal(signal, before), callersHandler) << signal;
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
