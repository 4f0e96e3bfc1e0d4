// ReportLines: a batch of protocol lines kept in one buffer, so that a block of numbers can be
// reported off the emitting thread without an allocation per line.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace series {

class ReportLines {
 public:
  // Appends one line made of the parts, in order.
  void add(std::initializer_list<std::string_view> parts);

  std::size_t size() const { return ends_.size(); }
  bool empty() const { return ends_.empty(); }
  std::string_view operator[](std::size_t i) const;
  void clear();

 private:
  std::string text_;
  std::vector<std::size_t> ends_;
};

}  // namespace series
