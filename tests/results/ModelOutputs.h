// The real parser's results for each of its 17 models, written by data/models/regenerate: the
// model's text parsed with all six output formats the settings offer (those the model gives, as
// the program asks for them), with each format alone, as the parser was asked, and with both kinds
// of typed dependencies where the model has them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "results/Sentence.h"

namespace testdata {

struct TModel {
  const char* Name;       // the model's file in the parser's models folder, less ".ser.gz"
  std::size_t Sentences;  // how many sentences the parser found in its text
  // How many of them CoNLL rows alone show: the rows leave out punctuation, and with it a
  // sentence the model tagged as punctuation only.
  std::size_t RowSentences;
  bool TypedDependencies;  // whether the model gives them
};

// One result file: what the parser was asked for and what it holds.
struct TModelOutput {
  const TModel* Model;
  std::string Run;  // "all", the one format, or the formats joined by "-"
  std::string Path;
  bool Tree = false;  // penn or oneline was written
  bool Tags = false;  // wordsAndTags was written
  // The format of the dependencies the viewer shows: the first of those written in the settings'
  // order, as typed dependencies come before CoNLL rows; empty where none were written.
  std::string DependenciesFrom;
  bool Refused = false;       // the parser refused the model the one format and wrote nothing
  std::size_t Sentences = 0;  // how many the file holds
};

extern const std::vector<TModel> kModels;

// Every file of every model, the model's "all" first, then its formats in the settings' order,
// then both kinds of typed dependencies.
std::vector<TModelOutput> ModelOutputs();

// Every sentence of a result, read as the viewer reads it: through the index, one by one.
std::vector<results::TSentence> ReadSentences(const std::string& path);

}  // namespace testdata
