// What a model is, asked of the model itself through the program's helper, and remembered per
// model file so that it is asked once.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "jobs/ParserOptions.h"
#include "platform/platform.h"

namespace modelinfo {

struct TModelInfo {
  bool Known = false;  // the model answered
  // Its answer; otherwise the defaults, which give the described command, except that a model
  // that could not be loaded for want of EJML says that it needs it.
  jobs::TModelTraits Traits;
  std::string Problem;  // why it could not be asked, when it could not
};

// Everything a question needs; the paths are full ones.
struct TModelQuestion {
  std::string HelperArchive;  // the program's own quillmark-texts.jar
  std::string ArchiveFolder;  // the parser's folder, ending with the path separator
  std::string ModelPath;
  std::string Java{jobs::kJavaLauncher};  // the launcher that runs the helper
};

// The launcher's arguments that ask a model.
std::vector<std::string> QuestionCommand(const TModelQuestion& question);

// What the helper's run says of the model.
TModelInfo ReadAnswer(const platform::TCapturedRun& run);

// The answer for an unchanged model file from the cache file at `cachePath`, or nothing.
std::optional<TModelInfo> Remembered(const std::string& cachePath, const std::string& modelPath);

// Asks the model, from the cache when the file is unchanged, and remembers a known answer there.
// It blocks for as long as the model takes to load, seconds to tens of seconds: it belongs on a
// thread of its own.
TModelInfo AskModel(const TModelQuestion& question, const std::string& cachePath);

}  // namespace modelinfo
