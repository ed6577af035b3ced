// One line of the record of finished texts: fields apart by tabs, then a checksum of them, so that
// a line cut short by a crash, or one the disk garbled, is known and passed over.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace record {

// Appends a line of `fields` to `out`, its end included. A field may hold any byte.
void AppendLine(std::string& out, const std::vector<std::string_view>& fields);

// The fields of a line without its end; nothing when its checksum does not hold.
std::optional<std::vector<std::string>> ReadLine(std::string_view line);

}  // namespace record
