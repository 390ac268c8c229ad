/*
 * Turns a request for one folder, a tree or a single file into a top FolderNode and its
 * FolderRules, and hands both to WalkInOrder. Folders go through CarryOut with the node still
 * unlisted, so a walking thread lists it; a single file's steps are planned here.
 */
#include "engine/walk/FolderWalk.h"

#include "engine/walk/OrderedWalk.h"
#include "engine/threads/ThreadLimit.h"

namespace trovask {

namespace {

void CarryOut(RunContext& run, FolderRules& rules, const FolderPath& top) {
  auto node = std::make_shared<FolderNode>(std::make_shared<const FolderPath>(top));
  // Git must be set before ScopeAbove reads it and before the threads share the rules.
  if (run.GitIgnore) {
    rules.Git = GitPlacesOfEnvironment();
    node->Ignore = ScopeAbove(run.Files, top.Real, *rules.Git);
  }
  WalkInOrder(run, rules, std::move(node), SearchThreadCount(run.Threads));
}

}  // namespace

void ScanFolder(RunContext& run, const FolderPath& folder) {
  run.FolderUpper = false;
  FolderRules rules(Text(), UpperCasedAZ(FromUtf8(run.TypedMask)), false, run.Options.IgnoreAt,
                    static_cast<char>(run.Style.Separator), run.PatternList, folder.Real.size());
  rules.Index = run.Index;
  CarryOut(run, rules, folder);
}

// One file is searched on the caller's thread alone.
void SearchFile(RunContext& run, const FolderPath& folder, const std::string& name, FileSource source) {
  run.FolderUpper = false;
  const FolderRules rules(Text(), Text(), false, false, static_cast<char>(run.Style.Separator));
  auto node = std::make_shared<FolderNode>(std::make_shared<const FolderPath>(folder));
  node->Steps = PlanOneFile(folder, name, source);
  // Marked Listed so that no thread lists the folder and replaces the one-file plan.
  node->Listing = FolderNode::State::Listed;
  WalkInOrder(run, rules, std::move(node), 1);
}

// Depth first, a folder's files before its subfolders.
void WalkFolder(RunContext& run, const FolderPath& top, const Text& mask) {
  run.FolderUpper = true;  // the walk shows every path upper-cased where names ignore case
  // With top "/src/" the last argument is 5, so patterns see a file in "/src/lib/" as below
  // "lib/".
  FolderRules rules(mask, UpperCasedAZ(FromUtf8(run.TypedMask)), true, run.Options.IgnoreAt,
                    static_cast<char>(run.Style.Separator), run.PatternList, top.Real.size());
  rules.Index = run.Index;
  CarryOut(run, rules, top);
}

}  // namespace trovask
