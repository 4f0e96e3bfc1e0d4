// Windows: the lock is LockFileEx's on one byte far past the file's end, so that it keeps
// other holders out without keeping anyone from reading the file. Every handle lets others
// read, write and delete, as the POSIX side does. A replacement is written and flushed through
// its handle (FlushFileBuffers), locked, and moved over the old file with
// MOVEFILE_WRITE_THROUGH, which returns once the move is on the disk; the old file's handle is
// closed just before the move, which an open handle may prevent. Paths go to the
// wide-character calls, converted from UTF-8.
#include <windows.h>

#include <algorithm>
#include <utility>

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

std::string systemReason(DWORD error) {
  char text[512] = "";
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                 text, sizeof text, nullptr);
  std::string reason(text);
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r')) reason.pop_back();
  return reason;
}

std::string quoted(const std::string& path) { return "'" + shownText(path) + "'"; }

[[noreturn]] void fail(const std::string& what, const std::string& path) {
  throw FileError(what + " " + quoted(path) + ": " + systemReason(GetLastError()));
}

class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  Handle& operator=(Handle&& other) noexcept {
    if (this != &other) {
      close();
      handle_ = other.release();
    }
    return *this;
  }
  HANDLE get() const { return handle_; }
  HANDLE release() { return std::exchange(handle_, INVALID_HANDLE_VALUE); }
  bool close() {
    if (handle_ == INVALID_HANDLE_VALUE) return true;
    const BOOL closed = CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
    return closed != 0;
  }

 private:
  HANDLE handle_;
};

bool missing(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE openFile(const std::wstring& path, DWORD access, DWORD disposition) {
  return CreateFileW(path.c_str(), access, kShareAll, nullptr, disposition, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
}

// The byte locked: far past any checkpoint's end, where no read reaches.
bool lockFile(HANDLE file) {
  OVERLAPPED at{};
  at.Offset = 0xFFFFFFFEu;
  at.OffsetHigh = 0x7FFFFFFFu;
  return LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at) != 0;
}

bool sameFile(HANDLE a, HANDLE b) {
  BY_HANDLE_FILE_INFORMATION first{}, second{};
  return GetFileInformationByHandle(a, &first) && GetFileInformationByHandle(b, &second) &&
         first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
         first.nFileIndexHigh == second.nFileIndexHigh &&
         first.nFileIndexLow == second.nFileIndexLow;
}

std::string readUpTo(HANDLE file, std::size_t largest, const std::string& path) {
  std::string content;
  char buffer[1 << 16];
  while (content.size() <= largest) {
    DWORD got = 0;
    if (!ReadFile(file, buffer, sizeof buffer, &got, nullptr)) fail("cannot read", path);
    if (got == 0) break;
    content.append(buffer, got);
  }
  return content;
}

}  // namespace

HeldFile::HeldFile(std::string path, std::size_t largestSize) : path_(std::move(path)) {
  const std::wstring wide = widePath(path_);
  for (;;) {
    Handle file(openFile(wide, GENERIC_READ, OPEN_EXISTING));
    bool made = false;
    if (file.get() == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      // A folder, which CreateFileW does not open as a file.
      const DWORD attributes = GetFileAttributesW(wide.c_str());
      if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        throw FileUnfit("not a regular file");
      if (!missing(error)) {
        SetLastError(error);
        fail("cannot open", path_);
      }
      Handle fresh(openFile(wide, GENERIC_READ, CREATE_NEW));
      if (fresh.get() == INVALID_HANDLE_VALUE) {
        const DWORD createError = GetLastError();
        if (createError == ERROR_FILE_EXISTS) continue;  // another process made it first
        throw FileNotMade("cannot create " + quoted(path_) + ": " + systemReason(createError));
      }
      made = true;
      file.close();
      file = Handle(fresh.release());
    }
    if (GetFileType(file.get()) != FILE_TYPE_DISK) throw FileUnfit("not a regular file");
    if (!lockFile(file.get())) {
      if (GetLastError() == ERROR_LOCK_VIOLATION) throw FileInUse("in use by another run");
      fail("cannot lock", path_);
    }
    // The lock holds what the path names now only if it still names this file.
    Handle named(openFile(wide, 0, OPEN_EXISTING));
    if (named.get() == INVALID_HANDLE_VALUE) {
      if (missing(GetLastError())) continue;
      fail("cannot open", path_);
    }
    if (!sameFile(file.get(), named.get())) continue;
    if (!made) {
      LARGE_INTEGER size{};
      if (!GetFileSizeEx(file.get(), &size)) fail("cannot read", path_);
      std::string text;
      if (static_cast<unsigned long long>(size.QuadPart) <= largestSize)
        text = readUpTo(file.get(), largestSize, path_);
      if (static_cast<unsigned long long>(size.QuadPart) > largestSize || text.size() > largestSize)
        throw FileUnfit("larger than a checkpoint can be");
      if (!text.empty()) content_ = std::move(text);
    }
    handle_ = reinterpret_cast<std::intptr_t>(file.release());
    return;
  }
}

HeldFile::~HeldFile() {
  if (reinterpret_cast<HANDLE>(handle_) != INVALID_HANDLE_VALUE)
    CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

void HeldFile::replace(std::string_view content) {
  // A name no user file has: the process and a count of tries, made only if nothing has it.
  std::string temporary;
  std::wstring wideTemporary;
  Handle file(INVALID_HANDLE_VALUE);
  for (unsigned attempt = 0; file.get() == INVALID_HANDLE_VALUE; ++attempt) {
    temporary = path_ + "." + std::to_string(GetCurrentProcessId()) + "-" +
                std::to_string(GetTickCount64() + attempt);
    wideTemporary = widePath(temporary);
    file = Handle(openFile(wideTemporary, GENERIC_READ | GENERIC_WRITE, CREATE_NEW));
    if (file.get() == INVALID_HANDLE_VALUE &&
        (GetLastError() != ERROR_FILE_EXISTS || attempt == 100))
      fail("cannot create a temporary file beside", path_);
  }
  try {
    if (!lockFile(file.get())) fail("cannot lock", temporary);
    while (!content.empty()) {
      DWORD written = 0;
      const auto chunk = static_cast<DWORD>(std::min<std::size_t>(content.size(), 1u << 30));
      if (!WriteFile(file.get(), content.data(), chunk, &written, nullptr))
        fail("cannot write", temporary);
      content.remove_prefix(written);
    }
    if (!FlushFileBuffers(file.get())) fail("cannot flush", temporary);
    CloseHandle(reinterpret_cast<HANDLE>(handle_));
    handle_ = reinterpret_cast<std::intptr_t>(INVALID_HANDLE_VALUE);
    if (!MoveFileExW(wideTemporary.c_str(), widePath(path_).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      fail("cannot rename to", path_);
  } catch (const FileError&) {
    file.close();
    DeleteFileW(wideTemporary.c_str());
    // The old file, if the move failed after its handle was closed, is held again.
    if (reinterpret_cast<HANDLE>(handle_) == INVALID_HANDLE_VALUE) {
      Handle old(openFile(widePath(path_), GENERIC_READ, OPEN_EXISTING));
      if (old.get() != INVALID_HANDLE_VALUE && lockFile(old.get()))
        handle_ = reinterpret_cast<std::intptr_t>(old.release());
    }
    throw;
  }
  handle_ = reinterpret_cast<std::intptr_t>(file.release());
}

void HeldFile::remove() {
  // A file deleted while a handle is open on it stays until the handle closes.
  CloseHandle(reinterpret_cast<HANDLE>(handle_));
  handle_ = reinterpret_cast<std::intptr_t>(INVALID_HANDLE_VALUE);
  if (!DeleteFileW(widePath(path_).c_str()) && !missing(GetLastError()))
    fail("cannot remove", path_);
}

std::optional<std::string> readWholeFile(const std::string& path) {
  Handle file(openFile(widePath(path), GENERIC_READ, OPEN_EXISTING));
  if (file.get() == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // A file in a folder that does not exist is no file either, as ENOENT says on POSIX.
    if (missing(error)) return std::nullopt;
    SetLastError(error);
    fail("cannot open", path);
  }
  return readUpTo(file.get(), ~std::size_t{0} - 1, path);
}

}  // namespace series::checkpoint
