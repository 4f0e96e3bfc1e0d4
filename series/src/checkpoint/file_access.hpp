// The checkpoint's file operations, on POSIX (file_access.cpp) or Windows
// (file_access_windows.cpp): a file held by one run at a time, read once, replaced so that a
// crash at any moment leaves the old or the new content, removed at the end. Paths are UTF-8;
// failures throw FileError with the path and the system's reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace series::checkpoint {

class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Another process holds the file (HeldFile). Its what() and FileUnfit's are a phrase about the
// file, without its name: "in use by another run".
class FileInUse : public FileError {
 public:
  using FileError::FileError;
};

// What is at the path is no file to read: a folder, a FIFO, a device, or a file larger than
// the reader takes.
class FileUnfit : public FileError {
 public:
  using FileError::FileError;
};

// No file could be made at the path (its folder is missing or not writable, say).
class FileNotMade : public FileError {
 public:
  using FileError::FileError;
};

// A file that one process at a time holds, from its opening until the object ends: an advisory
// lock that moves with each replacement to the new file, so that a second process opening the
// same path is told at once. Nothing at the path is made then: the file is made empty,
// exclusively, so that of two processes starting together one holds it.
class HeldFile {
 public:
  // Throws FileInUse, FileUnfit (anything but a regular file, a symbolic link to one too, or one
  // larger than largestSize), FileNotMade, or FileError when the file cannot be read. Removes
  // the new files that a save cut short by a kill left beside the path.
  HeldFile(std::string path, std::size_t largestSize);
  ~HeldFile();
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;

  const std::string& path() const { return path_; }
  // The content found at the opening; nothing when there was no file or an empty one.
  const std::optional<std::string>& content() const { return content_; }

  // Writes content to a new file beside the path (a name with a random part, made exclusively,
  // so that no link nor file of that name is followed or overwritten), flushes it to the disk,
  // renames it over the path and flushes the folder, so that the rename itself survives a crash.
  // On failure the new file is removed and the path is left as it was.
  void replace(std::string_view content);
  // Removes the file (no file there is no error); it stays held until the object ends.
  void remove();

 private:
  std::string path_;
  std::optional<std::string> content_;
  std::intptr_t handle_;  // the open file that carries the lock: a descriptor or a HANDLE
};

// The file's bytes, or nothing when there is no file at path.
std::optional<std::string> readWholeFile(const std::string& path);

}  // namespace series::checkpoint
