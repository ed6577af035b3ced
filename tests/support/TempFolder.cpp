/*
 * Makes a randomly named folder under the system temporary folder, puts files and folders below it
 * by relative path, and removes the whole tree on destruction. Two free helpers read a file whole
 * and test whether a path exists.
 */
#include "TempFolder.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

// A name nobody else holds, made without mkdtemp, which Windows lacks.
TTempFolder::TTempFolder() {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path path =
        fs::temp_directory_path() / ("quillmark-test-" + std::to_string(random()));
    // create_directory returns false when the name is already taken, so another random name is
    // tried, up to 100 times.
    if (fs::create_directory(path)) {
      path_ = fs::path(path).make_preferred().string();
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary folder");
}

TTempFolder::~TTempFolder() {
  std::error_code ignored;
  // The error_code overload keeps the destructor from throwing if removal fails.
  fs::remove_all(path_, ignored);
}

// Relative paths may be written with "/" everywhere; what comes back is in the system's own form.
std::string TTempFolder::Write(std::string_view relativePath, std::string_view content) const {
  const fs::path path = (fs::path(path_) / fs::path(std::string(relativePath))).make_preferred();
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
  return path.string();
}

std::string TTempFolder::MakeFolder(std::string_view relativePath) const {
  const fs::path path = (fs::path(path_) / fs::path(std::string(relativePath))).make_preferred();
  fs::create_directories(path);
  return path.string();
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  // A missing file gives an empty string, which lets a test poll a file that is not yet written.
  content << in.rdbuf();
  return content.str();
}

// symlink_status makes a link whose target is gone still count as existing.
bool FileExists(const std::string& path) { return fs::exists(fs::symlink_status(path)); }
