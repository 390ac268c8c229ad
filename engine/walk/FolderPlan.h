// The steps of one folder in walk order, made as soon as its listing is read
// by whichever thread lists it; the walk carries them out in order (see
// OrderedWalk). The steps hold every rule for what is scanned and what is
// entered; nothing in them depends on what a file holds or on the user.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/walk/FileJob.h"
#include "engine/match/FilePatterns.h"
#include "engine/file/FileSystem.h"
#include "engine/ignore/IgnoreScope.h"
#include "engine/index/IndexFilter.h"
#include "engine/walk/FolderPath.h"

namespace trovask {

enum class StepKind : std::uint8_t {
  EnterFolder,  // the walk shows a folder
  StartScan,    // a folder's scan begins (PumpEvents; without subfolders, the folder is shown)
  NoFileFound,  // the scan's mask matches nothing
  File,         // a file to read and list
  EndScan,      // the scan's end: a failed listing skips to here
  AfterScan,    // the walk after a folder's scan: a failed listing ends it
  WalkEntry,    // entries of a folder's listing: for each, PumpEvents, then Stop or a failed listing end the walk
  Subfolder,    // the walk enters a folder here: its own steps come next
};

struct FolderNode;

// The folders of one listing that the walk does not enter, by why; kept on
// the folder's EnterFolder step and counted when the walk carries it out.
struct FoldersPassedOver {
  std::uint32_t Dot = 0;
  std::uint32_t Excluded = 0;
  std::uint32_t Links = 0;
  std::uint32_t Unlistable = 0;  // the folder itself could not be listed
};

struct PlanStep {
  StepKind Kind = StepKind::EndScan;
  std::shared_ptr<const FolderPath> Folder;  // every step but WalkEntry, Subfolder and File (its job's)
  std::shared_ptr<FolderNode> Child;          // Subfolder: the folder entered
  std::size_t Entries = 1;                    // WalkEntry: how many entries in a row
  std::shared_ptr<FileJob> Job;               // File: the file and its search
  FoldersPassedOver PassedOver;               // EnterFolder: of the folder's listing
  std::uint32_t GitIgnored = 0;               // a folder's first step: the files and folders of its listing that Git ignores
};

// A folder of the walk, listed by any thread, and its steps once it is.
struct FolderNode {
  explicit FolderNode(std::shared_ptr<const FolderPath> paths) : Paths(std::move(paths)) {}
  const std::shared_ptr<const FolderPath> Paths;
  // What Git ignores here, as the folders above decide it; set before the node is shared.
  IgnoreScope Ignore;
  // Guarded by the walk's lock.
  enum class State : std::uint8_t { Unlisted, Listing, Listed } Listing = State::Unlisted;
  std::vector<PlanStep> Steps;
};

// What decides the steps of every folder of one walk or scan.
struct FolderRules {
  // walkMask: the walk's test whether a folder has files to scan; fileMask:
  // the scan's mask, upper-cased; walk false: one folder's scan alone.
  // patternList: fileMask is a list of patterns even without ";" (the
  // console's -g); topLength: the bytes of the searched folder's path, which
  // a path pattern's paths begin after.
  FolderRules(Text walkMask, Text fileMask, bool walk, bool ignoreAt, char separator, bool patternList = false,
              std::size_t topLength = 0);

  const Text WalkMask;
  const Text FileMask;
  const bool Walk;
  const bool IgnoreAt;
  const char Separator;
  const std::size_t TopLength;
  // A File Name Only text of several patterns; unset for a single mask.
  std::optional<FilePatterns> Patterns;
  // Where Git's files are: set when what Git ignores is left out.
  std::optional<GitPlaces> Git;
  // The index, if any: a file that it shows cannot hold a matching line gets
  // no step, as it would list nothing (see IndexFilter).
  IndexFilter* Index = nullptr;
};

// The folder's steps: with the walk, its showing, its scan when it has a
// file to scan, and one step per entry of its listing, each folder to enter
// followed by a Subfolder step; without the walk, its scan alone.
// ignore: what the folders above decide of what Git ignores here.
std::vector<PlanStep> PlanFolder(FileSystem& files, const FolderRules& rules,
                                 const std::shared_ptr<const FolderPath>& folder, const IgnoreScope& ignore = {});

// The scan of one named file in `folder`, from where the source says.
std::vector<PlanStep> PlanOneFile(const FolderPath& folder, std::string name, FileSource source);

}  // namespace trovask
