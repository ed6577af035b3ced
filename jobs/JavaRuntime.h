// Which Java starts the parser, and whether it can give the parser the memory chosen for it.
#pragma once

#include <string>

namespace jobs {

// The launcher a command names: `java` where the search path has it, as described; else the
// program's own runtime, where the program carries one; else `java` all the same, whose absence
// the run then reports.
std::string JavaLauncher(const std::string& programFolder);

// The launcher of the program's own runtime, in kOwnJavaRuntime beside the program.
std::string OwnJava(const std::string& programFolder);

// What the user is told when `java` starts but cannot reserve a heap of `heapMegabytes` (a 32-bit
// Java, or a heap beyond what the machine can address), rather than a failed text per text.
// Empty when it can, or when Java does not start at all, which the run reports itself. Starts
// Java, so it belongs on a thread of its own.
std::string HeapProblem(const std::string& java, int heapMegabytes, const std::string& folder);

}  // namespace jobs
