#define PCRE2_CODE_UNIT_WIDTH 8
#include "selection/PathFilter.h"

#include <pcre2.h>

#include <algorithm>
#include <stdexcept>

#include "platform/platform.h"

namespace selection {
namespace {

// A match is first granted this many of the engine's match-limit steps, and twice as many each
// time it runs out. Ordinary expressions need fewer on a path, so they run once; and starting a
// match and scanning the path cost about that much anyway.
constexpr std::uint64_t kFirstGrant = 32;

// What a step of the interpreter costs next to a step of the JIT, roughly, so that a budget is
// about as long a wait with either.
constexpr std::uint64_t kInterpreterStepCost = 8;

// The JIT's stack for one match: enough for ordinary expressions on paths of several kilobytes.
// A match that needs more runs in the interpreter, which keeps its frames on the heap.
constexpr std::size_t kJitStackStart = 32 * 1024;
constexpr std::size_t kJitStackMaximum = 1024 * 1024;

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
  bool jit = false;
  pcre2_jit_stack* jitStack = nullptr;
  pcre2_match_context* context = nullptr;
  pcre2_match_data* data = nullptr;
  ~TEngine() {
    pcre2_match_data_free(data);
    pcre2_match_context_free(context);
    pcre2_jit_stack_free(jitStack);
    pcre2_code_free(code);
  }
};

TPathFilter::TPathFilter(const std::string& expression) : engine_(std::make_unique<TEngine>()) {
  // Paths with bytes that are not UTF-8 are legal file names; they must not stop the filter.
  // The end anchor means the end of the path, even when the path ends with a line feed.
  const std::uint32_t options =
      (platform::PathsAreUtf8() ? PCRE2_UTF | PCRE2_MATCH_INVALID_UTF : 0) | PCRE2_DOLLAR_ENDONLY;
  int error = 0;
  PCRE2_SIZE offset = 0;
  engine_->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(expression.data()), expression.size(),
                                options, &error, &offset, nullptr);
  if (!engine_->code) {
    throw std::runtime_error(EngineMessage(error) + " (at offset " + std::to_string(offset) + ")");
  }
  engine_->context = pcre2_match_context_create(nullptr);
  engine_->jit = pcre2_jit_compile(engine_->code, PCRE2_JIT_COMPLETE) == 0;
  if (engine_->jit) {
    engine_->jitStack = pcre2_jit_stack_create(kJitStackStart, kJitStackMaximum, nullptr);
    pcre2_jit_stack_assign(engine_->context, nullptr, engine_->jitStack);
  }
  engine_->data = pcre2_match_data_create_from_pattern(engine_->code, nullptr);
}

TPathFilter::~TPathFilter() = default;

// The engine cannot say how many steps a match took, only whether it stayed within its limit.
// So each match is granted a few steps, then twice as many each time it runs out, and the pass
// pays for every grant: never less than the work done, and not much more.
bool TPathFilter::Matches(std::string_view path) {
  std::uint32_t options = engine_->jit ? 0 : PCRE2_NO_JIT;
  for (std::uint64_t grant = kFirstGrant;; grant *= 2) {
    grant = std::min(grant, kFilterWorkBudget - workSpent_);
    if (grant == 0) throw std::runtime_error(EngineMessage(PCRE2_ERROR_MATCHLIMIT));
    workSpent_ += grant;
    const std::uint64_t steps = options & PCRE2_NO_JIT ? grant / kInterpreterStepCost : grant;
    pcre2_set_match_limit(engine_->context, static_cast<std::uint32_t>(
                                                std::clamp<std::uint64_t>(steps, 1, UINT32_MAX)));
    const int result = pcre2_match(engine_->code, reinterpret_cast<PCRE2_SPTR>(path.data()),
                                   path.size(), 0, options, engine_->data, engine_->context);
    if (result >= 0) return true;
    if (result == PCRE2_ERROR_NOMATCH) return false;
    if (result == PCRE2_ERROR_JIT_STACKLIMIT) {
      options = PCRE2_NO_JIT;
    } else if (result != PCRE2_ERROR_MATCHLIMIT) {
      throw std::runtime_error(EngineMessage(result));
    }
  }
}

void ApplyFilter(TTextList& list, const std::string& expression) {
  if (list.Count() == 0) return;
  list.SetAllChecked(false);
  TPathFilter filter(expression);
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
