#include "jobs/StatusFile.h"

#include <charconv>
#include <cstdio>
#include <memory>
#include <utility>

#include "platform/platform.h"

namespace jobs {
namespace {

struct TStatusLine {
  enum class TWord { Begun, Done, Failed };
  TWord Word;
  std::uint32_t Number;
};

bool ReadStatusLine(std::string_view line, TStatusLine& report) {
  // A crash of the machine may leave NUL bytes where the lines it was writing were, and a later
  // start appends after them: only what follows the last NUL byte was written whole.
  if (const auto hole = line.rfind('\0'); hole != std::string_view::npos)
    line.remove_prefix(hole + 1);
  // cmd's echo ends its lines with a space and CR LF.
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
  const auto space = line.find(' ');
  if (space == std::string_view::npos) return false;
  const std::string_view word = line.substr(0, space), number = line.substr(space + 1);
  if (word == "begun")
    report.Word = TStatusLine::TWord::Begun;
  else if (word == "done")
    report.Word = TStatusLine::TWord::Done;
  else if (word == "failed")
    report.Word = TStatusLine::TWord::Failed;
  else
    return false;
  if (number.empty() || number.size() > 9 || number.find_first_not_of("0123456789") != number.npos)
    return false;
  std::from_chars(number.data(), number.data() + number.size(), report.Number);
  return report.Number > 0;
}

}  // namespace

void TStatusFile::Poll() {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(platform::OpenFile(path_, "rb"),
                                                             std::fclose);
  if (!file || std::fseek(file.get(), offset_, SEEK_SET) != 0) return;
  char buffer[16384];
  std::size_t read;
  while ((read = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
    offset_ += static_cast<long>(read);
    partial_.append(buffer, read);
  }
  std::string_view rest = partial_;
  for (auto end = rest.find('\n'); end != std::string_view::npos; end = rest.find('\n')) {
    Read(rest.substr(0, end));
    rest.remove_prefix(end + 1);
  }
  partial_.erase(0, partial_.size() - rest.size());
}

void TStatusFile::Read(std::string_view line) {
  TStatusLine report;
  const bool afterUnread = std::exchange(afterUnread_, !ReadStatusLine(line, report));
  if (afterUnread_) return;
  if (report.Word == TStatusLine::TWord::Failed) MarkFailed(report.Number);
  if (report.Word != TStatusLine::TWord::Done) return;
  // A command reports its failure just before its "done": the line that could not be read may
  // have been that failure.
  if (afterUnread) MarkFailed(report.Number);
  if (report.Number <= donePrefix_) return;
  doneLater_.insert(report.Number);
  while (doneLater_.erase(static_cast<std::uint32_t>(donePrefix_ + 1))) ++donePrefix_;
}

void TStatusFile::MarkFailed(std::uint32_t number) {
  if (isFailed_.insert(number).second) failed_.push_back(number);
}

}  // namespace jobs
