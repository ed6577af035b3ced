#include "cluster/JobRecord.h"

#include <numeric>
#include <optional>
#include <string_view>

#include "jobs/UnparsedNote.h"
#include "platform/platform.h"
#include "record/FinishedTexts.h"
#include "record/ResultNames.h"
#include "record/RunRecord.h"

namespace cluster {
namespace {

// Each text, its result and how the text was at submission, each ended by a NUL byte.
constexpr const char* kTextsHere = "texts-here";

// How a text is, as the note keeps it: "-" for one that is not there.
std::string StampOf(const std::string& text) {
  const std::optional<platform::TFileStamp> stamp = platform::FileStamp(text);
  return stamp ? std::to_string(stamp->Size) + " " + std::to_string(stamp->Modified) : "-";
}

struct TNotedText {
  std::string_view Text, Result, Stamp;
};

class TNote {
 public:
  explicit TNote(const std::string& jobFolder)
      : bytes_(platform::ReadWholeFile(jobFolder + kTextsHere)) {
    if (!bytes_) return;
    std::vector<std::string_view> fields;
    for (std::size_t start = 0, end; (end = bytes_->find('\0', start)) != std::string::npos;
         start = end + 1)
      fields.push_back(std::string_view(*bytes_).substr(start, end - start));
    for (std::size_t at = 0; at + 3 <= fields.size(); at += 3)
      texts_.push_back({fields[at], fields[at + 1], fields[at + 2]});
  }
  bool Read() const { return bytes_.has_value(); }
  const std::vector<TNotedText>& Texts() const { return texts_; }

 private:
  std::optional<std::string> bytes_;
  std::vector<TNotedText> texts_;  // views of bytes_
};

}  // namespace

void NoteJobTexts(const std::string& jobFolder, const selection::TTextList& list) {
  std::string note;
  // As the job's tasks name the results: the cluster's paths are this computer's.
  const record::TResultNames results(list, '/');
  for (int i = 0; i < list.Count(); ++i) {
    const selection::TTextEntry& entry = list.Entry(i);
    if (!entry.Checked) continue;
    for (const std::string& field : {entry.Path, results.Of(entry.Path), StampOf(entry.Path)})
      note.append(field).push_back('\0');
  }
  platform::ReplaceDurably(jobFolder + kTextsHere, note);
}

void BeginJobRecord(const std::string& jobFolder) {
  const TNote note(jobFolder);
  std::vector<record::TRunText> texts;
  for (const TNotedText& text : note.Texts())
    texts.push_back({text.Text, std::string(text.Result)});
  // A record that cannot be written is told of when the job is over, as it cannot be kept then.
  record::TRunRecord(record::JournalPath(), std::move(texts)).Begin();
}

std::string RecordFinishedTexts(const std::string& jobFolder, const std::vector<int>& finished,
                                int texts) {
  const TNote note(jobFolder);
  if (!note.Read())
    return jobs::UnparsedNote(texts, texts, {}, "the job's list of its texts is gone.");
  std::vector<record::TRunText> done;
  for (const int ordinal : finished) {
    if (ordinal < 0 || static_cast<std::size_t>(ordinal) >= note.Texts().size()) continue;
    const TNotedText& text = note.Texts()[static_cast<std::size_t>(ordinal)];
    // A text changed while the job ran may have been parsed as it was before.
    if (StampOf(std::string(text.Text)) != text.Stamp) continue;
    done.push_back({text.Text, std::string(text.Result)});
  }
  std::vector<int> all(done.size());
  std::iota(all.begin(), all.end(), 0);
  record::TRunRecord run(record::JournalPath(), std::move(done));
  run.Begin();
  run.Finished(all);
  run.Prune();
  return jobs::UnparsedNote(texts - run.FinishedCount(), texts, {}, run.Problem());
}

}  // namespace cluster
