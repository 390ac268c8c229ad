// The kernel's virtual file systems (procfs, sysfs, devtmpfs, debugfs, ...).
// Their files describe the running system: some are endless or huge, some
// block, some change what they show as they are read. A walk that starts on
// an ordinary file system does not go into them.
#pragma once

namespace trovask {

// Whether the file or folder open as fd (an O_PATH handle will do) lies on
// one of them. False where the system cannot tell.
bool OnKernelFileSystem(int fd);

// Whether the file or folder open as fd lies on procfs. False where the
// system cannot tell.
bool OnProcFileSystem(int fd);

// Whether the open folder is one of procfs's folders of links to a process's
// open descriptors or mapped files (/proc/<pid>/fd, /proc/<pid>/task/<tid>/fd,
// /proc/<pid>/map_files): their links name what the process holds open at
// that moment, the search's own files among them, not files of the tree.
bool HoldsDescriptorLinks(int folderFd);

}  // namespace trovask
