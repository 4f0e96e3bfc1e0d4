// Finds and loads the PARI module on the first call into PARI, and forwards the engine's calls
// to it. An installed program finds the module in lib/primecheck/ beside its bin/; a program of
// the build tree (the tests', the window's, the command line's) finds the build's own module.
// Where the engine is a shared library of its own (libprimecheck, which the Python module and
// other programs link), the module is also looked for in lib/primecheck/ beside that library,
// or, for a library of the build tree, the build's own. Every place is found from a file as the
// system knows it (the program's, the library's), never from the current folder: where neither
// file can be known, no module is loaded.
#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "big/pari_module.hpp"
#include "big/pari_threads.hpp"
#include "big/proven_primes.hpp"
#include "series/errors.hpp"

namespace series {
namespace {

// The program's file, absolute and with every link resolved; empty, with why, when the system
// cannot tell it (no /proc, or a path longer than it gives).
std::string programPath(std::string& why) {
  std::string path(4096, '\0');
  for (;;) {
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    if (length < 0) {
      why = std::string("/proc/self/exe: ") + std::strerror(errno);
      return {};
    }
    if (static_cast<std::size_t>(length) < path.size()) {
      path.resize(static_cast<std::size_t>(length));
      break;
    }
    path.resize(path.size() * 2);  // it may have been cut: read it again with more room
  }
  if (!path.starts_with('/')) {
    why = "/proc/self/exe names no absolute path";
    return {};
  }
  return path;
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

bool readAt(int fd, void* buffer, std::size_t size, off_t offset) {
  return ::pread(fd, buffer, size, offset) == static_cast<ssize_t>(size);
}

// Why the file at place cannot be a whole module, or nothing when it may be. dlopen would wait
// for ever on a FIFO, deaf to every stop, and would map a cut file whose missing part ends the
// process by SIGBUS when touched: only a regular file whose segments it holds is opened.
std::string unfitModule(const std::string& place) {
  Descriptor file(::open(place.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.get() < 0) return place + ": " + std::strerror(errno);
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) return place + ": " + std::strerror(errno);
  if (!S_ISREG(status.st_mode)) return place + ": not a regular file";
  const auto size = static_cast<std::uint64_t>(status.st_size);
  const auto cut = [&] { return place + ": not a whole module (shorter than its headers say)"; };
  ElfW(Ehdr) header{};
  if (!readAt(file.get(), &header, sizeof header, 0) ||
      std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_phentsize != sizeof(ElfW(Phdr)))
    return place + ": not a module of this system";
  const std::uint64_t tableEnd =
      header.e_phoff + static_cast<std::uint64_t>(header.e_phnum) * sizeof(ElfW(Phdr));
  if (tableEnd > size) return cut();
  for (unsigned i = 0; i < header.e_phnum; ++i) {
    ElfW(Phdr) segment{};
    if (!readAt(file.get(), &segment, sizeof segment,
                static_cast<off_t>(header.e_phoff + i * sizeof segment)))
      return cut();
    if (segment.p_type == PT_LOAD &&
        (segment.p_offset > size || segment.p_filesz > size - segment.p_offset))
      return cut();
  }
  return {};
}

// The file of the shared object that holds the engine, absolute with every link resolved; empty
// when the engine is part of the program itself, or when the system names that object only by a
// relative path (relative to some current folder, which is never trusted).
std::string engineLibraryPath(const std::string& program) {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&engineLibraryPath), &info) == 0 ||
      info.dli_fname == nullptr || info.dli_fname[0] != '/')
    return {};
  char resolved[PATH_MAX];
  if (::realpath(info.dli_fname, resolved) == nullptr) return {};
  const std::string path(resolved);
  return path == program ? std::string() : path;
}

std::vector<std::string> modulePlaces(const std::string& program) {
  const std::string folder = program.substr(0, program.rfind('/') + 1);
  std::vector<std::string> places{folder + PRIMECHECK_PARI_MODULE_FROM_BIN};
  // Only a program inside the build tree looks there: an installed one never loads code from
  // the path where it was built.
  const std::string buildTree = PRIMECHECK_BUILD_TREE;
  if (program.starts_with(buildTree)) places.emplace_back(PRIMECHECK_BUILT_PARI_MODULE);
  const std::string library = engineLibraryPath(program);
  if (!library.empty()) {
    const std::string libraryFolder = library.substr(0, library.rfind('/') + 1);
    places.emplace_back(libraryFolder + PRIMECHECK_PARI_MODULE_FROM_LIBRARY);
    if (library.starts_with(buildTree)) places.emplace_back(PRIMECHECK_BUILT_PARI_MODULE);
  }
  return places;
}

const PariCalls* loadCalls() {
  std::string why;
  const std::string program = programPath(why);
  if (program.empty())
    throw RunError(
        "Cannot load the module for numbers past 2^64: the program's own location is unknown (" +
        why + ")");
  for (const std::string& place : modulePlaces(program)) {
    why = unfitModule(place);
    if (!why.empty()) continue;
    // Lazy: binding all of libpari's functions at once would cost millions of instructions,
    // most of them for functions that a run never calls.
    void* module = dlopen(place.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (module == nullptr) {
      why = dlerror();
      continue;
    }
    // Never closed: PARI's home thread and the workers' stacks stay until the process ends.
    const auto entry = reinterpret_cast<PariCallsEntry>(dlsym(module, kPariCallsSymbol));
    const PariCalls* calls = entry != nullptr ? entry() : nullptr;
    if (calls != nullptr && calls->version == PariCalls::kVersion) return calls;
    why = place + ": a module of another build";
    dlclose(module);
  }
  throw RunError("Cannot load the module for numbers past 2^64: " + why);
}

}  // namespace

const PariCalls& pariCalls() {
  // A failed load throws and is tried again by the next call.
  static const PariCalls* const calls = loadCalls();
  return *calls;
}

void usePariOnThisThread() { pariCalls().useOnThisThread(); }

BigWhole strongPseudoprimeBound() { return pariCalls().strongPseudoprimeBound(); }

std::optional<bool> isProbablePrime(const BigWhole& n, const PariStop& stop) {
  return pariCalls().isProbablePrime(n, stop);
}

std::optional<bool> isProvenPrime(const BigWhole& n, const PariStop& stop,
                                  bool knownProbablePrime) {
  return pariCalls().isProvenPrime(n, stop, knownProbablePrime);
}

std::optional<BigWhole> smallestPrimeFactorUpTo(const BigWhole& n, unsigned long bound,
                                                const PariStop& stop) {
  return pariCalls().smallestPrimeFactorUpTo(n, bound, stop);
}

std::optional<BigWhole> quickFactor(const BigWhole& n, const PariStop& stop) {
  return pariCalls().quickFactor(n, stop);
}

bool provenPrimeFactors(const BigWhole& n, std::vector<BigWhole>& factors, const PariStop& stop) {
  return pariCalls().provenPrimeFactors(n, factors, stop);
}

}  // namespace series
