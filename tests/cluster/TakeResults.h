// The results a run left in a folder, taken out of it so that the next run starts afresh.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "TempFolder.h"

// Each ".par" of the folder by its path, with its content; the files are removed.
inline std::map<std::string, std::string> TakeResults(const std::string& folder) {
  std::map<std::string, std::string> results;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == ".par") {
      results[entry.path()] = ReadFile(entry.path());
      std::filesystem::remove(entry.path());
    }
  return results;
}
