// An in-memory file system for tests: folders and files in any listing
// order, hidden and system attributes, and files that fail to open, to read
// or to close. Paths are spelled as on Linux, from the root "/". Filled one
// line per file:
//   MemoryFileSystem fs;
//   fs.AddFile(u"/Src/a.txt", "one\r\ntwo\r\n");
//   fs.AddFolder(u"/Src/.git");
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/file/FileSystem.h"

namespace trovask {

struct MemoryEntryFlags {
  bool Hidden = false;
  bool System = false;
  bool FailOpen = false;
  bool FailRead = false;   // the file's content is read, then a read error follows
  bool FailClose = false;
  bool Unlistable = false; // for folders: it cannot be listed
  bool Link = false;        // listed as a symbolic link (to a folder, for a folder)
  bool ShortReads = false;  // each read gives at most 2, 3, ... 4096 bytes, then 1, 2, ... again
  // The file changes size while it is read: after the first read, lines
  // are appended to it, or it is cut to what was read and half the rest.
  bool GrowsWhileRead = false;
  bool ShrinksWhileRead = false;
};

// Slashes, and names that ignore case: the listing upper-cases paths as on
// the file systems its rules were made on. A test of paths kept as they are
// gives PosixPathStyle.
constexpr PathStyle CaseIgnoringPosixStyle{u'/', false, true};

class MemoryFileSystem : public FileSystem {
 public:
  explicit MemoryFileSystem(PathStyle style = CaseIgnoringPosixStyle) : style_(style) {}

  MemoryFileSystem& AddFile(const Text& path, std::string content, MemoryEntryFlags flags = {});
  MemoryFileSystem& AddFolder(const Text& path, MemoryEntryFlags flags = {});

  PathStyle Style() const override { return style_; }
  // Paths come as bytes, and are kept and compared as their text.
  FolderListing ListFolder(const std::string& folder) override { return ListFolderText(FromUtf8(folder)); }
  std::unique_ptr<FileReader> OpenFile(const std::string& path, int& error) override {
    return OpenFileText(FromUtf8(path), error);
  }
  int FolderError(const std::string& folder) override { return FolderErrorText(FromUtf8(folder)); }
  std::unique_ptr<FileReader> OpenStandardInput(int& error) override;
  // What standard input holds; without it, there is none to open.
  void SetStandardInput(std::string content) { standardInput_ = std::move(content); }

  // Files opened and not yet closed or destroyed: every way out must close.
  // Files may be opened and read on several threads at once.
  int OpenFiles() const { return openFiles_; }
  // Every folder listed, in the order the listings began (folders may be
  // listed on several threads at once).
  std::vector<Text> Listed() const;
  // Every path opened for reading, in order.
  const std::vector<Text>& Opened() const { return opened_; }
  // The bytes read from the file at path, over every time it was opened.
  std::uint64_t BytesRead(const Text& path) const;

 private:
  struct Node {
    Text Name;
    bool IsFolder = false;
    std::string Content;
    MemoryEntryFlags Flags;
  };
  FolderListing ListFolderText(const Text& folder);
  std::unique_ptr<FileReader> OpenFileText(const Text& path, int& error);
  int FolderErrorText(const Text& folder);
  Node* Find(const Text& folder, const Text& name);
  std::vector<Node>& EnsureFolder(const Text& path);  // path without final separator

  PathStyle style_;
  std::map<Text, std::vector<Node>> folders_;  // key: folder path with its final separator
  std::atomic<int> openFiles_{0};
  std::optional<std::string> standardInput_;
  mutable std::mutex openedMutex_;
  std::vector<Text> opened_;  // guarded by openedMutex_
  std::vector<Text> listed_;  // guarded by openedMutex_
  std::map<Text, std::atomic<std::uint64_t>> bytesRead_;  // entries added under openedMutex_
  friend class MemoryFileReader;
};

}  // namespace trovask
