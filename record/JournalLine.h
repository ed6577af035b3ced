// One line of the record of finished texts: fields apart by tabs, then a checksum of them, so that
// a line cut short by a crash, or one the disk garbled, is known and passed over.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace record {

// Appends a line of `fields` to `out`, its end included. A field may hold any byte.
void AppendLine(std::string& out, const std::vector<std::string_view>& fields);

// Puts the fields of a line without its end into `fields`: views of the line itself, or of
// `unescaped` for the rare field that was written escaped. False when its checksum does not hold.
// Both vectors are reused from line to line.
bool ReadLine(std::string_view line, std::vector<std::string_view>& fields,
              std::vector<std::string>& unescaped);

}  // namespace record
