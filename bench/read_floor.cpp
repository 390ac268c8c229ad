// trovask-read-floor: the physical floor of a search, reading every regular
// file of a tree with read() into one buffer per thread and nothing else.
//
//   trovask-read-floor [--threads N] [--map] [--walk] [--own-descriptors] FOLDER
//
// By default the tree is listed first (not timed apart: a search lists it
// too), then N threads take the files in turn and read each to its end in
// 256 KiB reads, the same size as the engine's. Prints the files and bytes
// read to stderr.
//
// With --walk the listing is parallel too, as a search's walk can be: every
// thread takes a folder from a shared stack, lists it with readdir (d_type,
// or fstatat where the file system leaves it unknown), pushes its subfolders
// (not those whose names begin with '.', which a search does not enter) and
// reads each of its regular files to the end before it takes the next
// folder. Links are not followed. That is the floor of a search that walks
// in parallel: no listing ahead of the reads.
//
// With --own-descriptors every thread first takes a descriptor table of its
// own (unshare(CLONE_FILES)). Threads that share one take its lock at every
// open and close, and with many threads on a virtual machine waiting for
// that lock can cost more than the reads.
//
// With --map each file is mapped instead and every byte of it looked at once,
// as a search of the mapping would: what reading
// by mapping would cost. A mapped file that another program shortens faults
// on access, which is one reason the engine reads.
#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t ReadSize = 256 * 1024;
constexpr std::size_t PageSize = 4096;

struct Options {
  unsigned Threads = 1;
  bool Map = false;
  bool Walk = false;
  bool OwnDescriptors = false;
  const char* Root = nullptr;
};

// What one thread read; added up at the end.
struct Tally {
  unsigned long long Files = 0;
  unsigned long long Bytes = 0;
  unsigned long long Folders = 0;
  std::uint64_t Fold = 0;  // --map: the XOR of the bytes looked at

  void Add(const Tally& other) {
    Files += other.Files;
    Bytes += other.Bytes;
    Folders += other.Folders;
    Fold ^= other.Fold;
  }
};

// A read buffer per thread, page-aligned as the file's bytes are: on some
// processors the kernel's copy is four times slower to a destination a few
// bytes past a boundary.
class ReadBuffer {
 public:
  ReadBuffer() : room_(ReadSize + PageSize) {}
  char* Data() {
    const auto misalignment = reinterpret_cast<std::uintptr_t>(room_.data()) % PageSize;
    return room_.data() + (PageSize - misalignment) % PageSize;
  }

 private:
  std::vector<char> room_;
};

unsigned long long ReadToEnd(int fd, char* buffer) {
  unsigned long long total = 0;
  for (;;) {
    const ssize_t got = ::read(fd, buffer, ReadSize);
    if (got <= 0) break;
    total += static_cast<unsigned long long>(got);
  }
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
unsigned long long MapToEnd(int fd, std::uint64_t& folded) {
  struct stat info{};
  if (::fstat(fd, &info) != 0 || info.st_size <= 0) return 0;
  const auto size = static_cast<std::size_t>(info.st_size);
  void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
  if (mapped == MAP_FAILED) return 0;
  folded ^= FoldBytes(static_cast<const char*>(mapped), size);
  ::munmap(mapped, size);
  return size;
}

// The calling thread's descriptor table becomes a copy of its own.
void TakeOwnDescriptors() {
  if (::unshare(CLONE_FILES) == 0) return;
  std::perror("trovask-read-floor: unshare(CLONE_FILES)");
  std::exit(1);
}

// Reads (or maps) one opened file and closes it.
void TakeFile(int fd, bool map, char* buffer, Tally& tally) {
  if (fd < 0) return;
  ++tally.Files;
  tally.Bytes += map ? MapToEnd(fd, tally.Fold) : ReadToEnd(fd, buffer);
  ::close(fd);
}

// The default mode: the whole tree listed on one thread, then read by all.
std::vector<std::string> ListFiles(const char* root) {
  std::vector<std::string> files;
  namespace fs = std::filesystem;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) files.push_back(entry.path().string());
  }
  return files;
}

// Runs read(buffer, tally) on options.Threads threads, the caller's among
// them, each with its own buffer (and descriptors, if asked), and adds up
// their tallies.
template <typename Read>
Tally OnEveryThread(const Options& options, Read read) {
  std::mutex totalMutex;
  Tally total;
  const auto work = [&] {
    if (options.OwnDescriptors) TakeOwnDescriptors();
    ReadBuffer buffer;
    Tally mine;
    read(buffer.Data(), mine);
    std::lock_guard lock(totalMutex);
    total.Add(mine);
  };
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < options.Threads; ++t) pool.emplace_back(work);
  work();
  for (auto& t : pool) t.join();
  return total;
}

Tally ReadListed(const Options& options) {
  const std::vector<std::string> files = ListFiles(options.Root);
  std::atomic<std::size_t> next{0};
  return OnEveryThread(options, [&](char* buffer, Tally& mine) {
    for (std::size_t i; (i = next.fetch_add(1)) < files.size();)
      TakeFile(::open(files[i].c_str(), O_RDONLY | O_CLOEXEC), options.Map, buffer, mine);
  });
}

// --walk: the folders still to list, shared by every thread. A folder counts
// as unfinished from its push until its lister is done with it, so that an
// empty stack ends the walk only when no lister can push any more.
class FolderStack {
 public:
  explicit FolderStack(std::string root) { folders_.push_back(std::move(root)); }

  // The next folder to list, or nothing once every folder is done.
  std::optional<std::string> Take() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !folders_.empty() || unfinished_ == 0; });
    if (folders_.empty()) return std::nullopt;
    std::string folder = std::move(folders_.back());
    folders_.pop_back();
    return folder;
  }

  void Push(std::string folder) {
    {
      std::lock_guard lock(mutex_);
      folders_.push_back(std::move(folder));
      ++unfinished_;
    }
    changed_.notify_one();
  }

  void Done() {
    std::lock_guard lock(mutex_);
    if (--unfinished_ == 0) changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> folders_;
  std::size_t unfinished_ = 1;  // the root
};

enum class EntryKind { Folder, File, Other };

EntryKind KindOf(int folderFd, const dirent& entry) {
  switch (entry.d_type) {
    case DT_DIR: return EntryKind::Folder;
    case DT_REG: return EntryKind::File;
    case DT_UNKNOWN: break;
    default: return EntryKind::Other;  // links, devices, pipes, sockets
  }
  struct stat info{};
  if (::fstatat(folderFd, entry.d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) return EntryKind::Other;
  if (S_ISDIR(info.st_mode)) return EntryKind::Folder;
  return S_ISREG(info.st_mode) ? EntryKind::File : EntryKind::Other;
}

bool IsDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

// Lists one folder, pushing its subfolders as they come so that other
// threads can take them, then reads its files. `names` is the thread's own,
// kept from folder to folder.
void WalkFolder(const std::string& folder, FolderStack& stack, bool map, char* buffer,
                std::vector<std::string>& names, Tally& tally) {
  const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd < 0) return;
  DIR* listing = ::fdopendir(folderFd);
  if (!listing) {
    ::close(folderFd);
    return;
  }
  ++tally.Folders;
  names.clear();
  while (const dirent* entry = ::readdir(listing)) {
    if (IsDotOrDotDot(entry->d_name)) continue;
    switch (KindOf(folderFd, *entry)) {
      case EntryKind::Folder:
        if (entry->d_name[0] != '.') stack.Push(folder + '/' + entry->d_name);
        break;
      case EntryKind::File: names.emplace_back(entry->d_name); break;
      case EntryKind::Other: break;
    }
  }
  for (const std::string& name : names)
    TakeFile(::openat(folderFd, name.c_str(), O_RDONLY | O_CLOEXEC), map, buffer, tally);
  ::closedir(listing);  // closes folderFd too
}

Tally ReadWalked(const Options& options) {
  FolderStack stack(options.Root);
  return OnEveryThread(options, [&](char* buffer, Tally& mine) {
    std::vector<std::string> names;
    while (const auto folder = stack.Take()) {
      WalkFolder(*folder, stack, options.Map, buffer, names, mine);
      stack.Done();
    }
  });
}

std::optional<Options> ParseArgs(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--threads" && i + 1 < argc) {
      options.Threads = static_cast<unsigned>(std::atoi(argv[++i]));
    } else if (arg == "--map") {
      options.Map = true;
    } else if (arg == "--walk") {
      options.Walk = true;
    } else if (arg == "--own-descriptors") {
      options.OwnDescriptors = true;
    } else if (arg.starts_with("-") || options.Root) {
      return std::nullopt;
    } else {
      options.Root = argv[i];
    }
  }
  if (!options.Root || options.Threads == 0) return std::nullopt;
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Options> options = ParseArgs(argc, argv);
  if (!options) {
    std::fputs("usage: trovask-read-floor [--threads N] [--map] [--walk] [--own-descriptors] FOLDER\n", stderr);
    return 2;
  }
  const Tally total = options->Walk ? ReadWalked(*options) : ReadListed(*options);
  std::fprintf(stderr, "%llu files, %llu bytes", total.Files, total.Bytes);
  if (options->Walk) std::fprintf(stderr, ", %llu folders", total.Folders);
  if (options->Map) std::fprintf(stderr, ", fold %016llx", static_cast<unsigned long long>(total.Fold));
  std::fputc('\n', stderr);
  return 0;
}
