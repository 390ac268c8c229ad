#include "engine/posix/KernelMounts.h"

#ifdef __linux__
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#endif

namespace trovask {

#ifdef __linux__

namespace {

constexpr std::uint32_t MqueueMagic = 0x19800202;     // not in <linux/magic.h>
constexpr std::uint32_t FuseControlMagic = 0x65735543;
constexpr std::uint32_t ConfigFsMagic = 0x62656570;

bool IsKernelMagic(std::uint32_t type) {
  switch (type) {
    case PROC_SUPER_MAGIC: case SYSFS_MAGIC: case DEBUGFS_MAGIC: case TRACEFS_MAGIC:
    case SECURITYFS_MAGIC: case DEVPTS_SUPER_MAGIC: case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC: case BPF_FS_MAGIC: case PSTOREFS_MAGIC: case BINFMTFS_MAGIC:
    case EFIVARFS_MAGIC: case SELINUX_MAGIC: case SMACK_MAGIC: case NSFS_MAGIC:
    case RDTGROUP_SUPER_MAGIC: case MqueueMagic: case FuseControlMagic: case ConfigFsMagic:
      return true;
    default:
      return false;
  }
}

// devtmpfs tells statfs that it is tmpfs; only the mount table names it.
// A line: "id parent major:minor root mountpoint options [tags] - type source ...".
bool IsDevtmpfs(dev_t device) {
  std::ifstream table("/proc/self/mountinfo");
  const std::string wanted = std::to_string(major(device)) + ":" + std::to_string(minor(device));
  std::string line;
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string id, parent, numbers;
    fields >> id >> parent >> numbers;
    if (numbers != wanted) continue;
    const std::size_t dash = line.find(" - ");
    if (dash != std::string::npos && line.compare(dash + 3, 9, "devtmpfs ") == 0) return true;
  }
  return false;
}

}  // namespace

bool OnKernelFileSystem(int fd) {
  struct statfs system {};
  if (::fstatfs(fd, &system) != 0) return false;
  const auto type = static_cast<std::uint32_t>(system.f_type);
  if (IsKernelMagic(type)) return true;
  struct stat info {};
  return type == TMPFS_MAGIC && ::fstat(fd, &info) == 0 && IsDevtmpfs(info.st_dev);
}

// The folder's name is taken from the kernel's own record of the handle, so
// that a path such as "." or "fd/../fd" tells it too.
bool OnProcFileSystem(int fd) {
  struct statfs system {};
  return ::fstatfs(fd, &system) == 0 && system.f_type == PROC_SUPER_MAGIC;
}

bool HoldsDescriptorLinks(int folderFd) {
  if (!OnProcFileSystem(folderFd)) return false;
  char target[4096];
  // The calling thread's descriptors: a searching thread may have a table of its own.
  std::string link = "/proc/thread-self/fd/" + std::to_string(folderFd);
  ssize_t size = ::readlink(link.c_str(), target, sizeof target);
  if (size <= 0 && errno == ENOENT && ::access("/proc/thread-self", F_OK) != 0) {  // before Linux 3.17
    link = "/proc/self/fd/" + std::to_string(folderFd);
    size = ::readlink(link.c_str(), target, sizeof target);
  }
  if (size <= 0) return true;  // no name to tell by: on procfs, the careful answer
  const std::string path(target, static_cast<std::size_t>(size));
  const std::string name = path.substr(path.rfind('/') + 1);
  return name == "fd" || name == "map_files";
}

#else

bool OnKernelFileSystem(int) { return false; }
bool OnProcFileSystem(int) { return false; }
bool HoldsDescriptorLinks(int) { return false; }

#endif

}  // namespace trovask
