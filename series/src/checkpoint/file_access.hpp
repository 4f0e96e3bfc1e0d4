// The checkpoint's file operations, on POSIX (file_access.cpp) or Windows
// (file_access_windows.cpp): read a whole file, replace one so that a crash at any moment leaves
// the old or the new content, remove one. Paths are UTF-8; failures throw FileError with the
// path and the system's reason.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace series::checkpoint {

class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The file's bytes, or nothing when there is no file at path.
std::optional<std::string> readWholeFile(const std::string& path);

// Writes content to a temporary file beside path, flushes it to the disk, renames it over path
// and flushes the folder, so that the rename itself survives a crash. On failure the temporary
// file is removed and path is left as it was.
void replaceFile(const std::string& path, std::string_view content);

// Removes the file; no file there is no error.
void removeFile(const std::string& path);

// The temporary file that replaceFile writes first.
inline std::string temporaryPathFor(const std::string& path) { return path + ".tmp"; }

}  // namespace series::checkpoint
