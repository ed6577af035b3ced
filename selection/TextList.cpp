#include "TextList.h"

#include <algorithm>
#include <functional>

#include "platform.h"

namespace selection {
namespace {

std::size_t FoldedHashOf(std::string_view path) {
  thread_local std::string folded;
  return std::hash<std::string>{}(platform::FoldCase(path, folded));
}

bool EqualFolded(std::string_view a, std::string_view b) {
  if (a == b) return true;  // the usual duplicate: the very same name again
  thread_local std::string foldedA, foldedB;
  return platform::FoldCase(a, foldedA) == platform::FoldCase(b, foldedB);
}

}  // namespace

std::size_t TTextList::TFoldedHash::operator()(std::uint32_t index) const {
  return FoldedHashOf(list->entries_[index].Path);
}
std::size_t TTextList::TFoldedHash::operator()(std::string_view path) const {
  return FoldedHashOf(path);
}
bool TTextList::TFoldedEqual::operator()(std::uint32_t a, std::uint32_t b) const {
  return a == b || EqualFolded(list->entries_[a].Path, list->entries_[b].Path);
}
bool TTextList::TFoldedEqual::operator()(std::string_view path, std::uint32_t index) const {
  return EqualFolded(path, list->entries_[index].Path);
}
bool TTextList::TFoldedEqual::operator()(std::uint32_t index, std::string_view path) const {
  return (*this)(path, index);
}

TTextList::TTextList() : index_(0, TFoldedHash{this}, TFoldedEqual{this}) {}

int TTextList::Find(std::string_view path) const {
  const auto found = index_.find(path);
  return found == index_.end() ? -1 : static_cast<int>(*found);
}

int TTextList::Append(std::string path) {
  entries_.push_back(TTextEntry{std::move(path), true});
  const auto [slot, added] = index_.insert(static_cast<std::uint32_t>(entries_.size() - 1));
  if (added) return -1;
  entries_.pop_back();
  return static_cast<int>(*slot);
}

void TTextList::Clear() {
  index_.clear();
  entries_.clear();
  current_ = -1;
}

void TTextList::AddFolderTexts(const std::string& folder, TPrompts& prompts) {
  const char separator = platform::PathSeparator();
  const std::vector<std::string> names = platform::FindEntries(folder + separator + "*.txt");

  if (!entries_.empty() && prompts.Confirm("Clear the file list?")) Clear();

  index_.reserve(entries_.size() + names.size());
  for (const std::string& name : names) {
    std::string path;
    path.reserve(folder.size() + 1 + name.size());  // no spare capacity kept for a million paths
    path.append(folder).append(1, separator).append(name);
    const int existing = Append(std::move(path));
    if (existing < 0) {
      currentFolder_ = folder;
    } else {
      prompts.Message("The file \"" + folder + separator + name + "\" has already in the list!");
      current_ = existing;
    }
  }
}

void TTextList::SetAllChecked(bool checked) {
  for (TTextEntry& entry : entries_) entry.Checked = checked;
}

int TTextList::CountChecked() const {
  return static_cast<int>(std::count_if(entries_.begin(), entries_.end(),
                                        [](const TTextEntry& entry) { return entry.Checked; }));
}

std::string StatusLine(int selected, int total) {
  return std::to_string(selected) + " file(s) selected, " + std::to_string(total) + " file(s) in the list.";
}

std::string FolderOf(std::string_view path, char separator) {
  const auto last = path.rfind(separator);
  if (last == std::string_view::npos) return {};
  const std::string_view folder = path.substr(0, last);
  const bool posixRoot = separator == '/' && folder.empty();
  const bool driveRoot = separator == '\\' && folder.size() == 2 && folder[1] == ':';
  return std::string(posixRoot || driveRoot ? path.substr(0, last + 1) : folder);
}

}  // namespace selection
