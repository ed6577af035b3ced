// A real folder under the system's temporary folder, removed with everything in it.
#pragma once

#include <string>
#include <string_view>

class TTempFolder {
 public:
  TTempFolder();
  ~TTempFolder();
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;

  // The folder's path without a trailing separator. Paths use the system's own separator.
  const std::string& Path() const { return path_; }
  // Creates a file (and its folders) below the folder; returns its full path.
  std::string Write(std::string_view relativePath, std::string_view content = "") const;
  std::string MakeFolder(std::string_view relativePath) const;

 private:
  std::string path_;
};

std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);
