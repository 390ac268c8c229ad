// Systems without the index (Windows, so far): no folder is indexed, so
// every search reads every file, and the index commands say so.
#include "engine/index/IndexFilter.h"
#include "engine/index/IndexStore.h"

namespace trovask {

namespace {
// Given as the reason by both MakeIndexFolder and IndexTree, so the two fail with the same words.
constexpr char Unavailable[] = "indexes are not available on this system";
}

IndexFile::~IndexFile() = default;

// Null stands for no filter, and the string argument is left untouched.
std::unique_ptr<IndexFilter> IndexFilter::For(std::shared_ptr<IndexFile>, const SearchTerms&, const SearchOptions&,
                                              std::string&) {
  return nullptr;
}
bool IndexFilter::Skips(int, const char*) { return false; }
IndexFolderProbe::~IndexFolderProbe() = default;
bool IndexFolderProbe::Skips(const std::string&) { return false; }

// Empty is also what IndexStore.cpp gives when it finds no cache folder.
std::string IndexFolder() { return {}; }
std::string IndexPathOf(const std::string&) { return {}; }
std::string RealFolder(const std::string&) { return {}; }
bool MakeIndexFolder(std::string& reason) {
  reason = Unavailable;
  return false;
}
std::shared_ptr<IndexFile> FindIndexFor(const std::string&, std::string&) { return nullptr; }
// The root is the folder as it was given, unresolved, because RealFolder here yields only an empty
// string. The report is left as the caller passed it.
bool IndexTree(FileSystem&, const std::string& folder, unsigned, const IndexProgress&, std::string& root,
               IndexBuildReport&, std::string& reason, const std::atomic<bool>*) {
  root = folder;
  reason = Unavailable;
  return false;
}
std::string DescribeIndexBuild(const std::string& root, const IndexBuildReport&, double) { return root; }
std::vector<IndexListing> ListIndexes() { return {}; }

}  // namespace trovask
