// What this program fixes about the outside parser.
#pragma once

#include <string_view>

namespace jobs {

inline constexpr std::string_view kJavaLauncher = "java";
// The Java runtime that the Windows packages carry, in this folder beside the program, for a
// machine with no `java` on its search path.
inline constexpr std::string_view kOwnJavaRuntime = "java-runtime";
inline constexpr int kHeapMegabytes = 1000;  // what the heap option gives each parser by default
inline constexpr std::string_view kClassPathOption = "-cp";
inline constexpr std::string_view kParserArchive = "stanford-parser.jar";
// The matrix library that the parser's RNN models need, beside the parser's archive.
inline constexpr std::string_view kEjmlArchive = "ejml-0.23.jar";
// Where get-parser puts every model of the parser, in the archive's folder.
inline constexpr std::string_view kModelsFolder = "models";
inline constexpr std::string_view kBatchClass =
    "edu.stanford.nlp.parser.lexparser.LexicalizedParser";
inline constexpr std::string_view kOutputFormatOption = "-outputFormat";
inline constexpr std::string_view kEncodingOption = "-encoding";
inline constexpr std::string_view kDefaultEncoding = "UTF-8";
inline constexpr std::string_view kMaxLengthOption = "-maxLength";
inline constexpr std::string_view kThreadsOption = "-nthreads";  // sentences parsed at once
inline constexpr std::string_view kGuiClass = "edu.stanford.nlp.parser.ui.Parser";

// The program's own entry point that parses many texts with one start of the parser, beside the
// program. Its exit status is 0 when every text was parsed and kSomeTextsFailed when every text
// was tried and some failed; anything else means it did not get through its list.
inline constexpr std::string_view kHelperArchive = "quillmark-texts.jar";
inline constexpr std::string_view kHelperClass = "quillmark.ParseTexts";
inline constexpr int kSomeTextsFailed = 2;
// The entry point that runs another class's main and fails when that one's standard output was
// not written whole (a full disk), as the batch form cannot learn that otherwise.
inline constexpr std::string_view kWholeOutputClass = "quillmark.WholeOutput";
// The entry point that tells what a model is (see TModelTraits).
inline constexpr std::string_view kModelInfoClass = "quillmark.ModelInfo";
// Has the entry point mark each text's section for the program's console, and the failed ones.
inline constexpr std::string_view kHelperSectionsOption = "-consoleSections";

}  // namespace jobs
