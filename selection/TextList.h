// The texts the user may send to the parser: full paths in the order they were added, a check
// each, one current item at most, and the folder the user is looking at.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "Prompts.h"

namespace selection {

struct TTextEntry {
  std::string Path;
  bool Checked = false;
};

class TTextList {
 public:
  TTextList();
  TTextList(const TTextList&) = delete;
  TTextList& operator=(const TTextList&) = delete;

  int Count() const { return static_cast<int>(entries_.size()); }
  const TTextEntry& Entry(int index) const { return entries_[static_cast<std::size_t>(index)]; }
  void SetChecked(int index, bool checked) { entries_[static_cast<std::size_t>(index)].Checked = checked; }

  // -1 when there is none.
  int Current() const { return current_; }
  void SelectEntry(int index) { current_ = index; }

  const std::string& CurrentFolder() const { return currentFolder_; }
  void SetCurrentFolder(std::string folder) { currentFolder_ = std::move(folder); }

  // Adds the "*.txt" entries of a folder, asking first whether to empty a non-empty list and
  // reporting every name that is listed already.
  void AddFolderTexts(const std::string& folder, TPrompts& prompts);

  void SetAllChecked(bool checked);
  int CountChecked() const;

  // The index of the entry whose path equals `path` but for letter case, or -1.
  int Find(std::string_view path) const;

 private:
  // Adds a checked entry unless one with the same path but for letter case is listed; then it
  // returns that entry's index, else -1.
  int Append(std::string path);
  void Clear();

  // Hashes and compares entries (by index) and candidate paths by their case-folded text,
  // so the index holds four bytes per entry instead of a second copy of every path.
  struct TFoldedHash {
    using is_transparent = void;
    const TTextList* list;
    std::size_t operator()(std::uint32_t index) const;
    std::size_t operator()(std::string_view path) const;
  };
  struct TFoldedEqual {
    using is_transparent = void;
    const TTextList* list;
    bool operator()(std::uint32_t a, std::uint32_t b) const;
    bool operator()(std::string_view path, std::uint32_t index) const;
    bool operator()(std::uint32_t index, std::string_view path) const;
  };

  std::vector<TTextEntry> entries_;
  std::unordered_set<std::uint32_t, TFoldedHash, TFoldedEqual> index_;
  int current_ = -1;
  std::string currentFolder_;
};

// The text of the status line under the list.
std::string StatusLine(int selected, int total);

// The folder part of a full path: everything before the last separator, except that a root keeps
// its separator ("/" on POSIX, "C:\" on Windows).
std::string FolderOf(std::string_view path, char separator);

}  // namespace selection
