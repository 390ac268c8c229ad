// trovask-read-floor: the physical floor of a search, reading every regular
// file of a tree with read() into one buffer per thread and nothing else.
//
//   trovask-read-floor [--threads N] FOLDER
//
// The tree is listed first (not timed apart: a search lists it too), then N
// threads take the files in turn and read each to its end in 256 KiB reads,
// the same size as the engine's. Prints the files and bytes read to stderr.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

}  // namespace

int main(int argc, char** argv) {
  unsigned threads = 1;
  const char* root = nullptr;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--threads" && i + 1 < argc) {
      threads = static_cast<unsigned>(std::atoi(argv[++i]));
    } else {
      root = argv[i];
    }
  }
  if (!root || threads == 0) {
    std::fputs("usage: trovask-read-floor [--threads N] FOLDER\n", stderr);
    return 2;
  }
  const std::vector<std::string> files = ListFiles(root);
  std::atomic<std::size_t> next{0};
  std::atomic<unsigned long long> bytes{0};
  const auto work = [&] {
    // Page-aligned, as the file's bytes are: on some processors the kernel's
    // copy is four times slower to a destination a few bytes past a boundary.
    std::vector<char> room(ReadSize + PageSize);
    char* buffer = room.data() + (PageSize - reinterpret_cast<std::uintptr_t>(room.data()) % PageSize) % PageSize;
    unsigned long long mine = 0;
    for (std::size_t i; (i = next.fetch_add(1)) < files.size();) mine += ReadAll(files[i], buffer);
    bytes += mine;
  };
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  for (auto& t : pool) t.join();
  std::fprintf(stderr, "%zu files, %llu bytes\n", files.size(), bytes.load());
  return 0;
}
