#include "engine/posix/NameCase.h"

#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/vfs.h>

#include <algorithm>
#include <array>

namespace trovask {

namespace {

// statfs(2) f_type values of the file systems that ignore case in names.
constexpr std::array<unsigned long, 6> CaseIgnoringTypes{
    0x4d44,      // FAT (msdos, vfat)
    0x2011BAB0,  // exFAT
    0x5346544e,  // NTFS (ntfs, ntfs3)
    0xFF534D42,  // CIFS
    0xFE534D42,  // SMB2/3
    0x517B,      // SMB
};

// The per-folder casefold attribute of ext4 and F2FS (FS_CASEFOLD_FL).
constexpr long CasefoldFlag = 0x40000000;

}  // namespace

bool FolderIgnoresCase(int fd) {
  struct statfs info {};
  if (::fstatfs(fd, &info) != 0) return false;
  const auto type = static_cast<unsigned long>(static_cast<unsigned int>(info.f_type));
  if (std::find(CaseIgnoringTypes.begin(), CaseIgnoringTypes.end(), type) != CaseIgnoringTypes.end()) return true;
  int flags = 0;  // the kernel reads and writes an int, whatever the macro says
  return ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & CasefoldFlag) != 0;
}

}  // namespace trovask
