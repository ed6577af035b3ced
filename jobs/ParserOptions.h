// The part of every parser command that depends on the model and on the user's choices: the heap,
// the class path, the output formats, the text encoding and the longest sentence. Built once for
// a run, and taken by every command that starts the parser, so that none builds it itself.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "jobs/ParserInterface.h"

namespace jobs {

// What a model says of itself (see the program's helper, quillmark.ModelInfo). The defaults are
// those of the parser's English models, which the described command was made for.
struct TModelTraits {
  std::string Language;  // "German"; empty when the model could not be asked
  bool TypedDependencies = true;
  std::string Encoding{kDefaultEncoding};  // what the model reads texts in when none is named
  bool NeedsEjml = false;
};

// What the user chose in the settings; the defaults give the described command.
struct TParserChoices {
  std::vector<std::string> OutputFormats = {"penn", "typedDependencies"};
  std::string TextEncoding{kDefaultEncoding};  // what the texts are in
  int HeapMegabytes = kHeapMegabytes;
  int MaxLength = 0;  // the longest sentence parsed, in words; 0 for no limit
};

// The parser's output formats that the user may choose, in the order the parser's help gives.
extern const std::vector<std::string_view> kOutputFormatChoices;

// The encodings people keep texts in, by the names Java knows them, UTF-8 first.
extern const std::vector<std::string_view> kTextEncodingChoices;

// Whether the parser can give a format only with a model that has typed dependencies.
bool NeedsTypedDependencies(std::string_view format);

// An option of the parser's command line and its value.
struct TParserOption {
  std::string_view Name;
  std::string Value;
};

class TParserOptions {
 public:
  TParserOptions() : TParserOptions(TModelTraits{}, TParserChoices{}) {}
  TParserOptions(const TModelTraits& model, const TParserChoices& choices);

  // The Java that starts the parser, as a command names it: `java` from the search path, or the
  // path of another launcher.
  const std::string& Java() const { return java_; }
  TParserOptions WithJava(std::string java) const;
  // "-mx1000m".
  std::string HeapOption() const;
  int HeapMegabytes() const { return heapMegabytes_; }
  // The relative class path, each archive followed by the system's list separator: the parser's
  // archive, then EJML's where the model needs it.
  std::string ClassPath(char listSeparator) const;
  bool NeedsEjml() const { return ejml_; }
  // The formats the model can give of those chosen, as the parser's option takes them.
  const std::string& OutputFormats() const { return outputFormats_; }
  // Whether the model gives less than what was chosen: trees only, no typed dependencies.
  bool FormatsLeftOut() const { return formatsLeftOut_; }
  // The options that follow the parser's class: -outputFormat, then -encoding when the texts are
  // not in the model's own encoding, then -maxLength when there is a limit.
  std::vector<TParserOption> Options() const;
  // The encoding the parser writes its results in: the one it is told, else UTF-8, whatever its
  // model reads (a German model reads ISO-8859-1 texts and writes UTF-8 results).
  const std::string& ResultEncoding() const { return resultEncoding_; }

 private:
  std::string java_{kJavaLauncher};
  int heapMegabytes_;
  bool ejml_;
  std::string outputFormats_;
  bool formatsLeftOut_ = false;
  std::string encoding_;  // empty: the model's own
  std::string resultEncoding_;
  int maxLength_;
};

// The parser's own window, started by `java` from the folder of the archive: the launcher's
// arguments. It has EJML on its class path when the archive is there, whatever the model.
std::vector<std::string> GuiCommand(const std::string& java, char listSeparator, int heapMegabytes,
                                    bool ejmlThere);

}  // namespace jobs
