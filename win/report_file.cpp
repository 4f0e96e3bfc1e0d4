/*
 * Writes a report to disk in pieces through a scoped temporary file and turns a failure into a
 * message for the user. writeReportFile pulls encoded pieces, writes each one, and moves the file
 * to its final name only after the last. Each early return leaves the removal of the partial file
 * to TemporaryFile's destructor.
 */
#include "report_file.hpp"

#include <windows.h>

#include "desktop/window_texts.hpp"
#include "wide_text.hpp"

namespace win {
namespace {

// The system's words for an error code, without the line end it ends with.
std::string systemReason(DWORD error) {
  // Stays null when FormatMessageW fails, which LocalFree accepts; the error number then stands in
  // for the text.
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring reason = length > 0 ? std::wstring(buffer, length) : L"";
  LocalFree(buffer);
  // The closing full stop goes too: "Access is denied.\r\n" becomes "Access is denied".
  while (!reason.empty() && (reason.back() == L'\n' || reason.back() == L'\r' ||
                             reason.back() == L' ' || reason.back() == L'.')) {
    reason.pop_back();
  }
  if (reason.empty()) reason = L"ошибка " + std::to_wstring(error);
  return utf8(reason);
}

// The folder of a path, separator included ("" for a bare name).
std::wstring folderOf(const std::wstring& path) {
  const std::size_t separator = path.find_last_of(L"\\/");
  // Keeping the separator matters at a drive's root: "C:\a.txt" gives "C:\", while "C:" would mean
  // that drive's current folder.
  return separator == std::wstring::npos ? L"" : path.substr(0, separator + 1);
}

class TemporaryFile {
 public:
  explicit TemporaryFile(const std::wstring& beside) {
    wchar_t name[MAX_PATH + 1];
    const std::wstring folder = folderOf(beside);
    if (GetTempFileNameW(folder.empty() ? L"." : folder.c_str(), L"pc", 0, name) == 0) return;
    // GetTempFileNameW has already created the file, so the name is kept before the open: the
    // destructor removes it even if CreateFileW fails.
    path_ = name;
    handle_ =
        CreateFileW(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  ~TemporaryFile() {
    close();
    if (!path_.empty()) DeleteFileW(path_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  bool isOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
  bool write(const std::string& bytes) {
    DWORD written = 0;
    // A short write counts as a failure.
    return WriteFile(handle_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) !=
               0 &&
           written == bytes.size();
  }
  // Closes the file and moves it to path; it is no longer removed afterwards.
  bool moveTo(const std::wstring& path) {
    if (FlushFileBuffers(handle_) == 0) return false;
    // The handle shares nothing, so the file can't be renamed while it is open.
    close();
    if (MoveFileExW(path_.c_str(), path.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
      return false;
    }
    // Disarms the destructor; after a failed move the path stays set and the temporary file is
    // deleted.
    path_.clear();
    return true;
  }

 private:
  void close() {
    if (isOpen()) CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
  }

  std::wstring path_;
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

}  // namespace

std::string writeReportFile(const std::wstring& path, std::u16string_view text,
                            desktop::ReportEncoding encoding, char decimalSeparator) {
  const auto failed = [&path](const std::string& reason) {
    return desktop::saveFailedMessage(utf8(path), reason);
  };
  TemporaryFile file(path);
  if (!file.isOpen()) return failed(systemReason(GetLastError()));
  // CSV rows end in CR LF, as the area's lines and the command line's rows on Windows.
  desktop::ReportBytes bytes(text, encoding, decimalSeparator, "\r\n");
  std::string piece;
  while (bytes.next(piece)) {
    if (!file.write(piece)) return failed(systemReason(GetLastError()));
  }
  // Checked before the move, so the chosen file stays untouched.
  if (const auto& unwritable = bytes.unwritable()) {
    return failed(desktop::unwritableReason(*unwritable));
  }
  if (!file.moveTo(path)) return failed(systemReason(GetLastError()));
  return {};
}

}  // namespace win
