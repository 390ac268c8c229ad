// trovask-read-floor: the physical floor of a search, reading every regular
// file of a tree with read() into one buffer per thread and nothing else.
//
//   trovask-read-floor [--threads N] [--map] FOLDER
//
// The tree is listed first (not timed apart: a search lists it too), then N
// threads take the files in turn and read each to its end in 256 KiB reads,
// the same size as the engine's. Prints the files and bytes read to stderr.
//
// With --map each file is mapped instead and every byte of it looked at once,
// as a search of the mapping would: what reading
// by mapping would cost. A mapped file that another program shortens faults
// on access, which is one reason the engine reads.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t ReadSize = 256 * 1024;
constexpr std::size_t PageSize = 4096;

std::vector<std::string> ListFiles(const char* root) {
  std::vector<std::string> files;
  namespace fs = std::filesystem;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) files.push_back(entry.path().string());
  }
  return files;
}

unsigned long long ReadAll(const std::string& path, char* buffer) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  unsigned long long total = 0;
  for (;;) {
    const ssize_t got = ::read(fd, buffer, ReadSize);
    if (got <= 0) break;
    total += static_cast<unsigned long long>(got);
  }
  ::close(fd);
  return total;
}

// Every byte looked at once, as fast as the processor can: the XOR of the
// text's 8-byte words (and of its last bytes).
std::uint64_t FoldBytes(const char* bytes, std::size_t size) {
  std::uint64_t folded = 0;
  std::size_t at = 0;
  for (; at + 8 <= size; at += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes + at, 8);
    folded ^= word;
  }
  for (; at < size; ++at) folded ^= static_cast<unsigned char>(bytes[at]);
  return folded;
}

// Maps the file and looks at each of its bytes; the fold is printed, so
// that the looking stays.
unsigned long long MapAll(const std::string& path, std::uint64_t& folded) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  struct stat info{};
  unsigned long long total = 0;
  if (::fstat(fd, &info) == 0 && info.st_size > 0) {
    const auto size = static_cast<std::size_t>(info.st_size);
    void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (mapped != MAP_FAILED) {
      const char* bytes = static_cast<const char*>(mapped);
      folded ^= FoldBytes(bytes, size);
      total = size;
      ::munmap(mapped, size);
    }
  }
  ::close(fd);
  return total;
}

}  // namespace

int main(int argc, char** argv) {
  unsigned threads = 1;
  bool map = false;
  const char* root = nullptr;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--threads" && i + 1 < argc) {
      threads = static_cast<unsigned>(std::atoi(argv[++i]));
    } else if (arg == "--map") {
      map = true;
    } else {
      root = argv[i];
    }
  }
  if (!root || threads == 0) {
    std::fputs("usage: trovask-read-floor [--threads N] [--map] FOLDER\n", stderr);
    return 2;
  }
  const std::vector<std::string> files = ListFiles(root);
  std::atomic<std::size_t> next{0};
  std::atomic<unsigned long long> bytes{0};
  std::atomic<std::uint64_t> folded{0};
  const auto work = [&] {
    // Page-aligned, as the file's bytes are: on some processors the kernel's
    // copy is four times slower to a destination a few bytes past a boundary.
    std::vector<char> room(ReadSize + PageSize);
    char* buffer = room.data() + (PageSize - reinterpret_cast<std::uintptr_t>(room.data()) % PageSize) % PageSize;
    unsigned long long mine = 0;
    std::uint64_t myFold = 0;
    for (std::size_t i; (i = next.fetch_add(1)) < files.size();)
      mine += map ? MapAll(files[i], myFold) : ReadAll(files[i], buffer);
    bytes += mine;
    folded ^= myFold;
  };
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  for (auto& t : pool) t.join();
  std::fprintf(stderr, "%zu files, %llu bytes", files.size(), bytes.load());
  if (map) std::fprintf(stderr, ", fold %016llx", static_cast<unsigned long long>(folded.load()));
  std::fputc('\n', stderr);
  return 0;
}
