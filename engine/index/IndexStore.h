// Where the indexes live: one file per indexed tree in the user's cache
// folder ($XDG_CACHE_HOME/trovask/, else ~/.cache/trovask/), never in the
// tree itself, named after the tree's real path.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/index/IndexBuilder.h"
#include "engine/index/IndexFormat.h"

namespace trovask {

// The folder of the index files; empty when no cache folder is known.
std::string IndexFolder();
// The index file of the tree at this real path (in IndexFolder()).
std::string IndexPathOf(const std::string& root);
// The real absolute path of a folder, without a final separator but for
// "/"; empty when it cannot be had.
std::string RealFolder(const std::string& folder);
// Makes the index folder; false with a reason when it cannot.
bool MakeIndexFolder(std::string& reason);

// The index of the nearest indexed tree that holds the folder (given by its
// real path), or nullptr. An index file that is there but cannot be read
// gives nullptr with the reason in `note`.
std::shared_ptr<IndexFile> FindIndexFor(const std::string& realFolder, std::string& note);

// Indexes the tree at `folder`, or brings its index up to date: its real
// path found, the index folder made, the old index read if it can be. False
// with a reason (the old index is then kept). `root` is the tree's real path.
// The files are read through `files`, as a search reads them.
bool IndexTree(FileSystem& files, const std::string& folder, unsigned threads, const IndexProgress& progress,
               std::string& root, IndexBuildReport& report, std::string& reason,
               const std::atomic<bool>* cancelled = nullptr);
// What a build did, in one line: files, read, unchanged, left out, sizes, time.
std::string DescribeIndexBuild(const std::string& root, const IndexBuildReport& report, double seconds);

struct IndexListing {
  std::string Path;    // the index file
  std::string Root;    // the tree, when readable
  std::string Problem; // why it cannot be read, or empty
  std::uint64_t Files = 0, Size = 0, TextBytes = 0;
  std::int64_t BuiltNs = 0;
};
// Every index file in the index folder, by tree.
std::vector<IndexListing> ListIndexes();

}  // namespace trovask
