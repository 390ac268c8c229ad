/*
 * Builds the ignore rules of a folder step by step and answers for one name at a time. ScopeAbove
 * climbs to the nearest folder with a ".git", loads that work tree's settings and excludes, and
 * comes down again, adding each folder's ".gitignore"; ScopeOfListed adds the folder's own once
 * its listing is there, and ScopeOfChild hands the result on to a subfolder. The levels form a
 * chain of shared, constant nodes from the deepest outwards, so sibling folders share what they
 * inherit. IsIgnored walks that chain and takes the first decision, with the work tree's excludes
 * last.
 */
#include "engine/ignore/IgnoreScope.h"

#include <unistd.h>

#include <climits>

namespace trovask {

namespace {

constexpr char GitIgnoreName[] = ".gitignore";

// The whole file, or nothing when it cannot be opened or read.
std::optional<std::string> ReadWhole(FileSystem& files, const std::string& path) {
  int error = 0;
  std::unique_ptr<FileReader> reader = files.OpenFile(path, error);
  if (!reader) return std::nullopt;
  std::string content;
  unsigned char block[16384];
  while (const std::size_t got = reader->Read(block, sizeof block)) content.append(reinterpret_cast<char*>(block), got);
  // The loop ends on a 0 from Read, which does not tell the end from an error; a file read in part
  // is dropped, as half its lines could decide differently from all of them.
  const bool failed = reader->ReadFailed();
  reader->Close();
  if (failed) return std::nullopt;
  return content;
}

bool IsAbsolute(const std::string& folder, PathStyle style) {
  if (style.ColonStartsMask) return folder.size() >= 2 && folder[1] == ':';
  return !folder.empty() && folder[0] == static_cast<char>(style.Separator);
}

// The folder's path from the root, "." and ".." taken out by their names;
// its parts, the root's "" first.
std::vector<std::string> PartsFromRoot(const std::string& folder, PathStyle style) {
  std::string path = folder;
  if (!IsAbsolute(folder, style)) {
    char here[PATH_MAX];
    // Without a current folder there are no parts, and ScopeAbove then reports no work tree.
    if (!::getcwd(here, sizeof here)) return {};
    path = std::string(here) + static_cast<char>(style.Separator) + folder;
  }
  std::vector<std::string> parts;
  std::size_t start = 0;
  // "<=" takes in the empty part after a final separator, which is dropped below: "/a/../b/" ends
  // as {"", "b"}.
  while (start <= path.size()) {
    std::size_t end = path.find(static_cast<char>(style.Separator), start);
    if (end == std::string::npos) end = path.size();
    std::string part = path.substr(start, end - start);
    if (parts.empty()) {
      parts.push_back(part);  // the root: "" or a drive "C:"
    } else if (part == "..") {
      // ".." at the root stays at the root: parts[0] is never taken out.
      if (parts.size() > 1) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  return parts;
}

// Every part is followed by a separator, so {"", "w", "a"} with count 2 gives "/w/", to which
// callers append a name directly.
std::string Joined(const std::vector<std::string>& parts, std::size_t count, char separator) {
  std::string path;
  for (std::size_t i = 0; i < count; ++i) path += parts[i] + separator;
  return path;
}

// A file's first line without the blanks and CR around it.
std::string FirstLine(const std::string& text) {
  std::string_view line = std::string_view(text).substr(0, text.find('\n'));
  while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
  return std::string(line);
}

// A folder's path with "." and ".." taken out by their names.
std::string Normalized(const std::string& folder, PathStyle style) {
  const std::vector<std::string> parts = PartsFromRoot(folder, style);
  return Joined(parts, parts.size(), static_cast<char>(style.Separator));
}

// Where the repository of a work tree keeps its files: "<top>.git/" or, for
// a ".git" file ("gitdir: <path>", a linked work tree or a submodule), the
// folder it names; then the common folder that linked work trees share.
std::string CommonGitFolder(FileSystem& files, const std::string& top, char separator) {
  std::string gitFolder = top + ".git" + separator;
  if (files.FolderError(gitFolder) != 0) {
    const auto link = ReadWhole(files, top + ".git");
    // rfind from position 0 tests the start of the text only. An empty result makes OpenWorkTree
    // skip the repository's own files.
    if (!link || link->rfind("gitdir:", 0) != 0) return {};
    const std::string named = FirstLine(link->substr(7));
    if (named.empty()) return {};
    gitFolder = (named[0] == '/' ? named : top + named) + separator;
  }
  if (const auto common = ReadWhole(files, gitFolder + "commondir")) {
    const std::string named = FirstLine(*common);
    // A relative name counts from gitFolder: "../.." in "/r/.git/worktrees/w/" gives
    // "/r/.git/worktrees/w/../../", which Normalized turns into "/r/.git/".
    if (!named.empty()) gitFolder = (named[0] == '/' ? named : gitFolder + named) + separator;
  }
  return Normalized(gitFolder, files.Style());
}

void ReadConfigFile(FileSystem& files, const std::string& path, GitSettings& settings) {
  if (path.empty()) return;
  if (const auto content = ReadWhole(files, path)) ReadGitConfig(*content, settings);
}

std::vector<IgnorePattern> PatternsOf(FileSystem& files, const std::string& path) {
  if (path.empty()) return {};
  const auto content = ReadWhole(files, path);
  return content ? ParseIgnoreFile(*content) : std::vector<IgnorePattern>();
}

std::shared_ptr<const WorkTreeRules> OpenWorkTree(FileSystem& files, const std::string& top, const GitPlaces& places) {
  const char separator = static_cast<char>(files.Style().Separator);
  const std::string gitFolder = CommonGitFolder(files, top, separator);
  // One settings object passes through all the files in Git's order: system, user, repository.
  GitSettings settings;
  if (places.SystemConfig) ReadConfigFile(files, "/etc/gitconfig", settings);
  // GlobalConfig, when set, replaces both of the user's files rather than adding to them.
  if (!places.GlobalConfig.empty()) {
    ReadConfigFile(files, places.GlobalConfig, settings);
  } else {
    if (!places.XdgConfigHome.empty()) ReadConfigFile(files, places.XdgConfigHome + "/git/config", settings);
    if (!places.Home.empty()) ReadConfigFile(files, places.Home + "/.gitconfig", settings);
  }
  if (!gitFolder.empty()) ReadConfigFile(files, gitFolder + "config", settings);
  auto rules = std::make_shared<WorkTreeRules>();
  rules->FoldCase = settings.IgnoreCase;
  // core.excludesFile, by default $XDG_CONFIG_HOME/git/ignore; then the
  // repository's own, whose patterns decide first.
  const std::string global = settings.ExcludesFile ? ExpandHome(*settings.ExcludesFile, places)
                             : places.XdgConfigHome.empty() ? std::string()
                                                            : places.XdgConfigHome + "/git/ignore";
  rules->Excludes.Append(PatternsOf(files, global));
  if (!gitFolder.empty()) rules->Excludes.Append(PatternsOf(files, gitFolder + "info" + separator + "exclude"));
  return rules;
}

// scope.Folder must already name the same folder as `folder`, since it becomes the base of the
// anchored patterns. The new level goes in front of the chain and leaves the outer ones as they
// are, for other scopes may hold them.
IgnoreScope WithGitIgnore(FileSystem& files, IgnoreScope scope, const std::string& folder) {
  std::vector<IgnorePattern> patterns = PatternsOf(files, folder + GitIgnoreName);
  if (patterns.empty()) return scope;
  auto level = std::make_shared<IgnoreLevel>();
  level->Outer = std::move(scope.Levels);
  level->List = IgnoreList(scope.Folder, std::move(patterns));
  scope.Levels = std::move(level);
  return scope;
}

// Starts with no levels and an empty Folder, so no ".gitignore" of an enclosing work tree reaches
// into this one.
IgnoreScope TopOfWorkTree(FileSystem& files, const std::string& top, const GitPlaces& places) {
  IgnoreScope scope;
  scope.Tree = OpenWorkTree(files, top, places);
  return scope;
}

// A ".git" file counts as well as a folder; its content is not looked at here.
bool HoldsGit(FileSystem& files, const std::string& folder, char separator) {
  if (files.FolderError(folder + ".git" + separator) == 0) return true;
  int error = 0;
  return files.OpenFile(folder + ".git", error) != nullptr;
}

}  // namespace

IgnoreScope ScopeAbove(FileSystem& files, const std::string& folder, const GitPlaces& places) {
  const PathStyle style = files.Style();
  const char separator = static_cast<char>(style.Separator);
  const std::vector<std::string> parts = PartsFromRoot(folder, style);
  // The nearest folder above that holds ".git" (parts[0] is the root).
  std::size_t top = parts.size();
  while (top > 1 && !HoldsGit(files, Joined(parts, top - 1, separator), separator)) --top;
  if (top <= 1) return {};
  --top;
  IgnoreScope scope = TopOfWorkTree(files, Joined(parts, top, separator), places);
  // For "/w/a/b/" with "/w/.git", top is 2: "/w/" gives its level and the scope moves to "a/",
  // then "/w/a/" gives its own and the scope moves to "a/b/". The ".gitignore" of "/w/a/b/" is
  // left to ScopeOfListed.
  for (std::size_t depth = top; depth < parts.size(); ++depth) {
    scope = WithGitIgnore(files, std::move(scope), Joined(parts, depth, separator));
    scope = ScopeOfChild(scope, parts[depth]);
  }
  return scope;
}

IgnoreScope ScopeOfListed(FileSystem& files, const IgnoreScope& inherited, const std::string& folder,
                          const std::vector<DirEntry>& listing, const GitPlaces& places) {
  const DirEntry* gitIgnore = nullptr;
  bool holdsGit = false;
  for (const DirEntry& entry : listing) {
    if (entry.Name == ".git") holdsGit = true;
    // A link is not followed, as Git follows none inside a work tree.
    if (entry.Name == GitIgnoreName && !entry.IsDirectory && !entry.IsLink) gitIgnore = &entry;
  }
  IgnoreScope scope = holdsGit ? TopOfWorkTree(files, folder, places) : inherited;
  // Outside every work tree a ".gitignore" has no effect.
  if (!scope.Tree || !gitIgnore) return scope;
  return WithGitIgnore(files, std::move(scope), folder);
}

// Folder is joined with '/' whatever separator the file system uses, because patterns are written
// with '/'.
IgnoreScope ScopeOfChild(const IgnoreScope& scope, std::string_view name) {
  IgnoreScope child{scope.Tree, scope.Levels, scope.Folder};
  if (child.Tree) {
    child.Folder += name;
    child.Folder += '/';
  }
  return child;
}

// Tests the entry alone, not whether a folder above it is ignored. The buffer is kept per thread
// so that its memory is reused from name to name. Each level's base must be a prefix of
// scope.Folder, since Decide cuts the base's length off the path.
bool IsIgnored(const IgnoreScope& scope, std::string_view name, bool isFolder) {
  if (!scope.Tree) return false;
  thread_local std::string path;
  path.assign(scope.Folder).append(name);
  const bool fold = scope.Tree->FoldCase;
  // The deepest level with a match ends the search: "!keep.o" in "src/.gitignore" lets
  // "src/keep.o" in although the top's "*.o" would ignore it.
  for (const IgnoreLevel* level = scope.Levels.get(); level; level = level->Outer.get())
    if (const auto decided = level->List.Decide(path, name, isFolder, fold)) return *decided;
  return scope.Tree->Excludes.Decide(path, name, isFolder, fold).value_or(false);
}

}  // namespace trovask
