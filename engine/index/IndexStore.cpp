/*
 * Ties each indexed tree to one file in the cache folder, and opens, refreshes and lists those
 * files. The root's path is hashed into the file name, so a tree must go by the same resolved path
 * when it is indexed and when it is looked up. Since two roots can share a hash, an index opened
 * for a root counts only if the root stored in it is equal. No state is held between calls: the
 * folder is worked out from the environment each time.
 */
#include "engine/index/IndexStore.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace trovask {

// A relative XDG_CACHE_HOME is passed over like an unset one, and HOME must be absolute too.
std::string IndexFolder() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  if (cache && cache[0] == '/') return std::string(cache) + "/trovask";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.cache/trovask";
  return {};
}

std::string IndexPathOf(const std::string& root) {
  char name[40];
  // The name takes 23 characters and a final zero, well within 40 bytes. With an empty
  // IndexFolder() the path would fall in "/", so FindIndexFor and IndexTree rule that case out
  // first.
  std::snprintf(name, sizeof name, "/%016llx.index", static_cast<unsigned long long>(HashBytes(root.data(), root.size())));
  return IndexFolder() + name;
}

std::string RealFolder(const std::string& folder) {
  // Given nullptr, realpath allocates the result, which must be freed. On failure errno tells why,
  // and IndexTree turns it into its reason.
  char* real = ::realpath(folder.empty() ? "." : folder.c_str(), nullptr);
  if (!real) return {};
  std::string path = real;
  std::free(real);
  return path;
}

bool MakeIndexFolder(std::string& reason) {
  const std::string folder = IndexFolder();
  if (folder.empty()) {
    reason = "neither XDG_CACHE_HOME nor HOME is set";
    return false;
  }
  // mkdir makes one level only, so each parent comes first: /home, /home/u, /home/u/.cache, then
  // the whole path. A part that exists already is no error and keeps its mode.
  for (std::size_t at = 1; at <= folder.size(); ++at) {
    if (at != folder.size() && folder[at] != '/') continue;
    const std::string part = folder.substr(0, at);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      reason = part + ": " + std::strerror(errno);
      return false;
    }
  }
  return true;
}

namespace {

// The index of the tree at root. None when there is no file, or the file is
// another root's whose hash gave the same name; none with a reason when the
// file cannot be read.
std::shared_ptr<IndexFile> OpenIndexOf(const std::string& root, std::string& reason) {
  const std::string path = IndexPathOf(root);
  // A missing file leaves reason untouched, which is how FindIndexFor tells it from one that
  // cannot be read.
  if (::access(path.c_str(), F_OK) != 0) return nullptr;
  auto index = std::make_shared<IndexFile>();
  if (!index->Open(path, reason) || index->Root() != root) return nullptr;
  return index;
}

}  // namespace

std::shared_ptr<IndexFile> FindIndexFor(const std::string& realFolder, std::string& note) {
  if (IndexFolder().empty() || realFolder.empty() || realFolder[0] != '/') return nullptr;
  std::string root = realFolder;
  for (;;) {
    std::string reason;
    if (auto index = OpenIndexOf(root, reason)) return index;
    // An unreadable index ends the climb: an indexed tree further up is not tried.
    if (!reason.empty()) {
      note = "the index of " + root + " cannot be read (" + reason + "); searching without it";
      return nullptr;
    }
    if (root == "/") return nullptr;
    const std::size_t slash = root.rfind('/');
    // From /home the last slash is at 0 and substr(0, 0) would be empty, so "/" is named outright.
    root = slash == 0 ? "/" : root.substr(0, slash);
  }
}

namespace {

// The temporary files that builds of this index left when their process
// ended before renaming them (killed, or the machine stopped).
void RemoveLeftTemporaries(const std::string& indexPath) {
  const std::size_t slash = indexPath.rfind('/');
  const std::string folder = indexPath.substr(0, slash), prefix = indexPath.substr(slash + 1) + ".tmp.";
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
    // Signal 0 sends nothing and only asks whether the process exists. EPERM would mean a live
    // process of another user, so only ESRCH allows the removal. Zero and negative numbers mean
    // process groups to kill, hence pid > 0.
    if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) ::unlink((folder + "/" + name).c_str());
  }
  ::closedir(dir);
}

}  // namespace

bool IndexTree(FileSystem& files, const std::string& folder, unsigned threads, const IndexProgress& progress,
               std::string& root, IndexBuildReport& report, std::string& reason, const std::atomic<bool>* cancelled) {
  root = RealFolder(folder);
  if (root.empty()) {
    reason = std::strerror(errno);
    return false;
  }
  if (!MakeIndexFolder(reason)) return false;
  IndexBuildRequest request;
  request.Files = &files;
  request.Root = root;
  request.IndexPath = IndexPathOf(root);
  request.Threads = threads;
  request.Progress = progress;
  request.Cancelled = cancelled;
  RemoveLeftTemporaries(request.IndexPath);
  std::string unreadable;  // an old index that cannot be read is built anew
  // Held here until BuildIndex returns, since the request carries only a raw pointer to it.
  const std::shared_ptr<IndexFile> previous = OpenIndexOf(root, unreadable);
  request.Previous = previous.get();
  return BuildIndex(request, report, reason);
}

std::string DescribeIndexBuild(const std::string& root, const IndexBuildReport& report, double seconds) {
  char text[320];
  std::snprintf(text, sizeof text,
                ": %llu files, %llu read, %llu unchanged, %llu left out (read by every search); "
                "index %.1f MB for %.1f MB of text, %.2f s",
                static_cast<unsigned long long>(report.FilesSeen), static_cast<unsigned long long>(report.FilesRead),
                static_cast<unsigned long long>(report.FilesKept), static_cast<unsigned long long>(report.FilesLeftOut),
                static_cast<double>(report.IndexBytes) / 1e6, static_cast<double>(report.TextBytes) / 1e6, seconds);
  return root + text;
}

std::vector<IndexListing> ListIndexes() {
  std::vector<IndexListing> listed;
  const std::string folder = IndexFolder();
  DIR* dir = folder.empty() ? nullptr : ::opendir(folder.c_str());
  if (!dir) return listed;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    // Temporaries are passed over, as their names go on after ".index"; the size test keeps size()
    // - 6 from wrapping.
    if (name.size() < 6 || name.compare(name.size() - 6, 6, ".index") != 0) continue;
    IndexListing item;
    item.Path = folder + "/" + name;
    struct stat st {};
    if (::stat(item.Path.c_str(), &st) == 0) item.Size = static_cast<std::uint64_t>(st.st_size);
    IndexFile index;
    // A file that fails to open is still listed; its Root stays empty, so the sort below puts it
    // first.
    if (index.Open(item.Path, item.Problem)) {
      item.Root = index.Root();
      item.Files = index.FileCount();
      item.TextBytes = index.Header().BytesRead;
      item.BuiltNs = index.Header().BuiltNs;
    }
    listed.push_back(std::move(item));
  }
  ::closedir(dir);
  std::sort(listed.begin(), listed.end(), [](const IndexListing& a, const IndexListing& b) {
    return a.Root != b.Root ? a.Root < b.Root : a.Path < b.Path;
  });
  return listed;
}

}  // namespace trovask
