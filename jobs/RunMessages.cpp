/*
 * Builds the end-of-run texts for a failed parse and for a finished one.
 */
#include "jobs/RunMessages.h"

#include "jobs/ElapsedTime.h"
#include "platform/platform.h"

namespace jobs {

std::string FailureMessage(std::size_t failed, int texts, const std::vector<std::string>& named,
                           std::uint32_t exitStatus) {
  // Read as signed, a status of 4294967295 prints as -1.
  const std::string status = std::to_string(static_cast<std::int32_t>(exitStatus));
  // When no text was reported failed, the message gives only the status.
  if (failed == 0) return "The parsing failed with exit status " + status + ".";
  std::string message = "The parsing failed for " + std::to_string(failed) + " of " +
                        std::to_string(texts) + " texts: ";
  for (std::size_t i = 0; i < named.size(); ++i) message += (i ? ", " : "") + named[i];
  // With 5 failed and 3 named, the list reads "a, b, c, ...".
  if (failed > named.size()) message += ", ...";
  return message + " (exit status " + status + ").";
}

std::string DoneMessage(int texts, double seconds) {
  return std::to_string(texts) + " file(s), " +
         FormatSeconds(seconds, platform::DecimalSeparator()) + " second(s)!";
}

}  // namespace jobs
