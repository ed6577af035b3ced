// Around a whole run from the window: a program folder with the stand-in parser's archive and the
// program's own entry point, and the runs' folders and the user's data folder inside the test's.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "TempFolder.h"

// The stand-in is built only where there is a Java compiler.
inline bool StandInBuilt() { return !std::string(QUILLMARK_STANDIN_JAR).empty(); }

// Sets the runs' folder (made as `runtime`) and the user's data folder, and returns the program's
// folder, ending with "/".
inline std::string MakeStandInProgram(const TTempFolder& temp, std::string& runtime) {
  runtime = temp.MakeFolder("runtime");
  ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  ::setenv("XDG_DATA_HOME", (temp.Path() + "/data").c_str(), 1);
  const std::string program = temp.MakeFolder("program") + "/";
  std::filesystem::copy_file(QUILLMARK_STANDIN_JAR, program + "stanford-parser.jar");
  std::filesystem::copy_file(QUILLMARK_HELPER_JAR, program + "quillmark-texts.jar");
  return program;
}

inline void ForgetStandInProgram() {
  ::unsetenv("XDG_RUNTIME_DIR");
  ::unsetenv("XDG_DATA_HOME");
}

// Whether any process still runs with a command line that names `part`.
inline bool ProcessNaming(const std::string& part) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::string line = ReadFile(entry.path() / "cmdline");
    std::replace(line.begin(), line.end(), '\0', ' ');
    if (line.find(part) != std::string::npos) return true;
  }
  return false;
}
