/*
 * Test helpers for Windows paths named in UTF-8. A temporary folder gets a unique name under the
 * temp path, has files and subfolders written into it through the wide calls, and is deleted with
 * everything in it when the object dies. A search-path guard saves PATH, puts a folder first or
 * alone, and puts the saved value back on destruction. UTF-8 and UTF-16 converters feed every file
 * call.
 */
#include "WindowsFiles.h"

#include <stdexcept>

#include "record/ResultNames.h"

namespace {

// With the wide calls, as a test may make names that the ANSI code page lacks.
void RemoveTree(const std::wstring& path) {
  WIN32_FIND_DATAW entry;
  // The "\*" pattern lists every entry of the folder, including the "." and ".." entries skipped
  // below.
  const HANDLE search = ::FindFirstFileW((path + L"\\*").c_str(), &entry);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = entry.cFileName;
      // Following these would recurse into the folder itself or its parent.
      if (name == L"." || name == L"..") continue;
      const std::wstring child = path + L"\\" + name;
      ::SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
      // A subfolder is emptied and removed by the recursive call. The folder itself goes last,
      // once it is empty.
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        RemoveTree(child);
      else
        ::DeleteFileW(child.c_str());
    } while (::FindNextFileW(search, &entry));
    ::FindClose(search);
  }
  ::RemoveDirectoryW(path.c_str());
}

}  // namespace

TWindowsFolder::TWindowsFolder() {
  wchar_t temp[MAX_PATH + 1];
  // The temp path comes back ending in a backslash, so the name is appended without a separator.
  const DWORD length = ::GetTempPathW(MAX_PATH + 1, temp);
  // CreateDirectoryW fails when the name is taken, so the attempt number varies the name, as
  // "quillmark-test-5000-0" then "-1". After 100 failures the constructor throws.
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    path_ = Utf8(std::wstring_view(temp, length)) + "quillmark-test-" +
            std::to_string(::GetTickCount()) + "-" + std::to_string(attempt);
    if (::CreateDirectoryW(Wide(path_).c_str(), nullptr)) return;
  }
  throw std::runtime_error("cannot create a temporary folder");
}

TWindowsFolder::~TWindowsFolder() { RemoveTree(Wide(path_)); }

// CreateDirectoryW makes one level only, so ancestors are made first, recursively. "a\b\c" creates
// "a", then "a\b", then "a\b\c". A failure such as "already exists" is ignored.
std::string TWindowsFolder::MakeFolder(const std::string& relativePath) const {
  const std::size_t parent = relativePath.rfind('\\');
  if (parent != std::string::npos) MakeFolder(relativePath.substr(0, parent));
  const std::string path = path_ + "\\" + relativePath;
  ::CreateDirectoryW(Wide(path).c_str(), nullptr);
  return path;
}

// Parent folders come first: "sub\x.txt" makes "sub" before the file is written.
std::string TWindowsFolder::Write(const std::string& relativePath,
                                  const std::string& content) const {
  const std::size_t slash = relativePath.rfind('\\');
  if (slash != std::string::npos) MakeFolder(relativePath.substr(0, slash));
  const std::string path = path_ + "\\" + relativePath;
  WriteWindowsFile(path, content);
  return path;
}

TSearchPathFirst::TSearchPathFirst(const std::string& folder, bool alone) {
  // The buffer holds the largest value an environment variable can have. An unset PATH gives
  // length 0, so old_ is empty.
  char path[32767];
  old_.assign(path, ::GetEnvironmentVariableA("PATH", path, sizeof path));
  ::SetEnvironmentVariableA("PATH", (alone ? folder : folder + ";" + old_).c_str());
}

TSearchPathFirst::~TSearchPathFirst() { ::SetEnvironmentVariableA("PATH", old_.c_str()); }

// Each input byte yields at most one UTF-16 unit, so text.size() is room enough. The result is cut
// to the count written, and a failed conversion gives 0 and an empty string.
std::wstring Wide(std::string_view text, UINT codePage) {
  std::wstring wide(text.size(), L'\0');
  wide.resize(static_cast<std::size_t>(
      ::MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                            static_cast<int>(wide.size()))));
  return wide;
}

std::string Utf8(std::wstring_view wide) {
  // One UTF-16 unit becomes at most 3 UTF-8 bytes, and a surrogate pair becomes 4, so 4 per unit
  // is room enough.
  std::string utf8(wide.size() * 4, '\0');
  utf8.resize(static_cast<std::size_t>(
      ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(),
                            static_cast<int>(utf8.size()), nullptr, nullptr)));
  return utf8;
}

void WriteWindowsFile(const std::wstring& path, const std::string& content) {
  // CREATE_ALWAYS replaces an existing file's content. Share mode 0 keeps others out while
  // writing.
  const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot create " + Utf8(path));
  DWORD written = 0;
  ::WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
  ::CloseHandle(file);
}

void WriteWindowsFile(const std::string& path, const std::string& content) {
  WriteWindowsFile(Wide(path), content);
}

// A file that cannot be opened reads as empty, the same as an empty file.
std::string ReadWindowsFile(const std::wstring& path) {
  const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::string content;
  char buffer[4096];
  DWORD read = 0;
  // Reading stops when ReadFile fails or reports 0 bytes, which is the end of the file.
  while (::ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0)
    content.append(buffer, read);
  ::CloseHandle(file);
  return content;
}

std::string ReadWindowsFile(const std::string& path) { return ReadWindowsFile(Wide(path)); }

// Any attributes at all mean the path names a file or a folder.
bool Exists(const std::string& path) {
  return ::GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string OutputPath(const std::string& textPath) {
  // The stem that record::ResultStem gives, with backslash as the separator, plus ".par".
  return std::string(record::ResultStem(textPath, '\\')) + ".par";
}

std::string FromHost(std::string path) {
  // An empty path or one not starting with '/' is returned unchanged. "/tmp/a" becomes "Z:\tmp\a".
  if (path.empty() || path.front() != '/') return path;
  for (char& c : path)
    if (c == '/') c = '\\';
  return "Z:" + path;
}
