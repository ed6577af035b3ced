/*
 * Builds the sentences that a run's end message adds about texts left unparsed, results removed
 * and a record that could not be kept.
 */
#include "jobs/UnparsedNote.h"

namespace jobs {

std::string UnparsedNote(int notParsed, int texts, const std::vector<std::string>& removed,
                         const std::string& recordProblem) {
  std::string note;
  // Each sentence starts with a space so the note can follow the message directly; the note is
  // empty when there is nothing to say.
  if (notParsed > 0)
    note += " " + std::to_string(notParsed) + " of " + std::to_string(texts) +
            " texts were not parsed; \"Select Unparsed\" ticks them.";
  if (removed.size() == 1)
    note += " The half-written result \"" + removed[0] + "\" was removed.";
  else if (removed.size() > 1)
    note += " The half-written results of the " + std::to_string(removed.size()) +
            " texts in progress were removed.";
  if (!recordProblem.empty())
    note += " The record of parsed texts could not be kept: " + recordProblem;
  return note;
}

}  // namespace jobs
