// Writes a deterministic folder tree of text files for the speed comparison:
// source-code-like, prose-like, log-like and data-like files with LF line
// ends, no CR, no zero byte, no 0x1A and no line over 100000 bytes, with the
// benchmark's search strings planted at known rates. The same seed and sizes
// give the same bytes on every machine (own PRNG, integer arithmetic only).
//
// With --small-files it writes many tiny files instead (200000 unless --files
// says otherwise), each of 1 to 2 KiB of code-like and log-like lines: the
// prose and data files can hold a paragraph or a record of several KiB on
// one line, so they are left out. The strings are planted at the same rates.
//
// It counts, line by line, what each benchmark case must find and writes
// those counts to OUT.manifest.json (next to the tree, not inside it, so no
// tool searches it). The manifest is written last: its presence means the
// tree is complete.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "bench/CorpusText.h"

namespace {

namespace fs = std::filesystem;
using trovask::bench::CaseCounter;
using trovask::bench::LineWriter;
using trovask::bench::Rng;

constexpr int GeneratorVersion = 1;
constexpr int FilesPerFolder = 80;
constexpr int SubfoldersPerTop = 20;

struct Options {
  fs::path Out;
  std::uint64_t Mib = 1024;
  int Files = 20000;
  std::uint64_t Seed = 1;
  bool SmallFiles = false;
};

constexpr int SmallFilesDefault = 200000;
constexpr std::uint64_t SmallFileLeast = 1024;  // bytes; a file ends with the line that reaches its size
constexpr std::uint32_t SmallFileSpread = 768;   // so that the last line still ends below 2 KiB

[[noreturn]] void Usage() {
  std::fprintf(stderr,
               "usage: trovask-corpus-gen [--mib N] [--files N] [--seed N] [--small-files] OUTDIR\n"
               "Writes about N MiB of text in N files under OUTDIR (which must not exist)\n"
               "and the expected match counts to OUTDIR.manifest.json.\n"
               "--small-files: files of 1 to 2 KiB each (--mib is not used), %d unless\n"
               "--files says otherwise.\n",
               SmallFilesDefault);
  std::exit(2);
}

Options ParseArgs(int argc, char** argv) {
  Options options;
  bool filesGiven = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    auto value = [&]() -> std::uint64_t {
      if (i + 1 >= argc) Usage();
      return std::strtoull(argv[++i], nullptr, 10);
    };
    if (arg == "--mib") options.Mib = value();
    else if (arg == "--files") options.Files = static_cast<int>(value()), filesGiven = true;
    else if (arg == "--small-files") options.SmallFiles = true;
    else if (arg == "--seed") options.Seed = value();
    else if (!arg.empty() && arg[0] == '-') Usage();
    else options.Out = arg;
  }
  if (options.SmallFiles && !filesGiven) options.Files = SmallFilesDefault;
  if (options.Out.empty() || options.Mib == 0 || options.Files <= 0) Usage();
  return options;
}

// Folder of file number i: a few files at the top level of each of the
// "dNN" folders, the rest spread over their "sNN" subfolders.
fs::path FolderOf(int fileIndex, int files) {
  const int leaves = std::max(1, files / FilesPerFolder);
  const int tops = std::max(1, (leaves + SubfoldersPerTop - 1) / SubfoldersPerTop);
  const int folders = tops * (SubfoldersPerTop + 1);
  const int folder = fileIndex % folders;
  char top[16];
  std::snprintf(top, sizeof top, "d%02d", folder / (SubfoldersPerTop + 1));
  const int sub = folder % (SubfoldersPerTop + 1);
  if (sub == SubfoldersPerTop) return top;
  char subName[16];
  std::snprintf(subName, sizeof subName, "s%02d", sub);
  return fs::path(top) / subName;
}

// Raw file weights in three size classes (small, medium, large), scaled so
// that they add up to the wanted total.
std::vector<std::uint64_t> FileSizes(const Options& options, Rng& rng) {
  std::vector<std::uint64_t> sizes(options.Files);
  if (options.SmallFiles) {
    for (auto& size : sizes) size = SmallFileLeast + rng.Below(SmallFileSpread);
    return sizes;
  }
  std::uint64_t sum = 0;
  for (auto& size : sizes) {
    const std::uint32_t sizeClass = rng.Below(100);
    if (sizeClass < 60) size = 1024 + rng.Below(31 * 1024);
    else if (sizeClass < 90) size = 32 * 1024 + rng.Below(128 * 1024);
    else size = 160 * 1024 + rng.Below(640 * 1024);
    sum += size;
  }
  const std::uint64_t total = options.Mib * 1024 * 1024;
  for (auto& size : sizes) size = size * total / sum;
  return sizes;
}

// Code-like lines in seven small files of ten, log-like in the others.
trovask::bench::FileKind SmallFileKind(Rng& rng) {
  return rng.Below(10) < 7 ? trovask::bench::FileKind::Code : trovask::bench::FileKind::Log;
}

bool WriteFile(const fs::path& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

bool WriteManifest(const Options& options, const CaseCounter& counter,
                   const LineWriter::Totals& totals) {
  fs::path manifest = options.Out;
  manifest += ".manifest.json";
  fs::path temporary = manifest;
  temporary += ".tmp";
  std::string json = "{\n";
  json += "  \"generator_version\": " + std::to_string(GeneratorVersion) + ",\n";
  json += "  \"seed\": " + std::to_string(options.Seed) + ",\n";
  json += "  \"mib\": " + std::to_string(options.SmallFiles ? 0 : options.Mib) + ",\n";  // 0: not used
  json += "  \"files\": " + std::to_string(options.Files) + ",\n";
  json += std::string("  \"small_files\": ") + (options.SmallFiles ? "true" : "false") + ",\n";
  json += "  \"bytes\": " + std::to_string(totals.Bytes) + ",\n";
  json += "  \"lines\": " + std::to_string(totals.Lines) + ",\n";
  json += "  \"longest_line\": " + std::to_string(totals.LongestLine) + ",\n";
  json += "  \"cases\": " + counter.Json() + "\n}\n";
  if (!WriteFile(temporary, json)) return false;
  std::error_code error;
  fs::rename(temporary, manifest, error);
  return !error;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = ParseArgs(argc, argv);
  std::error_code error;
  if (fs::exists(options.Out, error)) {
    std::fprintf(stderr, "trovask-corpus-gen: %s exists; remove it first\n", options.Out.c_str());
    return 2;
  }
  Rng sizeRng(options.Seed);
  const std::vector<std::uint64_t> sizes = FileSizes(options, sizeRng);
  CaseCounter counter;
  LineWriter writer(counter);
  std::string bytes;
  for (int i = 0; i < options.Files; ++i) {
    const fs::path folder = options.Out / FolderOf(i, options.Files);
    fs::create_directories(folder, error);
    if (error) {
      std::fprintf(stderr, "trovask-corpus-gen: cannot create %s\n", folder.c_str());
      return 1;
    }
    Rng rng(options.Seed * 0x9E3779B97F4A7C15ull + static_cast<std::uint64_t>(i) + 1);
    const auto kind = options.SmallFiles ? SmallFileKind(rng) : writer.PickKind(rng);
    bytes.clear();
    writer.WriteFileText(kind, sizes[i], rng, bytes);
    const fs::path path = folder / writer.FileName(kind, i, rng);
    if (!WriteFile(path, bytes)) {
      std::fprintf(stderr, "trovask-corpus-gen: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  if (!WriteManifest(options, counter, writer.Total())) {
    std::fprintf(stderr, "trovask-corpus-gen: cannot write the manifest\n");
    return 1;
  }
  const auto totals = writer.Total();
  std::printf("%d files, %llu bytes, %llu lines, longest line %llu bytes\n", options.Files,
              static_cast<unsigned long long>(totals.Bytes),
              static_cast<unsigned long long>(totals.Lines),
              static_cast<unsigned long long>(totals.LongestLine));
  return 0;
}
