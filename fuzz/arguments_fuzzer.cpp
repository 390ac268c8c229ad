// The console's argument parser on any command line: the bytes split at zero
// bytes into arguments. It never fails but with a one-line usage error, and
// what it accepts keeps the search text within its limit.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/Arguments.h"
#include "engine/api/SearchRequest.h"

using namespace trovask;

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "arguments: %s\n", what);
  std::abort();
}

std::vector<std::string> Split(const std::string& bytes) {
  std::vector<std::string> args;
  std::size_t start = 0;
  for (;;) {
    const std::size_t zero = bytes.find('\0', start);
    args.push_back(bytes.substr(start, zero == std::string::npos ? std::string::npos : zero - start));
    if (zero == std::string::npos) return args;
    start = zero + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> args = Split(std::string(reinterpret_cast<const char*>(data), size));
  const ConsoleArguments parsed = ParseArguments(args);
  if (!parsed.Error.empty()) {
    if (parsed.Error.find('\n') != std::string::npos) Fail("a usage error of more than one line");
    return 0;
  }
  if (parsed.Help || parsed.Version) return 0;
  const auto limit = static_cast<std::size_t>(SearchTextLimit);
  if (parsed.Request.SearchText.size() > limit) Fail("search text beyond its limit accepted");
  const ConsoleArguments again = ParseArguments(args);
  if (again.Request.SearchText != parsed.Request.SearchText || again.Request.PathText != parsed.Request.PathText ||
      again.Request.FileText != parsed.Request.FileText || again.Threads != parsed.Threads)
    Fail("the same command line parsed two ways");
  return 0;
}
