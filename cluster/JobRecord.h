// What a cluster's job adds to the record of finished texts, as a run on this computer does: its
// texts count as not finished while it runs, and those its tasks finished are recorded once it is
// over, even when that is a later start of the program that follows it.
#pragma once

#include <string>
#include <vector>

#include "selection/TextList.h"

namespace cluster {

// Notes in the job's folder each checked text and its result as this computer names them, and
// how the text is now. Throws std::runtime_error when the note cannot be written.
void NoteJobTexts(const std::string& jobFolder, const selection::TTextList& list);

// Once the job is submitted: takes back what the record held of its texts.
void BeginJobRecord(const std::string& jobFolder);

// Records the texts that the tasks finished without failure, counted from 0 in the job's order,
// unless a text changed since the job was submitted. Returns what the end message adds about the
// texts left unparsed, as after a run on this computer (see jobs::UnparsedNote).
std::string RecordFinishedTexts(const std::string& jobFolder, const std::vector<int>& finished,
                                int texts);

}  // namespace cluster
