/*
 * Composes the filter text of a save format and finds a format again by that text or by index; an
 * unknown text or index gives the first format.
 */
#include "desktop/save_formats.hpp"

namespace desktop {

std::string saveFilterText(const SaveFormat& format) {
  std::string text(format.fileType);
  text += " (";
  text += format.pattern;
  text += ')';
  return text;
}

const SaveFormat& saveFormatOfFilter(std::string_view filterText) {
  for (const SaveFormat& format : kSaveFormats) {
    if (saveFilterText(format) == filterText) return format;
  }
  return kSaveFormats.front();
}

const SaveFormat& saveFormatAt(std::size_t index) {
  return index < kSaveFormats.size() ? kSaveFormats[index] : kSaveFormats.front();
}

}  // namespace desktop
