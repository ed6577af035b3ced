// What this program fixes about the outside parser.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace jobs {

inline constexpr std::string_view kJavaLauncher = "java";
inline constexpr std::string_view kHeapOption = "-mx1000m";
inline constexpr int kHeapMegabytes = 1000;  // what the heap option gives each parser
inline constexpr std::string_view kClassPathOption = "-cp";
inline constexpr std::string_view kParserArchive = "stanford-parser.jar";
inline constexpr std::string_view kBatchClass =
    "edu.stanford.nlp.parser.lexparser.LexicalizedParser";
inline constexpr std::string_view kOutputFormatOption = "-outputFormat";
inline constexpr std::string_view kOutputFormats = "penn,typedDependencies";
inline constexpr std::string_view kThreadsOption = "-nthreads";  // sentences parsed at once
inline constexpr std::string_view kGuiClass = "edu.stanford.nlp.parser.ui.Parser";

// The program's own entry point that parses many texts with one start of the parser, beside the
// program. Its exit status is 0 when every text was parsed and kSomeTextsFailed when every text
// was tried and some failed; anything else means it did not get through its list.
inline constexpr std::string_view kHelperArchive = "quillmark-texts.jar";
inline constexpr std::string_view kHelperClass = "quillmark.ParseTexts";
inline constexpr int kSomeTextsFailed = 2;
// Has the entry point mark each text's section for the program's console, and the failed ones.
inline constexpr std::string_view kHelperSectionsOption = "-consoleSections";

// The relative class path: the archive in the current folder, followed by the system's list
// separator (";" on Windows, ":" on POSIX).
inline std::string ClassPath(char listSeparator) {
  return std::string(kParserArchive) + listSeparator;
}

// The parser's own window: the launcher's arguments, started from the folder of the archive.
inline std::vector<std::string> GuiCommand(char listSeparator) {
  return {std::string(kJavaLauncher), std::string(kHeapOption), std::string(kClassPathOption),
          ClassPath(listSeparator), std::string(kGuiClass)};
}

}  // namespace jobs
