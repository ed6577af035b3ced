// What the benchmark programs share: a corpus of a million empty "*.txt" files laid out like a
// newspaper collection, lists built from it, prompts that answer at once, and scratch files.
//
// The corpus lives in a fixed folder, /tmp/quillmark-bench-corpus, because making a million files
// takes far longer than any benchmark: the first program that needs it builds it under a
// temporary name and renames it into place when complete, so every later program and run finds
// it whole and reuses it. Remove the folder by hand to reclaim the inodes.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "selection/Prompts.h"
#include "selection/TextList.h"

namespace bench {

inline constexpr int kCorpusFolders = 10;
inline constexpr int kTextsPerFolder = 100'000;
inline constexpr int kCorpusTexts = kCorpusFolders * kTextsPerFolder;

// The full path the corpus gives a text, whether or not the corpus exists yet; `folder` is
// below kCorpusFolders and `text` below kTextsPerFolder.
std::string CorpusPath(int folder, int text);

// The full path of one of the corpus's folders, making the corpus first if it is missing.
std::string CorpusFolder(int folder);

// Every corpus folder added, in order, to `list`.
void AddCorpus(selection::TTextList& list);

// One list of the whole corpus per process, for benchmarks that only read or re-check it.
selection::TTextList& CorpusList();

// Prompts that answer without waiting: every question gets the same answer, and messages are
// only counted.
class TAnsweringPrompts : public selection::TPrompts {
 public:
  explicit TAnsweringPrompts(bool answer) : answer_(answer) {}
  bool Confirm(const std::string&) override { return answer_; }
  bool NameMessage(const std::string&) override {
    ++messages_;
    return true;  // every duplicate is shown
  }
  long Messages() const { return messages_; }

 private:
  bool answer_;
  long messages_ = 0;
};

// A file of this process in /tmp, holding `content`, and removed when the object goes.
class TScratchFile {
 public:
  TScratchFile(std::string_view name, std::string_view content);
  ~TScratchFile();
  TScratchFile(const TScratchFile&) = delete;
  TScratchFile& operator=(const TScratchFile&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// Wall-clock seconds that `work` takes, for benchmarks that time only part of an iteration.
template <class TWork>
double SecondsTaken(TWork&& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace bench
