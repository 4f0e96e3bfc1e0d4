// Windows: the file written and flushed through its handle (FlushFileBuffers), then moved over
// the old one with MOVEFILE_WRITE_THROUGH, which returns once the move is on the disk. Paths
// go to the wide-character calls, converted from UTF-8.
#include <windows.h>

#include <algorithm>

#include "checkpoint/file_access.hpp"
#include "series/shown_text.hpp"

namespace series::checkpoint {
namespace {

std::wstring widePath(const std::string& path) {
  if (path.empty()) return {};
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), wide.data(), size);
  return wide;
}

[[noreturn]] void fail(const std::string& what, const std::string& path) {
  const DWORD error = GetLastError();
  char text[512] = "";
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                 text, sizeof text, nullptr);
  std::string reason(text);
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r')) reason.pop_back();
  throw FileError(what + " '" + shownText(path) + "': " + reason);
}

class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return handle_; }
  bool close() {
    if (handle_ == INVALID_HANDLE_VALUE) return true;
    const BOOL closed = CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
    return closed != 0;
  }

 private:
  HANDLE handle_;
};

}  // namespace

std::optional<std::string> readWholeFile(const std::string& path) {
  Handle file(CreateFileW(widePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // A file in a folder that does not exist is no file either, as ENOENT says on POSIX.
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return std::nullopt;
    SetLastError(error);
    fail("cannot open", path);
  }
  std::string content;
  char buffer[1 << 16];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr)) fail("cannot read", path);
    if (got == 0) return content;
    content.append(buffer, got);
  }
}

void replaceFile(const std::string& path, std::string_view content) {
  const std::string temporary = temporaryPathFor(path);
  const std::wstring wideTemporary = widePath(temporary);
  Handle file(CreateFileW(wideTemporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE) fail("cannot create", temporary);
  try {
    while (!content.empty()) {
      DWORD written = 0;
      const auto chunk = static_cast<DWORD>(std::min<std::size_t>(content.size(), 1u << 30));
      if (!WriteFile(file.get(), content.data(), chunk, &written, nullptr))
        fail("cannot write", temporary);
      content.remove_prefix(written);
    }
    if (!FlushFileBuffers(file.get())) fail("cannot flush", temporary);
    if (!file.close()) fail("cannot close", temporary);
    if (!MoveFileExW(wideTemporary.c_str(), widePath(path).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      fail("cannot rename to", path);
  } catch (const FileError&) {
    file.close();
    DeleteFileW(wideTemporary.c_str());
    throw;
  }
}

void removeFile(const std::string& path) {
  if (!DeleteFileW(widePath(path).c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND &&
      GetLastError() != ERROR_PATH_NOT_FOUND)
    fail("cannot remove", path);
}

}  // namespace series::checkpoint
