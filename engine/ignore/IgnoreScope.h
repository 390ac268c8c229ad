// What Git ignores in one folder of a walk: the work tree the folder is in
// (its core.ignoreCase, .git/info/exclude and the global excludes file) and
// the ".gitignore" files from the work tree's top down to the folder, the
// deepest deciding first. A folder outside every work tree ignores nothing.
// The files are read through the engine's FileSystem, once per folder.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/file/FileSystem.h"
#include "engine/ignore/GitConfig.h"
#include "engine/ignore/IgnorePatterns.h"

namespace trovask {

// One work tree's rules that hold in every folder of it.
struct WorkTreeRules {
  bool FoldCase = false;
  IgnoreList Excludes;  // the global excludes file's patterns, then .git/info/exclude's
};

// The ".gitignore" files of a folder and the folders above it, the deepest first.
struct IgnoreLevel {
  std::shared_ptr<const IgnoreLevel> Outer;
  IgnoreList List;
};

struct IgnoreScope {
  std::shared_ptr<const WorkTreeRules> Tree;  // unset: outside every work tree
  std::shared_ptr<const IgnoreLevel> Levels;
  std::string Folder;  // the folder relative to the work tree's top, with a final '/' (empty at the top)
};

// The scope a folder to search inherits from the folders above it, up to the
// top of the work tree it is in (a folder holding ".git"); its own listing
// is read later, as any folder's is (ScopeOfListed). folder: with its final
// separator; relative to the current folder when it does not begin with one.
IgnoreScope ScopeAbove(FileSystem& files, const std::string& folder, const GitPlaces& places);

// A folder's scope once its listing is read: a ".git" in it starts a work
// tree of its own, and its ".gitignore" adds a level.
IgnoreScope ScopeOfListed(FileSystem& files, const IgnoreScope& inherited, const std::string& folder,
                          const std::vector<DirEntry>& listing, const GitPlaces& places);

// What a subfolder inherits.
IgnoreScope ScopeOfChild(const IgnoreScope& scope, std::string_view name);

// Whether Git ignores the entry `name` of the scope's folder.
bool IsIgnored(const IgnoreScope& scope, std::string_view name, bool isFolder);

}  // namespace trovask
