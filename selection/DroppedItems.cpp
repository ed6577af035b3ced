/*
 * Adds a drop's paths to the text list. Folders go through the list's folder search, "*.txt" names
 * go in one by one, and anything else is only counted. Every path is first checked for being a
 * folder, so the offer to empty the list comes at most once and before anything is added. Loose
 * texts from one folder share one TNameMessages. The result is a summary of what was left out, or
 * empty.
 */
#include "selection/DroppedItems.h"

#include <algorithm>
#include <map>
#include <string_view>

#include "platform/platform.h"

namespace selection {
namespace {

// As the folder search matches "*.txt": ASCII letters in any case.
bool IsTextName(const std::string& path) {
  constexpr std::string_view extension = ".txt";
  // Only the last four bytes are compared, and only 'A' to 'Z' in the path are lowered: "a.TXT"
  // matches, "a.txt " does not, and a path shorter than ".txt" fails.
  return path.size() >= extension.size() &&
         std::equal(extension.begin(), extension.end(), path.end() - extension.size(),
                    [](char wanted, char given) {
                      return wanted == (given >= 'A' && given <= 'Z' ? given - 'A' + 'a' : given);
                    });
}

}  // namespace

std::string AddDroppedItems(TTextList& list, const TDroppedItems& items, TPrompts& prompts) {
  std::vector<bool> isFolder;
  isFolder.reserve(items.Paths.size());
  for (const std::string& path : items.Paths) isFolder.push_back(platform::IsFolder(path));
  if (std::find(isFolder.begin(), isFolder.end(), true) != isFolder.end())
    list.OfferToClear(prompts);

  const char separator = platform::PathSeparator();
  // The name messages offer silence for the rest of one folder, so loose texts keep it per folder.
  std::map<std::string, TNameMessages> messagesByFolder;
  int notTexts = 0;
  for (std::size_t i = 0; i < items.Paths.size(); ++i) {
    const std::string& path = items.Paths[i];
    if (isFolder[i]) {
      list.AddTextsOfFolder(path, prompts);
    } else if (IsTextName(path)) {
      std::string folder = FolderOf(path, separator);
      // try_emplace builds the messages from `prompts` only for a folder's first loose text, so
      // silencing chosen there holds for that folder's later texts.
      auto& messages = messagesByFolder.try_emplace(folder, prompts).first->second;
      list.AddText(path, folder, messages);
    } else {
      ++notTexts;
    }
  }

  // For example, three paths with one non-text, plus one item that is not local, give leftOut 2
  // and total 4: "Left out 2 of the 4 dropped item(s):" and then "\n1 not a folder..." and "\n1
  // not a file...".
  const int leftOut = notTexts + items.NotLocalFiles + items.InexactNames;
  if (leftOut == 0) return {};
  const int total = static_cast<int>(items.Paths.size()) + items.NotLocalFiles + items.InexactNames;
  std::string message = "Left out " + std::to_string(leftOut) + " of the " + std::to_string(total) +
                        " dropped item(s):";
  const std::pair<int, const char*> reasons[] = {
      {notTexts, "not a folder or a \"*.txt\" text"},
      {items.NotLocalFiles, "not a file on this computer"},
      {items.InexactNames, "a name that cannot be passed on unchanged"},
  };
  // A reason with a zero count gets no line.
  for (const auto& [count, reason] : reasons)
    if (count > 0) message.append("\n").append(std::to_string(count)).append(" ").append(reason);
  return message;
}

}  // namespace selection
