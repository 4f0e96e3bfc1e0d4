// POSIX: the lock is flock's, on the open file, so it ends with the process however that ends.
// A replacement locks its new file before renaming it over the path, and only then lets the old
// one go; an opener that took the lock of a file renamed over or removed meanwhile sees that
// the path names another file now and opens again. The folder is flushed after a rename,
// without which the rename may be lost at a power cut even though the file's data were flushed.
#include "checkpoint/file_access.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "series/shown_text.hpp"

namespace series::checkpoint {
namespace {

std::string quoted(const std::string& path) { return "'" + shownText(path) + "'"; }

[[noreturn]] void fail(const std::string& what, const std::string& path, int error) {
  throw FileError(what + " " + quoted(path) + ": " + std::strerror(error));
}

// Closes the descriptor on every way out, unless released.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }
  void reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

void writeAll(int fd, std::string_view content, const std::string& path) {
  while (!content.empty()) {
    const ssize_t written = ::write(fd, content.data(), content.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      fail("cannot write", path, errno);
    }
    content.remove_prefix(static_cast<std::size_t>(written));
  }
}

// Up to largest + 1 bytes: one more tells a file too large.
std::string readUpTo(int fd, std::size_t largest, const std::string& path) {
  std::string content;
  char buffer[1 << 16];
  while (content.size() <= largest) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      fail("cannot read", path, errno);
    }
    if (got == 0) break;
    content.append(buffer, static_cast<std::size_t>(got));
  }
  return content;
}

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The new content is written to a file of this name and six random letters or digits beside
// the path, then renamed over it.
constexpr std::string_view kSavingMark = ".saving-";
constexpr std::size_t kRandomPart = 6;

std::string nameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool isRandomPart(std::string_view text) {
  if (text.size() != kRandomPart) return false;
  for (const char c : text)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

// Removes the new files that a process killed during a save left beside the path. Called by
// the path's holder: no other process is saving it then, and a file that some process still
// holds locked (one that took another path of that name since) is left alone.
void removeUnfinishedSaves(const std::string& path) {
  const std::string folder = folderOf(path);
  const std::string prefix = nameOf(path) + std::string(kSavingMark);
  DIR* directory = ::opendir(folder.c_str());
  if (directory == nullptr) return;
  std::vector<std::string> found;
  while (const dirent* entry = ::readdir(directory)) {
    const std::string_view name = entry->d_name;
    if (name.starts_with(prefix) && isRandomPart(name.substr(prefix.size())))
      found.emplace_back(name);
  }
  ::closedir(directory);
  for (const std::string& name : found) {
    std::string leftover = folder;
    leftover += '/';
    leftover += name;
    Descriptor file(
        ::open(leftover.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
    struct stat status {};
    if (file.get() < 0 || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) continue;
    if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) continue;
    ::unlink(leftover.c_str());
  }
}

}  // namespace

HeldFile::HeldFile(std::string path, std::size_t largestSize) : path_(std::move(path)) {
  for (;;) {
    // Not blocking: opening a FIFO would wait for a writer, deaf to every stop. Not through a
    // link: the first save would put a file in the link's place and the end of the run remove
    // it, while the file it names would never be written.
    Descriptor file(
        ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
    bool made = false;
    if (file.get() < 0) {
      if (errno == ELOOP) {
        struct stat target {};
        if (::stat(path_.c_str(), &target) != 0 && errno == ENOENT)
          throw FileUnfit("a link to a file that does not exist");
        throw FileUnfit("a symbolic link");
      }
      if (errno != ENOENT) fail("cannot open", path_, errno);
      Descriptor fresh(
          ::open(path_.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
      if (fresh.get() < 0) {
        if (errno == EEXIST) {
          // A link to nothing: the open follows it and finds no file, the making does not.
          struct stat link {};
          if (::lstat(path_.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
            throw FileUnfit("a link to a file that does not exist");
          continue;  // another process made it first
        }
        const int error = errno;
        throw FileNotMade("cannot create " + quoted(path_) + ": " + std::strerror(error));
      }
      made = true;
      file.reset(fresh.release());
    }
    struct stat opened {};
    if (::fstat(file.get(), &opened) != 0) fail("cannot read", path_, errno);
    if (!S_ISREG(opened.st_mode)) throw FileUnfit("not a regular file");
    if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
      if (errno == EWOULDBLOCK) throw FileInUse("in use by another run");
      fail("cannot lock", path_, errno);
    }
    // The lock holds what the path names now only if it still names this file.
    struct stat named {};
    if (::lstat(path_.c_str(), &named) != 0) {
      if (errno == ENOENT) continue;
      fail("cannot open", path_, errno);
    }
    if (!sameFile(opened, named)) continue;
    removeUnfinishedSaves(path_);
    if (!made) {
      if (opened.st_size < 0 || static_cast<std::size_t>(opened.st_size) > largestSize)
        throw FileUnfit("larger than a checkpoint can be");
      std::string text = readUpTo(file.get(), largestSize, path_);
      if (text.size() > largestSize) throw FileUnfit("larger than a checkpoint can be");
      if (!text.empty()) content_ = std::move(text);
    }
    handle_ = file.release();
    return;
  }
}

HeldFile::~HeldFile() { ::close(static_cast<int>(handle_)); }

void HeldFile::replace(std::string_view content) {
  std::string temporary = path_ + std::string(kSavingMark) + std::string(kRandomPart, 'X');
  Descriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
  if (file.get() < 0) fail("cannot create a temporary file beside", path_, errno);
  try {
    // The new file takes the old one's permissions (mkostemp makes it for its owner only).
    struct stat old {};
    if (::fstat(static_cast<int>(handle_), &old) == 0) ::fchmod(file.get(), old.st_mode & 07777);
    if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) fail("cannot lock", temporary, errno);
    writeAll(file.get(), content, temporary);
    if (::fsync(file.get()) != 0) fail("cannot flush", temporary, errno);
    if (::rename(temporary.c_str(), path_.c_str()) != 0) fail("cannot rename to", path_, errno);
  } catch (const FileError&) {
    ::unlink(temporary.c_str());
    throw;
  }
  ::close(static_cast<int>(handle_));
  handle_ = file.release();
  const std::string folder = folderOf(path_);
  Descriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.get() < 0) fail("cannot open the folder", folder, errno);
  if (::fsync(directory.get()) != 0) fail("cannot flush the folder", folder, errno);
}

void HeldFile::remove() {
  if (::unlink(path_.c_str()) != 0 && errno != ENOENT) fail("cannot remove", path_, errno);
}

std::optional<std::string> readWholeFile(const std::string& path) {
  Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) {
    if (errno == ENOENT) return std::nullopt;
    fail("cannot open", path, errno);
  }
  return readUpTo(file.get(), ~std::size_t{0} - 1, path);
}

}  // namespace series::checkpoint
