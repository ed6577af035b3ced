#define PCRE2_CODE_UNIT_WIDTH 8
#include "selection/PathFilter.h"

#include <pcre2.h>

#include <stdexcept>

#include "platform/platform.h"

namespace selection {
namespace {

// Far above what any real expression needs on a path, far below what makes the window hang.
constexpr std::uint32_t kMatchLimit = 1'000'000;

std::string EngineMessage(int code) {
  PCRE2_UCHAR buffer[256];
  const int length = pcre2_get_error_message(code, buffer, sizeof buffer);
  return length < 0
             ? "regular expression error " + std::to_string(code)
             : std::string(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(length));
}

}  // namespace

struct TPathFilter::TEngine {
  pcre2_code* code = nullptr;
  pcre2_match_context* context = nullptr;
  pcre2_match_data* data = nullptr;
  ~TEngine() {
    pcre2_match_data_free(data);
    pcre2_match_context_free(context);
    pcre2_code_free(code);
  }
};

TPathFilter::TPathFilter(const std::string& expression) : engine_(std::make_unique<TEngine>()) {
  // Paths with bytes that are not UTF-8 are legal file names; they must not stop the filter.
  const std::uint32_t options = platform::PathsAreUtf8() ? PCRE2_UTF | PCRE2_MATCH_INVALID_UTF : 0;
  int error = 0;
  PCRE2_SIZE offset = 0;
  engine_->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(expression.data()), expression.size(),
                                options, &error, &offset, nullptr);
  if (!engine_->code) {
    throw std::runtime_error(EngineMessage(error) + " (at offset " + std::to_string(offset) + ")");
  }
  pcre2_jit_compile(engine_->code, PCRE2_JIT_COMPLETE);  // falls back to the interpreter if absent
  engine_->context = pcre2_match_context_create(nullptr);
  pcre2_set_match_limit(engine_->context, kMatchLimit);
  engine_->data = pcre2_match_data_create_from_pattern(engine_->code, nullptr);
}

TPathFilter::~TPathFilter() = default;

bool TPathFilter::Matches(std::string_view path) const {
  const int result = pcre2_match(engine_->code, reinterpret_cast<PCRE2_SPTR>(path.data()),
                                 path.size(), 0, 0, engine_->data, engine_->context);
  if (result >= 0) return true;
  if (result == PCRE2_ERROR_NOMATCH) return false;
  throw std::runtime_error(EngineMessage(result));
}

bool MatchesFilter(const std::string& expression, std::string_view path) {
  return TPathFilter(expression).Matches(path);
}

void ApplyFilter(TTextList& list, const std::string& expression) {
  if (list.Count() == 0) return;
  list.SetAllChecked(false);
  const TPathFilter filter(expression);
  int lastMatch = -1;
  try {
    for (int i = 0; i < list.Count(); ++i) {
      if (filter.Matches(list.Entry(i).Path)) {
        list.SetChecked(i, true);
        lastMatch = i;
      }
    }
  } catch (...) {
    list.SetAllChecked(false);
    throw;
  }
  if (lastMatch >= 0) {
    list.SelectEntry(lastMatch);
    list.SetCurrentFolder(FolderOf(list.Entry(lastMatch).Path, platform::PathSeparator()));
  }
}

std::string TrimFilterText(std::string_view text) {
  const auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return std::string(text);
}

}  // namespace selection
