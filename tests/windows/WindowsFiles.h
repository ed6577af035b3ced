// Files and folders named in UTF-8, as the program names them, and made with the wide calls.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

// A fresh folder under %TEMP%, removed with everything below it.
class TWindowsFolder {
 public:
  TWindowsFolder();
  ~TWindowsFolder();
  TWindowsFolder(const TWindowsFolder&) = delete;
  TWindowsFolder& operator=(const TWindowsFolder&) = delete;

  // Without a trailing backslash.
  const std::string& Path() const { return path_; }
  std::string Write(const std::string& relativePath, const std::string& content = "") const;
  std::string MakeFolder(const std::string& relativePath) const;

 private:
  std::string path_;
};

// A folder first on the program's search path while this lives, or with `alone` the only one;
// the old path comes back after.
class TSearchPathFirst {
 public:
  explicit TSearchPathFirst(const std::string& folder, bool alone = false);
  ~TSearchPathFirst();
  TSearchPathFirst(const TSearchPathFirst&) = delete;
  TSearchPathFirst& operator=(const TSearchPathFirst&) = delete;

 private:
  std::string old_;
};

// Text in a code page as UTF-16, and UTF-16 as UTF-8.
std::wstring Wide(std::string_view text, UINT codePage = CP_UTF8);
std::string Utf8(std::wstring_view wide);

// By the path's UTF-8, or by its UTF-16.
void WriteWindowsFile(const std::string& path, const std::string& content);
void WriteWindowsFile(const std::wstring& path, const std::string& content);
std::string ReadWindowsFile(const std::string& path);
std::string ReadWindowsFile(const std::wstring& path);
bool Exists(const std::string& path);
// A text's result file, as the script names it.
std::string OutputPath(const std::string& textPath);
// A Unix path as Wine's drive Z: shows it; a Windows path as it is.
std::string FromHost(std::string path);
