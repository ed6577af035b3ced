// What one run that writes a result per text adds to the record of finished texts.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/platform.h"

namespace record {

// A text of the run and the file its result goes to. The text's path must outlive the record.
struct TRunText {
  std::string_view Text;
  std::string Result;
};

class TRunRecord {
 public:
  // `texts` in the run's order: a text is named by its place in it, from 0.
  TRunRecord(std::string journal, std::vector<TRunText> texts);
  ~TRunRecord();
  TRunRecord(const TRunRecord&) = delete;
  TRunRecord& operator=(const TRunRecord&) = delete;

  // Before anything runs: every text of the run counts as not finished from here on, whatever was
  // recorded of it before, and how each text and result is now is noted. Then, when `note` is
  // given, how the run began (its texts, their results and how each text was) is written into
  // that file, from which a later start of the program can record what the run finished when the
  // run could not. A hundred thousand stamps take longer than the start of a run: they are taken
  // on a thread of the record's own, in the run's order, far ahead of any parser, and what needs
  // a text's stamp waits for it.
  void Begin(std::string note = {});

  // The record of a run that was noted so and has begun: nothing when the note cannot be read.
  static std::unique_ptr<TRunRecord> Resume(std::string journal, const std::string& note);
  std::size_t Texts() const { return texts_.size(); }

  // Texts that the run finished without failure, into their results; each is recorded, with how
  // it and its result are now, unless the text changed since the run began.
  void Finished(const std::vector<int>& texts);
  int FinishedCount() const { return finished_; }

  // Removes the result of a text that the run was stopped in, when the run has written to it, as
  // it is no result; tells whether it did.
  bool RemoveHalfWritten(int text);
  const std::string& ResultOf(int text) const { return texts_[Index(text)].Result; }

  // Once the run is over: keeps the journal from growing without bound (see PruneWhenGrown).
  void Prune();

  // Why the record could not be written, when it could not; the run goes on without it.
  const std::string& Problem() const;

 private:
  static std::size_t Index(int text) { return static_cast<std::size_t>(text); }
  void Append(const std::string& lines);
  void Stamp(const std::string& note);
  void StampUpTo(std::size_t end);
  void Note(const std::string& note) const;
  // Waits until the stamps of the first `count` texts are taken; one more than the texts waits
  // for the lines and the note too.
  void WaitForStamps(std::size_t count) const;

  std::string noted_;  // what a resumed record's texts are views of
  std::string journal_;
  std::vector<TRunText> texts_;
  std::vector<std::optional<platform::TFileStamp>> textStamps_, resultStamps_;
  int finished_ = 0;
  std::string problem_;
  std::thread stamper_;
  std::atomic<std::size_t> stamped_{0};
  std::atomic<bool> stop_{false};
  bool begun_ = false;
};

}  // namespace record
