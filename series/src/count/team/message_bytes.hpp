// The bytes of the messages between a count's team members (series/count_team.hpp): unsigned words
// of 64 bits, little-endian whatever the host, 128-bit values as two words, signed ones in two's
// complement. Reading past the end or leaving bytes over throws std::invalid_argument.
//
// A message's fields are listed once, in a function template over the direction
// (team_messages.cpp): field(v) and bounded(v, limit) write v with a MessageWriter and read it into
// v with a MessageReader, so that what is sent and what is read back cannot drift apart.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <utility>

#include "series/count_team.hpp"

namespace series::count {

class MessageWriter {
 public:
  void word(std::uint64_t value) {
    for (int i = 0; i < 8; ++i) bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  }
  void wide(unsigned __int128 value) {
    word(static_cast<std::uint64_t>(value));
    word(static_cast<std::uint64_t>(value >> 64));
  }
  void signedWide(__int128 value) { wide(static_cast<unsigned __int128>(value)); }
  CountMessage take() { return std::move(bytes_); }

  // The fields of a message, written.
  static constexpr bool kReads = false;
  void field(std::uint64_t value) { word(value); }
  void field(std::int64_t value) { word(static_cast<std::uint64_t>(value)); }
  void field(unsigned __int128 value) { wide(value); }
  void field(__int128 value) { signedWide(value); }
  // A count, length or flag that the reader holds to limit.
  template <typename T>
  void bounded(T value, std::size_t) {
    word(static_cast<std::uint64_t>(value));
  }

 private:
  CountMessage bytes_;
};

class MessageReader {
 public:
  explicit MessageReader(const CountMessage& bytes) : bytes_(bytes) {}

  std::uint64_t word() {
    if (bytes_.size() - next_ < 8) throw std::invalid_argument("a count's message ends early");
    std::uint64_t value = 0;
    for (int i = 0; i < 8; ++i) value |= std::uint64_t{bytes_[next_ + i]} << (8 * i);
    next_ += 8;
    return value;
  }
  unsigned __int128 wide() {
    const std::uint64_t low = word();
    return (static_cast<unsigned __int128>(word()) << 64) | low;
  }
  __int128 signedWide() { return static_cast<__int128>(wide()); }
  // A length or index that must not exceed limit (a damaged message must not allocate wildly).
  std::size_t size(std::size_t limit) {
    const std::uint64_t value = word();
    if (value > limit) throw std::invalid_argument("a count's message holds a size out of range");
    return static_cast<std::size_t>(value);
  }
  void expectEnd() const {
    if (next_ != bytes_.size()) throw std::invalid_argument("a count's message runs on too long");
  }

  // The fields of a message, read.
  static constexpr bool kReads = true;
  void field(std::uint64_t& value) { value = word(); }
  void field(std::int64_t& value) { value = static_cast<std::int64_t>(word()); }
  void field(unsigned __int128& value) { value = wide(); }
  void field(__int128& value) { value = signedWide(); }
  template <typename T>
  void bounded(T& value, std::size_t limit) {
    value = static_cast<T>(size(limit));
  }

 private:
  const CountMessage& bytes_;
  std::size_t next_ = 0;
};

}  // namespace series::count
