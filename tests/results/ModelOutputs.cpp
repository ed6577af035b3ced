#include "ModelOutputs.h"

#include <algorithm>

#include "jobs/ParserOptions.h"
#include "results/ResultFile.h"
#include "results/ResultSentence.h"
#include "results/SentenceIndex.h"

namespace testdata {

// The texts in data/models/texts. In Chinese the parser makes the closing quotation mark a
// sentence of its own, which chineseFactored tags as punctuation; the segmenting model takes
// "本书（很有趣）。" for one word, and the first full stop with it.
const std::vector<TModel> kModels = {
    {"englishPCFG", 3, 3, true},     {"englishPCFG.caseless", 3, 3, true},
    {"englishFactored", 3, 3, true}, {"englishRNN", 3, 3, true},
    {"wsjPCFG", 3, 3, true},         {"wsjFactored", 3, 3, true},
    {"wsjRNN", 3, 3, true},          {"chinesePCFG", 3, 3, true},
    {"chineseFactored", 3, 2, true}, {"xinhuaPCFG", 3, 3, true},
    {"xinhuaFactored", 3, 3, true},  {"xinhuaFactoredSegmenting", 2, 2, true},
    {"germanPCFG", 2, 2, false},     {"germanFactored", 2, 2, false},
    {"frenchFactored", 2, 2, false}, {"spanishPCFG", 2, 2, false},
    {"arabicFactored", 2, 2, false},
};

namespace {

// The parser refuses typed dependencies to a model without them and writes nothing at all; it
// writes CoNLL rows for every model, their dependencies named "NULL" where it has no types.
bool Refuses(const TModel& model, std::string_view format) {
  return !model.TypedDependencies && format != "conll2007" && jobs::NeedsTypedDependencies(format);
}

TModelOutput Output(const TModel& model, std::string run,
                    const std::vector<std::string_view>& asked) {
  TModelOutput output;
  output.Model = &model;
  output.Run = run;
  output.Path = QUILLMARK_RESULTS_DATA "models/" + std::string(model.Name) + "-" + run + ".par";
  for (const std::string_view format : asked) {
    if (Refuses(model, format)) {
      output.Refused = true;
      continue;
    }
    output.Tree |= format == "penn" || format == "oneline";
    output.Tags |= format == "wordsAndTags";
    if (jobs::NeedsTypedDependencies(format) && output.DependenciesFrom.empty())
      output.DependenciesFrom = format;
  }
  const bool rowsAlone = output.DependenciesFrom == "conll2007" && !output.Tree && !output.Tags;
  output.Sentences = output.Refused ? 0 : rowsAlone ? model.RowSentences : model.Sentences;
  return output;
}

}  // namespace

std::vector<TModelOutput> ModelOutputs() {
  std::vector<TModelOutput> outputs;
  for (const TModel& model : kModels) {
    // As the program's run asks (jobs::TParserOptions): without the formats it takes for typed
    // dependencies where the model has none.
    std::vector<std::string_view> all;
    std::copy_if(jobs::kOutputFormatChoices.begin(), jobs::kOutputFormatChoices.end(),
                 std::back_inserter(all), [&](std::string_view format) {
                   return model.TypedDependencies || !jobs::NeedsTypedDependencies(format);
                 });
    outputs.push_back(Output(model, "all", all));
    for (const std::string_view format : jobs::kOutputFormatChoices)
      outputs.push_back(Output(model, std::string(format), {format}));
    // The parser lists both kinds of typed dependencies, one after the other.
    if (model.TypedDependencies)
      outputs.push_back(Output(model, "typedDependencies-typedDependenciesCollapsed",
                               {"typedDependencies", "typedDependenciesCollapsed"}));
  }
  return outputs;
}

std::vector<results::TSentence> ReadSentences(const std::string& path) {
  results::TResultFile file(path);
  const auto index = results::BuildIndex(file, [](std::uint64_t) { return true; });
  std::vector<results::TSentence> sentences;
  for (std::size_t i = 0; i < index->Count(); ++i)
    sentences.push_back(results::ReadSentenceAt(file, *index, i));
  return sentences;
}

}  // namespace testdata
