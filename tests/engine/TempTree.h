// A temporary folder on the real file system, removed at the end of a test.
#pragma once

#if defined(_WIN32)
#include <random>
#else
#include <unistd.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace trovask::testing {

class TempTree {
 public:
  TempTree() {
#if defined(_WIN32)
    // No mkdtemp: a random name, until one is new.
    std::random_device random;
    for (;;) {
      const auto path = std::filesystem::temp_directory_path() / ("trovask-test-" + std::to_string(random()));
      if (std::filesystem::create_directory(path)) {
        root_ = path.string();
        break;
      }
    }
#else
    std::string pattern = (std::filesystem::temp_directory_path() / "trovask-test-XXXXXX").string();
    root_ = ::mkdtemp(pattern.data());
#endif
  }
  ~TempTree() {
    std::error_code ignored;
    std::filesystem::permissions(root_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(root_, ignored);
  }
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  // Writes a file (creating its folders) and returns its path.
  std::string File(const std::string& relative, const std::string& content) const {
    const auto path = std::filesystem::path(root_) / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
    return path.string();
  }
  std::string Folder(const std::string& relative) const {
    const auto path = std::filesystem::path(root_) / relative;
    std::filesystem::create_directories(path);
    return path.string();
  }
  std::string Path(const std::string& relative = "") const {
    return relative.empty() ? root_ : (std::filesystem::path(root_) / relative).string();
  }

 private:
  std::string root_;
};

}  // namespace trovask::testing
