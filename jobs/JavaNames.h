// The names the parser's Java is given. It decodes its arguments and the names in its list in its
// locale's character set and encodes them again to open a file, so a name it cannot decode would
// open another file, a look-alike, or none. Java also prints the names it is given to the console
// as they are. A name that would not come back exactly, or that holds a control character, is
// given as a link in the run's folder instead.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace jobs {

class TJavaNames {
 public:
  // `runFolder` ends with the path separator and is the run's own.
  TJavaNames(platform::TJavaLocale locale, std::string runFolder);

  // The locale Java is to be started in; empty for the session's own.
  const std::string& Locale() const { return locale_.Override; }

  // Whether Java reads `name` back as it is and can show it without harm.
  bool ReadsBack(std::string_view name) const;

  // The name by which Java is to reach `path`: the path itself, or a new link to it in the run's
  // folder, named `kind` and a number. A link to a file that does not exist yet has Java create
  // that file. Throws std::runtime_error when the link cannot be made.
  std::string For(std::string_view path, std::string_view kind);

 private:
  platform::TJavaLocale locale_;
  std::string runFolder_;
  std::size_t links_ = 0;
};

// Whether `text` is well-formed UTF-8, as Java's decoder takes it: no overlong forms, no
// surrogates, nothing beyond U+10FFFF.
bool IsUtf8(std::string_view text);

}  // namespace jobs
