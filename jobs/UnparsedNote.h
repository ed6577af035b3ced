// What the end message of a run that writes a result per text adds about the texts it did not
// parse.
#pragma once

#include <string>
#include <vector>

namespace jobs {

// Empty when every text was parsed and recorded; otherwise sentences, each after a blank: how many
// texts were not parsed and that "Select Unparsed" ticks them, the half-written results that were
// removed, and why the record of parsed texts could not be kept.
std::string UnparsedNote(int notParsed, int texts, const std::vector<std::string>& removed,
                         const std::string& recordProblem);

}  // namespace jobs
