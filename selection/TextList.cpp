/*
 * Keeps the list's entries in the order added, with an open-addressing index over their path keys
 * so that a text added again is found rather than listed twice. Each index slot packs the key's
 * 32-bit hash above the entry number plus one, so zero marks an empty slot. AddText first checks
 * that the name can reach the parser. Append then adds the entry, or returns the earlier one,
 * which becomes current.
 */
#include "selection/TextList.h"

#include <algorithm>
#include <functional>

#include "platform/platform.h"

namespace selection {
namespace {

std::uint32_t KeyHashOf(std::string_view path) {
  thread_local std::string buffer;
  // The hash is of the key, not the raw path, so paths that PathKey makes equal probe the same
  // run. It is cut to 32 bits to fit a slot's upper half.
  return static_cast<std::uint32_t>(std::hash<std::string_view>{}(platform::PathKey(path, buffer)));
}

bool SameKey(std::string_view a, std::string_view b) {
  if (a == b) return true;  // the usual duplicate: the very same name again
  // Two buffers are needed because both keys must be alive for the comparison.
  thread_local std::string bufferA, bufferB;
  return platform::PathKey(a, bufferA) == platform::PathKey(b, bufferB);
}

constexpr std::uint64_t SlotValue(std::uint32_t hash, std::size_t entry) {
  // For example, hash 0x1234 and entry 0 give 0x0000123400000001. The plus one keeps entry 0 from
  // looking empty, and SlotEntry takes it off again.
  return (std::uint64_t{hash} << 32) | (entry + 1);
}
constexpr std::uint32_t SlotHash(std::uint64_t slot) {
  return static_cast<std::uint32_t>(slot >> 32);
}
constexpr std::size_t SlotEntry(std::uint64_t slot) { return static_cast<std::uint32_t>(slot) - 1; }

}  // namespace

std::size_t TTextList::SlotOf(std::string_view path, std::uint32_t hash) const {
  const std::size_t mask = index_.size() - 1;
  // Linear probing stops at an entry with the same key or at the first empty slot. It always ends
  // because GrowIndex keeps the index at most half full, and the mask works because the size is a
  // power of two.
  for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    const std::uint64_t value = index_[slot];
    if (value == 0 || (SlotHash(value) == hash && SameKey(path, entries_[SlotEntry(value)].Path)))
      return slot;
  }
}

void TTextList::GrowIndex(std::size_t entries) {
  std::size_t size = index_.empty() ? 16 : index_.size();
  while (size < 2 * entries) size *= 2;
  if (size == index_.size()) return;
  std::vector<std::uint64_t> old(size, 0);
  old.swap(index_);
  const std::size_t mask = size - 1;
  // Values are re-placed by their stored hash alone. No keys are compared, since the index never
  // holds two entries with one key.
  for (const std::uint64_t value : old) {
    if (value == 0) continue;
    std::size_t slot = SlotHash(value) & mask;
    while (index_[slot] != 0) slot = (slot + 1) & mask;
    index_[slot] = value;
  }
}

int TTextList::Append(std::string& path) {
  // Growing comes before the probe so the slot found stays valid for the insert. `path` is moved
  // only when added, so on a duplicate the caller still holds it.
  GrowIndex(entries_.size() + 1);
  const std::uint32_t hash = KeyHashOf(path);
  const std::size_t slot = SlotOf(path, hash);
  if (index_[slot] != 0) return static_cast<int>(SlotEntry(index_[slot]));
  index_[slot] = SlotValue(hash, entries_.size());
  entries_.push_back(TTextEntry{std::move(path), true});
  return -1;
}

void TTextList::Clear() {
  index_.clear();
  entries_.clear();
  current_ = -1;
}

void TNameMessages::Show(bool& silenced, const std::string& text) {
  if (!silenced) silenced = !prompts_->NameMessage(text);
}

void TNameMessages::Duplicate(const std::string& path) {
  Show(duplicatesSilenced_, "The file \"" + path + "\" has already in the list!");
}

void TNameMessages::Unpassable(const std::string& path, bool oneStartParses) {
  Show(unpassableSilenced_, "The file \"" + path +
                                "\" is not listed: its name holds letters that cannot reach the "
                                "parser unchanged." +
                                (oneStartParses ? " \"Start the parser once\" parses it." : ""));
}

void TTextList::OfferToClear(TPrompts& prompts) {
  if (!entries_.empty() && prompts.Confirm("Clear the file list?")) Clear();
}

void TTextList::AddFolderTexts(const std::string& folder, TPrompts& prompts) {
  OfferToClear(prompts);
  AddTextsOfFolder(folder, prompts);
}

void TTextList::AddTextsOfFolder(const std::string& folder, TPrompts& prompts) {
  const char separator = platform::PathSeparator();
  // One TNameMessages per call, so a person's silencing lasts for this folder only.
  TNameMessages messages(prompts);
  platform::FindEntries(folder + separator + "*.txt", [&](std::string_view name) {
    std::string path;
    path.reserve(folder.size() + 1 + name.size());  // no spare capacity kept for a million paths
    path.append(folder).append(1, separator).append(name);
    AddText(std::move(path), folder, messages);
  });
}

void TTextList::AddText(std::string path, const std::string& folder, TNameMessages& messages) {
  // A text is listed only if the parser can be given its very name: a changed one could be
  // another file's, parsed or overwritten in its place.
  if (!platform::ScriptPassesUnchanged(path)) {
    const bool inListFile = platform::ListPassesUnchanged(path);
    // A name the script cannot carry is listed only if the list file can carry it and names go
    // there; otherwise the message tells whether "Start the parser once" would parse it.
    if (!inListFile || !namesGoInListFile_) {
      messages.Unpassable(path, inListFile);
      return;
    }
  }
  const int existing = Append(path);
  if (existing < 0) {
    currentFolder_ = folder;
  } else {
    messages.Duplicate(path);
    current_ = existing;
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
  return std::to_string(selected) + " file(s) selected, " + std::to_string(total) +
         " file(s) in the list.";
}

std::string FolderOf(std::string_view path, char separator) {
  const auto last = platform::LastSeparator(path, separator);
  if (last == std::string_view::npos) return {};
  const std::string_view folder = path.substr(0, last);
  const bool posixRoot = separator == '/' && folder.empty();
  const bool driveRoot = separator == '\\' && folder.size() == 2 && folder[1] == ':';
  // "/a.txt" gives "/", "C:\a.txt" gives "C:\", and "d/a.txt" gives "d". The root keeps its
  // separator.
  return std::string(posixRoot || driveRoot ? path.substr(0, last + 1) : folder);
}

}  // namespace selection
