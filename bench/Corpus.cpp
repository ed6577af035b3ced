/*
 * Builds the fixed million-file benchmark corpus and hands out its paths and a per-process text
 * list of it. Paths come from pure arithmetic on a folder and a text number, so CorpusPath needs
 * no disk access. CorpusFolder is the gate that makes the corpus on first use, and AddCorpus and
 * CorpusList reach the disk only through it. TScratchFile writes a per-process file on
 * construction and deletes it on destruction.
 */
#include "Corpus.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <system_error>

namespace bench {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kCorpusRoot = "/tmp/quillmark-bench-corpus";
// Two years of five sections give the filter expressions folders to tell apart.
constexpr std::array<std::string_view, 5> kSections = {"news", "sport", "politics", "culture",
                                                       "science"};
constexpr std::array<std::string_view, 2> kYears = {"2010", "2011"};
// Folder numbers run from 0 to kCorpusFolders - 1 and each one maps to exactly one section and
// year pair, so the two tables must multiply out to the folder count.
static_assert(kSections.size() * kYears.size() == kCorpusFolders);

// Consecutive folders share a section, one folder per year: folders 0 and 1 are "news", and folder
// 7 gives 7 / 2 = 3, "culture".
std::string_view SectionOf(int folder) {
  return kSections[static_cast<std::size_t>(folder) / kYears.size()];
}

// The year alternates with the folder number: folder 7 gives 7 % 2 = 1, so its sub-folder is
// "culture/2011".
std::string SubFolder(int folder) {
  return std::string(SectionOf(folder)) + '/' +
         std::string(kYears[static_cast<std::size_t>(folder) % kYears.size()]);
}

// Pads on the left to six digits: 42 becomes "000042". A number of seven or more digits is kept
// whole, unpadded.
std::string SixDigits(int number) {
  std::string digits = std::to_string(number);
  return std::string(digits.size() < 6 ? 6 - digits.size() : 0, '0') + digits;
}

// Half the names are short and half long, as real collections name their texts either way;
// the paths average about 65 bytes.
std::string TextName(int folder, int text) {
  const std::string section(SectionOf(folder));
  // Even numbers get the short form and odd numbers the long one: in folder 2, text 4 is
  // "sport-000004.txt" and text 5 is "article-000005 from the sport corpus.txt".
  return text % 2 == 0 ? section + '-' + SixDigits(text) + ".txt"
                       : "article-" + SixDigits(text) + " from the " + section + " corpus.txt";
}

void CreateEmptyFile(const std::string& path) {
  // O_TRUNC leaves the file empty even if it already existed. A failed open or a failed close both
  // throw, naming the path.
  const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (file < 0 || ::close(file) != 0) throw std::system_error(errno, std::generic_category(), path);
}

void BuildCorpus() {
  // The process id keeps builders running at the same time from writing into one partial folder.
  const std::string partial = std::string(kCorpusRoot) + ".partial-" + std::to_string(::getpid());
  std::fprintf(stderr, "Creating %d empty files in %s (kept for later runs)...\n", kCorpusTexts,
               std::string(kCorpusRoot).c_str());
  const double seconds = SecondsTaken([&] {
    for (int folder = 0; folder < kCorpusFolders; ++folder) {
      const std::string path = partial + '/' + SubFolder(folder);
      fs::create_directories(path);
      for (int text = 0; text < kTextsPerFolder; ++text)
        CreateEmptyFile(path + '/' + TextName(folder, text));
    }
  });
  std::error_code error;
  fs::rename(partial, kCorpusRoot, error);
  // A program running alongside may have put its own complete corpus in place first.
  if (error) fs::remove_all(partial);
  // Whether this process's rename worked or another process's corpus won, success means the fixed
  // folder now exists; otherwise the rename's error is reported.
  if (!fs::is_directory(kCorpusRoot))
    throw fs::filesystem_error("Cannot create the corpus", partial, error);
  std::fprintf(stderr, "Created the corpus in %.1f s.\n", seconds);
}

}  // namespace

std::string CorpusPath(int folder, int text) {
  return std::string(kCorpusRoot) + '/' + SubFolder(folder) + '/' + TextName(folder, text);
}

std::string CorpusFolder(int folder) {
  // A function-local static, so the directory check and any build run once per process, on the
  // first call. Later calls only join strings.
  static const std::string root = [] {
    if (!fs::is_directory(kCorpusRoot)) BuildCorpus();
    return std::string(kCorpusRoot);
  }();
  return root + '/' + SubFolder(folder);
}

void AddCorpus(selection::TTextList& list) {
  // Answers every confirmation with false while the folders are added.
  TAnsweringPrompts keepEntries(false);
  for (int folder = 0; folder < kCorpusFolders; ++folder)
    list.AddFolderTexts(CorpusFolder(folder), keepEntries);
}

selection::TTextList& CorpusList() {
  // Built on the first call and shared by every later caller in the process. A benchmark that
  // changes the list's ticks changes them for the benchmarks that follow.
  static const std::unique_ptr<selection::TTextList> list = [] {
    auto built = std::make_unique<selection::TTextList>();
    AddCorpus(*built);
    return built;
  }();
  return *list;
}

TScratchFile::TScratchFile(std::string_view name, std::string_view content)
    : path_("/tmp/quillmark-bench-" + std::to_string(::getpid()) + '-' + std::string(name)) {
  std::ofstream file(path_, std::ios::binary | std::ios::trunc);
  file.write(content.data(), static_cast<std::streamsize>(content.size()));
  // A failed write is seen at the flush and throws, so a file that cannot be written is never
  // returned.
  if (!file.flush()) throw std::runtime_error("Cannot write " + path_);
}

TScratchFile::~TScratchFile() { std::remove(path_.c_str()); }

}  // namespace bench
