/*
 * Turns a model's traits and the user's choices into the parts of a parser command. The
 * constructor settles everything once: it drops the formats the model cannot give and any encoding
 * the model already reads. The accessors then only format what was kept. WithJava copies the whole
 * set with another launcher, and GuiCommand builds a set from defaults so that it shares the same
 * heap and class-path rules.
 */
#include "jobs/ParserOptions.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace jobs {
namespace {

// Encoding names as Java takes them: letter case does not matter.
bool SameEncoding(std::string_view a, std::string_view b) {
  // The four-iterator form also compares lengths, so "UTF-8" never matches "UTF-8X"; tolower takes
  // unsigned char so that bytes above 127 stay defined.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

const std::vector<std::string_view> kOutputFormatChoices = {
    "penn",     "oneline", "wordsAndTags", "typedDependencies", "typedDependenciesCollapsed",
    "conll2007"};

const std::vector<std::string_view> kTextEncodingChoices = {
    "UTF-8",        "ISO-8859-1",   "ISO-8859-15", "windows-1252", "windows-1250",
    "windows-1251", "windows-1256", "KOI8-R",      "GB18030",      "GBK",
    "Big5",         "Shift_JIS",    "EUC-JP",      "EUC-KR",       "UTF-16"};

bool NeedsTypedDependencies(std::string_view format) {
  return format == "typedDependencies" || format == "typedDependenciesCollapsed" ||
         format == "conll2007";
}

// resultEncoding_ reads encoding_, which is declared, and so built, before it. Take a model that
// reads ISO-8859-1: texts in "iso-8859-1" give no -encoding and UTF-8 results, while texts in
// UTF-8 give -encoding UTF-8.
TParserOptions::TParserOptions(const TModelTraits& model, const TParserChoices& choices)
    : heapMegabytes_(choices.HeapMegabytes),
      ejml_(model.NeedsEjml),
      encoding_(SameEncoding(choices.TextEncoding, model.Encoding) ? "" : choices.TextEncoding),
      resultEncoding_(encoding_.empty() ? std::string(kDefaultEncoding) : encoding_),
      maxLength_(choices.MaxLength) {
  for (const std::string& format : choices.OutputFormats) {
    // With {"penn", "typedDependencies"} and a model without typed dependencies, the joined list
    // is "penn" and FormatsLeftOut is true.
    if (!model.TypedDependencies && NeedsTypedDependencies(format)) {
      formatsLeftOut_ = true;
      continue;
    }
    outputFormats_ += (outputFormats_.empty() ? "" : ",") + format;
  }
  // A model without typed dependencies still gives its trees.
  if (outputFormats_.empty()) outputFormats_ = "penn";
}

TParserOptions TParserOptions::WithJava(std::string java) const {
  TParserOptions options = *this;
  options.java_ = std::move(java);
  return options;
}

std::string TParserOptions::HeapOption() const {
  return "-mx" + std::to_string(heapMegabytes_) + "m";
}

std::string TParserOptions::ClassPath(char listSeparator) const {
  std::string path = std::string(kParserArchive) + listSeparator;
  // Each archive ends with the separator, so with ':' and EJML the path is
  // "stanford-parser.jar:ejml-0.23.jar:".
  if (ejml_) path.append(kEjmlArchive).push_back(listSeparator);
  return path;
}

std::vector<TParserOption> TParserOptions::Options() const {
  std::vector<TParserOption> options = {{kOutputFormatOption, outputFormats_}};
  if (!encoding_.empty()) options.push_back({kEncodingOption, encoding_});
  // Zero or a negative limit adds no option.
  if (maxLength_ > 0) options.push_back({kMaxLengthOption, std::to_string(maxLength_)});
  return options;
}

std::vector<std::string> GuiCommand(const std::string& java, char listSeparator, int heapMegabytes,
                                    bool ejmlThere) {
  // Only EJML and the heap differ from the defaults; the formats and the encoding do not appear in
  // this command.
  TModelTraits model;
  model.NeedsEjml = ejmlThere;
  TParserChoices choices;
  choices.HeapMegabytes = heapMegabytes;
  const TParserOptions options(model, choices);
  return {java, options.HeapOption(), std::string(kClassPathOption),
          options.ClassPath(listSeparator), std::string(kGuiClass)};
}

}  // namespace jobs
