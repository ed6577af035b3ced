#define PCRE2_CODE_UNIT_WIDTH 8
#include "selection/PathFilter.h"

#include <pcre2.h>

#include <algorithm>
#include <cstring>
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

pcre2_code* Compile(const std::string& expression, std::uint32_t options) {
  int error = 0;
  PCRE2_SIZE offset = 0;
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(expression.data()),
                                   expression.size(), options, &error, &offset, nullptr);
  if (!code) {
    throw std::runtime_error(EngineMessage(error) + " (at offset " + std::to_string(offset) + ")");
  }
  return code;
}

// Most paths are plain ASCII, which every mode of the engine reads alike.
bool IsAscii(std::string_view text) {
  const auto word = [&](std::size_t at) {
    std::uint64_t bytes;
    std::memcpy(&bytes, text.data() + at, sizeof bytes);
    return bytes;
  };
  std::uint64_t highBits = 0;
  if (text.size() < 8) {
    for (const char c : text) highBits |= static_cast<unsigned char>(c);
  } else {
    // The last word may overlap the one before it.
    for (std::size_t i = 0; i + 8 < text.size(); i += 8) highBits |= word(i);
    highBits |= word(text.size() - 8);
  }
  return (highBits & 0x8080808080808080u) == 0;
}

bool IsUtf8Error(int result) {
  return result <= PCRE2_ERROR_UTF8_ERR1 && result >= PCRE2_ERROR_UTF8_ERR21;
}

}  // namespace

// The expression compiled for one kind of path.
struct TPathFilter::TCompiled {
  pcre2_code* code = nullptr;
  std::uint32_t matchOptions = PCRE2_NO_JIT;  // none once the JIT has compiled it

  TCompiled(const std::string& expression, std::uint32_t options, bool jit)
      : code(Compile(expression, options)) {
    if (jit && pcre2_jit_compile(code, PCRE2_JIT_COMPLETE) == 0) matchOptions = 0;
  }
  ~TCompiled() { pcre2_code_free(code); }
  TCompiled(const TCompiled&) = delete;
  TCompiled& operator=(const TCompiled&) = delete;
};

struct TPathFilter::TEngine {
  // One form takes the paths that are not UTF-8, and ASCII ones, for which it is the quickest; a
  // form in plain UTF mode takes the other UTF-8 paths, as the JIT of the first misses \W, \D and
  // \S on letters of more than one byte. The first form runs in the interpreter for paths that are
  // not UTF-8, which matches those classes rightly there too.
  std::unique_ptr<TCompiled> anyBytes;
  std::unique_ptr<TCompiled> validUtf;
  pcre2_jit_stack* jitStack = nullptr;
  pcre2_match_context* context = nullptr;
  pcre2_match_data* data = nullptr;

  ~TEngine() {
    pcre2_match_data_free(data);
    pcre2_match_context_free(context);
    pcre2_jit_stack_free(jitStack);
  }
};

TPathFilter::TPathFilter(const std::string& expression) : engine_(std::make_unique<TEngine>()) {
  // The end anchor means the end of the path, even when the path ends with a line feed.
  const std::uint32_t options = PCRE2_DOLLAR_ENDONLY;
  // Paths with bytes that are not UTF-8 are legal file names on POSIX; they must not stop the
  // filter.
  engine_->anyBytes =
      std::make_unique<TCompiled>(expression, options | PCRE2_UTF | PCRE2_MATCH_INVALID_UTF, true);
  engine_->validUtf = std::make_unique<TCompiled>(expression, options | PCRE2_UTF, true);
  engine_->context = pcre2_match_context_create(nullptr);
  engine_->jitStack = pcre2_jit_stack_create(kJitStackStart, kJitStackMaximum, nullptr);
  pcre2_jit_stack_assign(engine_->context, nullptr, engine_->jitStack);
  engine_->data = pcre2_match_data_create_from_pattern(engine_->anyBytes->code, nullptr);
}

TPathFilter::~TPathFilter() = default;

// A path that is not UTF-8 fails the engine's check before any matching.
bool TPathFilter::Matches(std::string_view path) {
  int result = 0;
  if (IsAscii(path)) {
    result = Search(*engine_->anyBytes, engine_->anyBytes->matchOptions, path);
  } else {
    result = Search(*engine_->validUtf, engine_->validUtf->matchOptions, path);
    if (IsUtf8Error(result)) result = Search(*engine_->anyBytes, PCRE2_NO_JIT, path);
  }
  if (result >= 0) return true;
  if (result == PCRE2_ERROR_NOMATCH) return false;
  throw std::runtime_error(EngineMessage(result));
}

// The engine cannot say how many steps a match took, only whether it stayed within its limit.
// So each match is granted a few steps, then twice as many each time it runs out, and the pass
// pays for every grant: never less than the work done, and not much more.
int TPathFilter::Search(const TCompiled& compiled, std::uint32_t options, std::string_view path) {
  for (std::uint64_t grant = kFirstGrant;; grant *= 2) {
    grant = std::min(grant, kFilterWorkBudget - workSpent_);
    if (grant == 0) return PCRE2_ERROR_MATCHLIMIT;
    workSpent_ += grant;
    const std::uint64_t steps = options & PCRE2_NO_JIT ? grant / kInterpreterStepCost : grant;
    pcre2_set_match_limit(engine_->context, static_cast<std::uint32_t>(
                                                std::clamp<std::uint64_t>(steps, 1, UINT32_MAX)));
    const int result = pcre2_match(compiled.code, reinterpret_cast<PCRE2_SPTR>(path.data()),
                                   path.size(), 0, options, engine_->data, engine_->context);
    if (result == PCRE2_ERROR_JIT_STACKLIMIT) {
      options |= PCRE2_NO_JIT;
    } else if (result != PCRE2_ERROR_MATCHLIMIT) {
      return result;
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
