// Whether a folder's file system finds names whatever their case. Linux
// keeps case on its own file systems, but FAT, exFAT, NTFS and SMB shares
// (as the kernel mounts them) and an ext4 or F2FS folder with the casefold
// attribute find "A.TXT" for "a.txt": the listing shows paths there as such
// systems always showed them, upper-cased.
#pragma once

namespace trovask {

// fd: an open folder. False when it cannot be told.
bool FolderIgnoresCase(int fd);

}  // namespace trovask
