// FIFOs, sockets, devices and the kernel's file systems: nothing in a
// searched tree can block the search or make it read forever.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ChildProcess.h"
#include "RealSearch.h"
#include "TempTree.h"
#include "engine/posix/PosixFileSystem.h"

namespace trovask::testing {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

bool MakeSocket(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The path must leave a byte for the closing zero, because strcpy checks no length: where
  // sun_path holds 108 bytes, as on Linux, 107 characters pass and 108 are refused.
  if (fd < 0 || path.size() >= sizeof address.sun_path) return false;
  std::strcpy(address.sun_path, path.c_str());
  const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);  // the socket file stays
  return bound;
}

// Asks PosixFileSystem directly, so that a test sees the marks on each entry, which the record of
// a search does not hold.
std::vector<DirEntry> List(const std::string& pattern) {
  PosixFileSystem files;
  std::vector<DirEntry> out;
  auto search = files.FindEntries(pattern);
  while (auto e = search->Next()) out.push_back(*e);
  return out;
}

// The result points into the given list, so it holds only while that list lives unchanged; callers
// keep the list in a variable. Null means that no entry has the name.
const DirEntry* Named(const std::vector<DirEntry>& entries, const std::string& name) {
  for (const auto& e : entries) {
    if (e.Name == name) return &e;
  }
  return nullptr;
}

// The file system type of a mount point as the mount table names it.
std::string MountedType(const std::string& mountPoint) {
  std::ifstream table("/proc/self/mountinfo");
  std::string line, type;
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string id, parent, numbers, root, point;
    fields >> id >> parent >> numbers >> root >> point;
    // The number of fields before the dash varies, so the type is found behind " - " and not by
    // counting. "25 30 0:23 / /sys rw shared:7 - sysfs sysfs rw" gives the point /sys and the type
    // sysfs; a point that is not in the table leaves the type empty.
    const std::size_t dash = line.find(" - ");
    if (point == mountPoint && dash != std::string::npos)
      type = line.substr(dash + 3, line.find(' ', dash + 3) - dash - 3);
  }
  return type;  // the last mount on a point is the one seen
}

TEST(SpecialFiles, FifosSocketsAndLinksToDevicesInATreeAreNeverRead) {
  TempTree tree;
  tree.File("a.txt", "hit\n");
  tree.File("sub/b.txt", "hit\n");
  ASSERT_EQ(::mkfifo(tree.Path("fifo.txt").c_str(), 0666), 0);
  ASSERT_EQ(::mkfifo(tree.Path("sub/fifo.txt").c_str(), 0666), 0);
  ASSERT_TRUE(MakeSocket(tree.Path("socket.txt")));
  // /dev/zero becomes zero.txt, and so on: the mask fits each link, so its name cannot be why it
  // stays out of the search.
  for (const char* device : {"/dev/zero", "/dev/tty", "/dev/null", "/dev/urandom"})
    fs::create_symlink(device, tree.Path(fs::path(device).filename().string() + ".txt"));
  fs::create_symlink(tree.Path("fifo.txt"), tree.Path("sub/to-fifo.txt"));

  // A child, so that a search that blocked would be killed, not hang the test.
  const ChildResult child = RunInChild([&] {
    SearchOptions options;
    options.SearchSubs = true;
    return SearchFiles(tree.Path(), "*.txt", "hit", options).Transcript();
  }, 60);
  ASSERT_TRUE(child.Finished) << "the search blocked or crashed";
  const std::string root = Shown(tree.Path());
  // The whole transcript is compared, so a heading or an ask box for one of the special files
  // would fail the test. A heading brings its own line feed and Transcript adds another, hence the
  // empty line after "a.txt:".
  EXPECT_EQ(child.Output, "status " + root + "/\npump\nline " + root + "/a.txt:\n\nline hit\nline \n" +
                              // the walk's own listing: ".", "..", a.txt, sub
                              "pump\npump\npump\npump\nstatus " + root + "/sub/\npump\nline " + root +
                              "/sub/b.txt:\n\nline hit\nline \npump\npump\npump\n"
                              "line 2 Matching Lines in 2 Files\nline " + std::string(52, '_') + "\n\n");
}

TEST(SpecialFiles, OpeningASpecialFileNeitherBlocksNorReadsIt) {
  TempTree tree;
  ASSERT_EQ(::mkfifo(tree.Path("fifo").c_str(), 0666), 0);  // no writer: a blocking open would wait
  const ChildResult child = RunInChild([&] {
    PosixFileSystem files;
    std::string opened;
    for (const std::string& path : {tree.Path("fifo"), std::string("/dev/zero"), std::string("/dev/tty")})
      if (files.OpenRead(path)) opened += path + " ";
    return opened;
  }, 30);
  // Checked first, because a child that was killed may have handed back nothing, and the empty
  // text expected below would then prove nothing.
  ASSERT_TRUE(child.Finished);
  EXPECT_EQ(child.Output, "");
}

TEST(SpecialFiles, KernelFileSystemsAreMarkedWhereTheyAreMountedAndNotReachedByLinks) {
  // The mask *.* has to give names without a dot as well, such as proc.
  const auto root = List("/*.*");
  ASSERT_NE(Named(root, "proc"), nullptr);
  EXPECT_TRUE(Named(root, "proc")->KernelMount);
  if (Named(root, "sys")) {
    EXPECT_TRUE(Named(root, "sys")->KernelMount);
  }
  if (const DirEntry* dev = Named(root, "dev")) {
    // The expected mark depends on the machine: set where the mount table has devtmpfs on /dev,
    // not set where it has a plain tmpfs, as in many containers, or no mount there at all.
    EXPECT_EQ(dev->KernelMount, MountedType("/dev") == "devtmpfs") << "devtmpfs says tmpfs to statfs";
  }
  if (const DirEntry* tmp = Named(root, "tmp")) {
    EXPECT_FALSE(tmp->KernelMount);
  }

  TempTree tree;
  tree.File("plain.txt", "x");
  fs::create_symlink("/proc/self/status", tree.Path("status.txt"));
  fs::create_symlink("/proc/version", tree.Path("version.txt"));
  fs::create_symlink("/proc", tree.Path("proc-link"));
  const auto listed = List(tree.Path() + "/*.*");
  EXPECT_EQ(Named(listed, "status.txt"), nullptr) << "a link into procfs leads to no file";
  EXPECT_EQ(Named(listed, "version.txt"), nullptr);
  // The link to the folder /proc stays in the list, marked as a link, while the two links to files
  // inside procfs are left out.
  ASSERT_NE(Named(listed, "proc-link"), nullptr);
  EXPECT_TRUE(Named(listed, "proc-link")->IsLink);
  EXPECT_FALSE(Named(listed, "plain.txt")->KernelMount);
}

TEST(SpecialFiles, ASearchThatStartsInsideProcfsReadsWhatItCan) {
  SearchOptions options;
  const RealRun status = SearchFiles("/proc/self", "status", "Name:", options);
  EXPECT_EQ(status.MatchingFiles, 1);
  EXPECT_EQ(status.Lines.front(), "/proc/self/status:\n");
  // Reading a process's memory from its start fails: a real read error, listed
  // with the path in the case given, as without subfolders.
  const RealRun memory = SearchFiles("/proc/self", "mem", "x", options);
  EXPECT_EQ(memory.Only("ask"),
            Lines{"ask ERROR: Error reading from file /proc/self/mem\n -> OK"});
  // Comparing with a list of one also proves that the call came just once.
  EXPECT_EQ(memory.Only("progress"), Lines{"progress None"});
}

TEST(SpecialFiles, WalksOfDevAndSysKernelEndByThemselves) {
  SearchOptions options;
  options.SearchSubs = true;
  for (const std::string start : {"/dev", "/sys/kernel"}) {
    if (!fs::is_directory(start)) continue;
    const ChildResult child = RunInChild([&] {
      const RealRun run = SearchFiles(start, "*", "trovask-finds-nothing-here", options);
      std::string folders;
      // Drops the seven characters of "status ", so that each line is a folder's path alone.
      for (const auto& s : run.Only("status")) folders += s.substr(7) + "\n";
      return folders;
    }, 120);
    ASSERT_TRUE(child.Finished) << start << ": the walk did not end by itself";
    // The start folder has to come first, which also tells a walk that ran from a child that
    // handed back nothing.
    EXPECT_EQ(child.Output.rfind(Shown(start) + "/\n", 0), 0u) << child.Output;
    struct statfs pts {};
    // Tested only where devpts is mounted. Folders are shown with a closing slash, so "/dev/pts/"
    // would be in the output had the walk entered it.
    if (start == "/dev" && ::statfs("/dev/pts", &pts) == 0 && pts.f_type == 0x1cd1 /* devpts */) {
      EXPECT_EQ(child.Output.find("/dev/pts/"), std::string::npos) << "devpts is not entered";
    }
  }
}

}  // namespace
}  // namespace trovask::testing
