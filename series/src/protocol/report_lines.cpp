/*
 * Keeps all lines back to back in one string and records where each ends, so a line spans from the
 * previous end to its own.
 */
#include "protocol/report_lines.hpp"

namespace series {

void ReportLines::add(std::initializer_list<std::string_view> parts) {
  for (std::string_view part : parts) text_ += part;
  ends_.push_back(text_.size());
}

// The view is valid only until the next add or clear; i must be below size().
std::string_view ReportLines::operator[](std::size_t i) const {
  const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
  return std::string_view(text_).substr(begin, ends_[i] - begin);
}

void ReportLines::clear() {
  text_.clear();
  ends_.clear();
}

}  // namespace series
