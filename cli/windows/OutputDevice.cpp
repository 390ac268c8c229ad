#include "cli/OutputDevice.h"

#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "cli/Output.h"

namespace trovask {

namespace {

// How many of the last bytes begin a UTF-8 sequence that goes on in the
// next write: a console is written characters, never half of one.
std::size_t IncompleteTail(const std::string& bytes) {
  const std::size_t most = std::min<std::size_t>(bytes.size(), 3);
  for (std::size_t back = 1; back <= most; ++back) {
    const auto byte = static_cast<unsigned char>(bytes[bytes.size() - back]);
    if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    return length > back ? back : 0;
  }
  return 0;
}

// UTF-8 to a console as its characters (WriteConsoleW): the console's code
// page does not matter. A byte that is not UTF-8 shows as U+FFFD.
int WriteToConsole(HANDLE console, std::string& pending, const char* data, std::size_t size) {
  pending.append(data, size);
  const std::size_t tail = IncompleteTail(pending);
  const int whole = static_cast<int>(pending.size() - tail);
  if (whole > 0) {
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, pending.data(), whole, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, pending.data(), whole, wide.data(), length);
    for (std::size_t done = 0; done < wide.size();) {
      const auto chunk = static_cast<DWORD>(std::min<std::size_t>(wide.size() - done, 8192));
      DWORD written = 0;
      if (!::WriteConsoleW(console, wide.data() + done, chunk, &written, nullptr) || written == 0) return EIO;
      done += written;
    }
  }
  pending.erase(0, static_cast<std::size_t>(whole));
  return 0;
}

}  // namespace

// A console gets characters; a pipe or a file the bytes, as on Linux.
int WriteFully(int fd, const char* data, std::size_t size) {
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  if (handle == INVALID_HANDLE_VALUE) return EBADF;
  DWORD mode = 0;
  if (::GetConsoleMode(handle, &mode)) {
    static std::string pending[3];  // per standard stream: stdout and stderr are each one Output's
    return WriteToConsole(handle, pending[fd >= 0 && fd < 3 ? fd : 0], data, size);
  }
  while (size > 0) {
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    DWORD written = 0;
    if (!::WriteFile(handle, data, chunk, &written, nullptr)) {
      const DWORD reason = ::GetLastError();
      if (reason == ERROR_OPERATION_ABORTED) return ECANCELED;  // the user's stop ended the wait
      return reason == ERROR_NO_DATA || reason == ERROR_BROKEN_PIPE ? EPIPE : EIO;
    }
    if (written == 0) return EIO;  // a device that takes nothing would loop for ever
    data += written;
    size -= written;
  }
  return 0;
}

// A write that waits for room is ended by the user's stop through
// CancelSynchronousIo (see cli/windows/Interrupt.cpp), not by a wait here.
bool WritesMayWait(int) { return false; }

std::size_t PipeCapacity(int) { return 0; }

int WriteWhenReady(int fd, std::size_t, const char* data, std::size_t size) { return WriteFully(fd, data, size); }

}  // namespace trovask
