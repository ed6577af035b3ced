// The texts the user may send to the parser: full paths in the order they were added, a check
// each, one current item at most, and the folder the user is looking at.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "selection/Prompts.h"

namespace selection {

// The messages about single names of one go of adding texts: a name listed already, and one that
// cannot be listed. The person may ask to see no more of a kind for the rest of it.
class TNameMessages {
 public:
  explicit TNameMessages(TPrompts& prompts) : prompts_(&prompts) {}
  void Duplicate(const std::string& path);
  // `oneStartParses`: the name would reach the parser with "Start the parser once".
  void Unpassable(const std::string& path, bool oneStartParses);

 private:
  void Show(bool& silenced, const std::string& text);

  TPrompts* prompts_;
  bool duplicatesSilenced_ = false;
  bool unpassableSilenced_ = false;
};

struct TTextEntry {
  std::string Path;
  bool Checked = false;
};

class TTextList {
 public:
  TTextList() = default;
  TTextList(const TTextList&) = delete;
  TTextList& operator=(const TTextList&) = delete;

  int Count() const { return static_cast<int>(entries_.size()); }
  const TTextEntry& Entry(int index) const { return entries_[static_cast<std::size_t>(index)]; }
  void SetChecked(int index, bool checked) {
    entries_[static_cast<std::size_t>(index)].Checked = checked;
  }

  // -1 when there is none.
  int Current() const { return current_; }
  void SelectEntry(int index) { current_ = index; }

  // Whether texts go to the parser in the list file of one start, which takes names that the
  // script's command lines cannot; such names are listed only then.
  void SetNamesGoInListFile(bool inListFile) { namesGoInListFile_ = inListFile; }

  const std::string& CurrentFolder() const { return currentFolder_; }
  void SetCurrentFolder(std::string folder) { currentFolder_ = std::move(folder); }

  // Asks whether to empty the list when it holds anything, and empties it on Yes.
  void OfferToClear(TPrompts& prompts);
  // Adds the "*.txt" entries of a folder, asking first whether to empty a non-empty list and
  // reporting every name that is listed already.
  void AddFolderTexts(const std::string& folder, TPrompts& prompts);
  // The same without the question.
  void AddTextsOfFolder(const std::string& folder, TPrompts& prompts);
  // Adds one text, checked, and makes `folder` the current folder. A path that is listed already
  // is reported instead, and its entry becomes the current item; one that cannot be listed is
  // reported and left out. Every text added goes through here.
  void AddText(std::string path, const std::string& folder, TNameMessages& messages);

  void SetAllChecked(bool checked);
  int CountChecked() const;

 private:
  // Adds a checked entry, taking `path`, unless one with the same path key is listed; then
  // `path` is left alone and that entry's index returned, else -1.
  int Append(std::string& path);
  void Clear();

  // The slot of `path` in index_: the slot holding an entry with the same path key, or the empty
  // slot where it would go.
  std::size_t SlotOf(std::string_view path, std::uint32_t hash) const;
  void GrowIndex(std::size_t entries);

  std::vector<TTextEntry> entries_;
  // Finds entries by their path key (platform::PathKey) in O(1) on average: open addressing, each
  // slot the key's 32-bit hash above the entry's index plus one (0: empty). Half the slots at most
  // are used, and most probes compare hashes without touching a path.
  std::vector<std::uint64_t> index_;
  int current_ = -1;
  std::string currentFolder_;
  bool namesGoInListFile_ = false;
};

// The text of the status line under the list.
std::string StatusLine(int selected, int total);

// The folder part of a full path: everything before the last separator, except that a root keeps
// its separator ("/" on POSIX, "C:\" on Windows).
std::string FolderOf(std::string_view path, char separator);

}  // namespace selection
