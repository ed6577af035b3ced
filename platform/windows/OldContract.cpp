// The single-command run and the case folding that callers still use until they move to
// PathKey and the several-worker RunAndWait.
#include "platform/platform.h"

namespace platform {

const std::string& FoldCase(std::string_view text, std::string& folded) {
  std::string buffer;
  folded = PathKey(text, buffer);
  return folded;
}

std::uint32_t RunAndWait(const std::string& commandLine, int showCommand, TConsole& console) {
  return RunAndWait(std::vector<std::string>{commandLine}, showCommand, console).ExitStatus;
}

}  // namespace platform
