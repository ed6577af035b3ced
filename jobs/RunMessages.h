// What a finished run says, wherever its texts were parsed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace jobs {

// How many of the failed texts a failure message names.
inline constexpr std::size_t kNamedFailures = 3;

// Names the first failed texts (`named`, at most kNamedFailures of them) of `failed` in all.
std::string FailureMessage(std::size_t failed, int texts, const std::vector<std::string>& named,
                           std::uint32_t exitStatus);

std::string DoneMessage(int texts, double seconds);

}  // namespace jobs
