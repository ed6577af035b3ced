/*
 * Makes uniquely named folders under %TEMP% or a given parent, removes a folder's files and the
 * folder, and checks and opens paths. Every path is given in UTF-8 and turned into UTF-16 for the
 * system.
 */
#include <windows.h>

#include <stdexcept>

#include "platform/platform.h"
#include "platform/windows/CodePages.h"
#include "platform/windows/SystemError.h"

namespace platform {

// %TEMP% and the user's data folder are the user's own, and a folder made in them inherits their
// access rules.
std::string MakePrivateFolder(const std::string& parent) {
  std::string temp;
  if (parent.empty()) {
    wchar_t wide[MAX_PATH + 1];
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, wide);
    // GetTempPathW returns the needed size when the buffer is too small, so a length above the
    // buffer means failure.
    if (length == 0 || length > MAX_PATH + 1)
      throw std::runtime_error("Cannot find the temporary folder. " +
                               SystemMessage(::GetLastError()));
    temp = CoreFrom(std::wstring_view(wide, length));
  } else {
    temp = parent.back() == '\\' ? parent : parent + "\\";
    // The user's data folder sits in one the system keeps; it and its "runs" may be missing.
    for (std::size_t at = temp.find('\\', 3); at != std::string::npos; at = temp.find('\\', at + 1))
      ::CreateDirectoryW(WideFromCore(temp.substr(0, at)).c_str(), nullptr);
  }
  // "?" is in no Windows name, so its presence means a letter was lost in conversion.
  if (temp.find('?') != std::string::npos)
    throw std::runtime_error("Cannot create a folder in \"" + temp +
                             "\". Its name holds characters that name no letter.");
  for (unsigned attempt = 0;; ++attempt) {
    // Each retry adds the attempt to the tick, and after attempt 100 a clash is reported.
    const std::string folder = temp + "quillmark-" + std::to_string(::GetCurrentProcessId()) + "-" +
                               std::to_string(::GetTickCount() + attempt);
    if (::CreateDirectoryW(WideFromCore(folder).c_str(), nullptr)) return folder + "\\";
    const DWORD error = ::GetLastError();
    if (error != ERROR_ALREADY_EXISTS || attempt == 100)
      throw std::runtime_error("Cannot create folder \"" + folder + "\". " + SystemMessage(error));
  }
}

void RemoveFolder(const std::string& folder) {
  std::string path = folder;
  if (!path.empty() && path.back() != '\\') path += '\\';
  std::vector<std::string> names;
  // Names are collected before any deletion so the search is not disturbed. Only files directly in
  // the folder are deleted, so a folder still holding a subfolder stays.
  FindEntries(path + "*", [&](std::string_view name) { names.emplace_back(name); });
  for (const std::string& name : names) ::DeleteFileW(WideFromCore(path + name).c_str());
  ::RemoveDirectoryW(WideFromCore(path).c_str());
}

// Symbolic links need a privilege or developer mode there.
bool MakeLink(const std::string&, const std::string&) { return false; }

bool IsFolder(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesW(WideFromCore(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::FILE* OpenFile(const std::string& path, const char* mode) {
  // The mode goes through the same conversion, as _wfopen wants both in UTF-16.
  return ::_wfopen(WideFromCore(path).c_str(), WideFromCore(mode).c_str());
}

std::filesystem::path StreamPath(const std::string& path) { return WideFromCore(path); }

}  // namespace platform
