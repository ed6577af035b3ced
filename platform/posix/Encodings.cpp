// Conversions between the encodings of the parser's results and UTF-8, with glibc's iconv: it
// knows every encoding Java names for texts, under the same names, and needs no library besides.
#include <iconv.h>

#include <cerrno>
#include <stdexcept>

#include "platform/platform.h"

namespace platform {
namespace {

class TConverter {
 public:
  TConverter(std::string_view to, std::string_view from)
      : handle_(::iconv_open(std::string(to).c_str(), std::string(from).c_str())) {
    if (handle_ == reinterpret_cast<iconv_t>(-1))
      throw std::runtime_error("Text in the encoding \"" +
                               std::string(from == "UTF-8" ? to : from) +
                               "\" cannot be read on this system.");
  }
  ~TConverter() { ::iconv_close(handle_); }
  TConverter(const TConverter&) = delete;
  TConverter& operator=(const TConverter&) = delete;

  // Converts all of `text`; at a sequence that cannot be converted, `stuck` is asked what to put
  // in its place and how many bytes to pass over, or to give up by returning false.
  template <typename TStuck>
  bool Convert(std::string_view text, std::string& out, TStuck stuck) {
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    out.resize(text.size() * 2 + 16);
    std::size_t done = 0;
    while (inLeft > 0) {
      char* at = out.data() + done;
      std::size_t room = out.size() - done;
      const std::size_t result = ::iconv(handle_, &in, &inLeft, &at, &room);
      done = out.size() - room;
      if (result != static_cast<std::size_t>(-1)) break;
      if (errno == E2BIG) {
        out.resize(out.size() * 2);
      } else {
        std::size_t skip = 0;
        std::string instead;
        if (!stuck(instead, skip)) return false;
        out.resize(done);
        out += instead;
        done = out.size();
        out.resize(done + inLeft * 2 + 16);
        skip = std::min(skip, inLeft);
        in += skip;
        inLeft -= skip;
      }
    }
    out.resize(done);
    return true;
  }

 private:
  iconv_t handle_;
};

}  // namespace

std::string TextToUtf8(std::string_view text, std::string_view encoding) {
  if (encoding == "UTF-8") return std::string(text);
  TConverter converter("UTF-8", encoding);
  std::string out;
  // A unit of UTF-16 is two bytes; every other encoding resumes at the next byte.
  const std::size_t unit = encoding == "UTF-16" ? 2 : 1;
  converter.Convert(text, out, [&](std::string& instead, std::size_t& skip) {
    instead = "\xEF\xBF\xBD";
    skip = unit;
    return true;
  });
  return out;
}

std::optional<std::string> Utf8ToText(std::string_view text, std::string_view encoding) {
  if (encoding == "UTF-8") return std::string(text);
  TConverter converter(encoding, "UTF-8");
  std::string out;
  if (!converter.Convert(text, out, [](std::string&, std::size_t&) { return false; }))
    return std::nullopt;
  return out;
}

}  // namespace platform
