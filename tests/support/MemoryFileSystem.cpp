/*
 * Serves folder listings and file contents from a map of nodes in memory, with failures switched
 * on by each node's flags. Adding an entry makes its missing parent folders; listing, opening and
 * error lookups split a path at its last separator and search the parent's nodes. An opened file
 * gets a reader with its own copy of the content, which keeps the shared count of open files and
 * the byte counter of its path up to date. The map of folders has no lock, so fill it before
 * several threads use it.
 */
#include "support/MemoryFileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/text/MaskMatch.h"
#include "engine/file/SortedEntries.h"

namespace trovask {

class MemoryFileReader : public FileReader {
 public:
  // The counters belong to the file system, which must outlive the reader. A null bytesRead leaves
  // the bytes uncounted.
  MemoryFileReader(std::atomic<int>& openFiles, std::string content, MemoryEntryFlags flags,
                   std::atomic<std::uint64_t>* bytesRead = nullptr)
      : openFiles_(openFiles), content_(std::move(content)), sizeAtOpen_(content_.size()), flags_(flags),
        bytesRead_(bytesRead) {
    ++openFiles_;
  }
  ~MemoryFileReader() override { Close(); }

  std::size_t Read(unsigned char* buffer, std::size_t size) override {
    // The + 1 keeps the limit above 0, so a short read is not taken for the end: read 4096 gives
    // 4096 % 4096 + 1 = 1.
    if (flags_.ShortReads) size = std::min(size, ++reads_ % 4096 + 1);
    // Must come before n is worked out, so that this read already sees the new size.
    if (offset_ > 0) ChangeSize();
    const std::size_t n = std::min(size, content_.size() - offset_);
    if (n == 0 && flags_.FailRead) failed_ = true;  // EIO, as a failing disk gives
    std::memcpy(buffer, content_.data() + offset_, n);
    offset_ += n;
    if (bytesRead_) *bytesRead_ += n;
    return n;
  }
  bool ReadFailed() const override { return failed_; }
  // A second call returns false and leaves the count alone, so the destructor may follow an
  // explicit Close. A failing close still lowers the count.
  bool Close() override {
    if (!open_) return false;
    open_ = false;
    --openFiles_;
    return !flags_.FailClose;
  }
  int Error() const override { return failed_ || flags_.FailClose ? EIO : 0; }
  std::uint64_t SizeAtOpen() const override { return sizeAtOpen_; }

 private:
  // Once, after the first read: the same for every reader of the file.
  void ChangeSize() {
    if (changed_) return;
    changed_ = true;
    if (flags_.GrowsWhileRead) content_ += "appended alpha line\nand beta\n";
    // With 40 of 100 bytes read, 40 + 60 / 2 = 70 remain. The cut never falls below offset_, so
    // the subtraction in Read cannot wrap.
    if (flags_.ShrinksWhileRead) content_.resize(offset_ + (content_.size() - offset_) / 2);
  }

  std::atomic<int>& openFiles_;
  std::string content_;
  // Must stay declared after content_, from which it is initialised.
  std::uint64_t sizeAtOpen_;
  MemoryEntryFlags flags_;
  std::atomic<std::uint64_t>* bytesRead_;
  std::size_t offset_ = 0;
  std::size_t reads_ = 0;
  bool changed_ = false;
  bool failed_ = false;
  bool open_ = true;
};

namespace {
// The separator stays with the folder, to match the keys of folders_: "/Src/a.txt" gives "/Src/"
// and "a.txt".
std::pair<Text, Text> SplitAtLastSeparator(const Text& path, char16_t separator) {
  const std::size_t at = path.rfind(separator);
  if (at == Text::npos) return {Text(), path};
  return {path.substr(0, at + 1), path.substr(at + 1)};
}
}  // namespace

// Recursion ends at the empty path, whose key is the root "/" and which has no parent to be listed
// in.
std::vector<MemoryFileSystem::Node>& MemoryFileSystem::EnsureFolder(const Text& path) {
  const Text key = path + style_.Separator;
  auto found = folders_.find(key);
  if (found != folders_.end()) return found->second;
  auto [parent, name] = SplitAtLastSeparator(path, style_.Separator);
  if (!parent.empty()) {
    auto& siblings = EnsureFolder(parent.substr(0, parent.size() - 1));
    siblings.push_back(Node{name, true, {}, {}});
  }
  // References into a std::map survive later insertions, so callers can keep using the result
  // while other folders are added.
  return folders_[key];
}

MemoryFileSystem& MemoryFileSystem::AddFile(const Text& path, std::string content,
                                            MemoryEntryFlags flags) {
  auto [folder, name] = SplitAtLastSeparator(path, style_.Separator);
  EnsureFolder(folder.substr(0, folder.size() - 1)).push_back(Node{name, false, std::move(content), flags});
  return *this;
}

MemoryFileSystem& MemoryFileSystem::AddFolder(const Text& path, MemoryEntryFlags flags) {
  EnsureFolder(path);
  auto [parent, name] = SplitAtLastSeparator(path, style_.Separator);
  // The folder may already exist through a file added below it; its flags are then replaced.
  if (Node* node = Find(parent, name)) node->Flags = flags;
  return *this;
}

// The pointer leads into a vector, so adding an entry to the same folder can invalidate it.
MemoryFileSystem::Node* MemoryFileSystem::Find(const Text& folder, const Text& name) {
  auto found = folders_.find(folder);
  if (found == folders_.end()) return nullptr;
  for (auto& node : found->second) {
    if (node.Name == name) return &node;
  }
  return nullptr;
}

FolderListing MemoryFileSystem::ListFolderText(const Text& folder) {
  {
    std::lock_guard lock(openedMutex_);
    listed_.push_back(folder);
  }
  std::vector<DirEntry> entries;
  auto found = folders_.find(folder);
  const auto [parent, name] = SplitAtLastSeparator(folder.substr(0, folder.empty() ? 0 : folder.size() - 1), style_.Separator);
  // The root has no node of its own, so self is null there.
  const Node* self = Find(parent, name);
  if (found == folders_.end() || (self && self->Flags.Unlistable)) return nullptr;
  for (const char* dot : {".", ".."}) entries.push_back(DirEntry{dot, true, false, false, false});
  for (const auto& node : found->second)
    entries.push_back(DirEntry{ToUtf8(node.Name), node.IsFolder, node.Flags.Hidden, node.Flags.System, node.Flags.Link});
  return std::make_shared<const std::vector<DirEntry>>(std::move(entries));
}

std::vector<Text> MemoryFileSystem::Listed() const {
  std::lock_guard lock(openedMutex_);
  return listed_;
}

// Gives an error exactly where ListFolderText gives null. "/Src/a.txt/" yields ENOTDIR, because
// the name is found but is a file.
int MemoryFileSystem::FolderErrorText(const Text& folder) {
  const auto [parent, name] =
      SplitAtLastSeparator(folder.substr(0, folder.empty() ? 0 : folder.size() - 1), style_.Separator);
  const Node* self = Find(parent, name);
  if (folders_.count(folder) == 0) return self && !self->IsFolder ? ENOTDIR : ENOENT;
  return self && self->Flags.Unlistable ? EACCES : 0;
}

std::unique_ptr<FileReader> MemoryFileSystem::OpenStandardInput(int& error) {
  if (!standardInput_) return FileSystem::OpenStandardInput(error);
  return std::make_unique<MemoryFileReader>(openFiles_, *standardInput_, MemoryEntryFlags{});
}

std::unique_ptr<FileReader> MemoryFileSystem::OpenFileText(const Text& path, int& error) {
  std::atomic<std::uint64_t>* bytesRead = nullptr;
  {
    std::lock_guard lock(openedMutex_);
    opened_.push_back(path);
    // The map entry stays at its address, so the reader can add to the counter without the lock.
    // Failed openings are recorded too.
    bytesRead = &bytesRead_[path];
  }
  auto [folder, name] = SplitAtLastSeparator(path, style_.Separator);
  const Node* node = Find(folder, name);
  error = !node ? ENOENT : node->IsFolder ? EISDIR : node->Flags.FailOpen ? EACCES : 0;
  if (error != 0) return nullptr;
  return std::make_unique<MemoryFileReader>(openFiles_, node->Content, node->Flags, bytesRead);
}

std::uint64_t MemoryFileSystem::BytesRead(const Text& path) const {
  std::lock_guard lock(openedMutex_);
  const auto found = bytesRead_.find(path);
  return found == bytesRead_.end() ? 0 : found->second.load();
}

}  // namespace trovask
