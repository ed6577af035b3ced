// What the model and the user's choices make of the parser's commands, as the script builder
// writes them.
#include <gtest/gtest.h>

#include "jobs/ParseScript.h"
#include "jobs/ParserOptions.h"

namespace {

using jobs::TModelTraits;
using jobs::TParserChoices;
using jobs::TParserOptions;

// As the parser's own models answer (see quillmark.ModelInfo).
const TModelTraits kEnglish{"English", true, "UTF-8", false};
const TModelTraits kEnglishRnn{"English", true, "UTF-8", true};
const TModelTraits kGerman{"German", false, "ISO-8859-1", false};
const TModelTraits kChinese{"Chinese", true, "UTF-8", false};

class TStringSink : public jobs::TScriptSink {
 public:
  std::string text;
  void Write(std::string_view bytes) override { text.append(bytes); }
};

// The parser's command for the one text, up to the text: where its output goes is the script's
// own business (see ParseScriptTest).
std::string CommandFor(const jobs::TScriptDialect& dialect, const TParserOptions& options,
                       const jobs::TOneStart* oneStart = nullptr) {
  TStringSink sink;
  const std::string text = dialect.Batch ? R"(C:\t\a.txt)" : "/t/a.txt";
  const record::TResultNames results({text}, dialect.PathSeparator);
  jobs::TParseScript script(
      dialect, dialect.Batch ? R"(C:\m.ser.gz)" : "/m.ser.gz", options, false,
      dialect.Batch ? R"(C:\Q\)" : "/opt/q/",
      dialect.Batch ? R"(C:\Q\quillmark-texts.jar)" : "/opt/q/quillmark-texts.jar", "status", sink,
      results, oneStart);
  script.AddText(text);
  script.Finish();
  const std::size_t java = sink.text.find("java ");
  const std::string line = sink.text.substr(java, sink.text.find(dialect.LineEnd, java) - java);
  if (oneStart) return line;
  const std::string quoted = jobs::QuoteArgument(dialect, text);
  return line.substr(0, line.find(quoted) + quoted.size());
}

TParserChoices Choices(std::vector<std::string> formats, std::string encoding = "UTF-8",
                       int heap = 1000, int maxLength = 0) {
  return {std::move(formats), std::move(encoding), heap, maxLength};
}

// An English PCFG or Factored model with UTF-8 texts gives exactly the documented command; the
// batch form has the program's helper start it, to learn whether its output was written whole.
TEST(ParserOptions, AnEnglishModelWithUtf8TextsGivesTheDocumentedCommand) {
  for (const TParserOptions& options : {TParserOptions(), TParserOptions(kEnglish, {})}) {
    EXPECT_EQ(CommandFor(jobs::kBatchDialect, options),
              R"(java -mx1000m -cp "stanford-parser.jar;C:\Q\quillmark-texts.jar" )"
              R"(quillmark.WholeOutput edu.stanford.nlp.parser.lexparser.LexicalizedParser )"
              R"(-outputFormat "penn,typedDependencies" "C:\m.ser.gz" "C:\t\a.txt")");
    EXPECT_EQ(CommandFor(jobs::kShellDialect, options),
              "java -mx1000m -cp 'stanford-parser.jar:' "
              "edu.stanford.nlp.parser.lexparser.LexicalizedParser "
              "-outputFormat 'penn,typedDependencies' '/m.ser.gz' '/t/a.txt'");
    EXPECT_FALSE(options.FormatsLeftOut());
  }
}

TEST(ParserOptions, TheCommandFitsTheModelAndTheChoices) {
  struct TCase {
    const char* what;
    TModelTraits model;
    TParserChoices choices;
    std::string options;  // between the class and the model, in the shell form
    std::string heapAndClassPath;
  };
  const std::string plain = "-mx1000m -cp 'stanford-parser.jar:'";
  const TCase cases[] = {
      {"German, UTF-8 texts", kGerman, {}, "-outputFormat 'penn' -encoding 'UTF-8'", plain},
      {"German, texts in the model's encoding", kGerman, Choices({"penn"}, "iso-8859-1"),
       "-outputFormat 'penn'", plain},
      {"German, every format", kGerman,
       Choices({"penn", "oneline", "wordsAndTags", "typedDependencies",
                "typedDependenciesCollapsed", "conll2007"},
               "ISO-8859-1"),
       "-outputFormat 'penn,oneline,wordsAndTags'", plain},
      {"German, dependencies alone still give trees", kGerman,
       Choices({"typedDependencies"}, "ISO-8859-1"), "-outputFormat 'penn'", plain},
      {"Chinese, texts in GB18030", kChinese, Choices({"penn", "typedDependencies"}, "GB18030"),
       "-outputFormat 'penn,typedDependencies' -encoding 'GB18030'", plain},
      {"English RNN",
       kEnglishRnn,
       {},
       "-outputFormat 'penn,typedDependencies'",
       "-mx1000m -cp 'stanford-parser.jar:ejml-0.23.jar:'"},
      {"heap and longest sentence", kEnglish, Choices({"oneline", "conll2007"}, "UTF-8", 2500, 60),
       "-outputFormat 'oneline,conll2007' -maxLength '60'", "-mx2500m -cp 'stanford-parser.jar:'"},
      {"a model that could not be asked, texts in Latin-1", TModelTraits{},
       Choices({"penn", "typedDependencies"}, "ISO-8859-1"),
       "-outputFormat 'penn,typedDependencies' -encoding 'ISO-8859-1'", plain},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(CommandFor(jobs::kShellDialect, TParserOptions(c.model, c.choices)),
              "java " + c.heapAndClassPath +
                  " edu.stanford.nlp.parser.lexparser.LexicalizedParser " + c.options +
                  " '/m.ser.gz' '/t/a.txt'")
        << c.what;
  }
  EXPECT_TRUE(TParserOptions(kGerman, {}).FormatsLeftOut());
  EXPECT_FALSE(TParserOptions(kGerman, Choices({"penn", "oneline"})).FormatsLeftOut());
}

// The parser writes its results in the encoding it is told, and in UTF-8 when it is told none,
// as the real German model does with texts in its own ISO-8859-1.
TEST(ParserOptions, ResultsAreInTheEncodingTheParserIsTold) {
  const TModelTraits english{"English", true, "UTF-8", false};
  struct TCase {
    TModelTraits Model;
    const char* Texts;
    const char* Results;
  };
  const TCase cases[] = {
      {english, "UTF-8", "UTF-8"},
      {english, "ISO-8859-1", "ISO-8859-1"},
      {kChinese, "GB18030", "GB18030"},
      {kGerman, "ISO-8859-1", "UTF-8"},
      {kGerman, "iso-8859-1", "UTF-8"},
      {kGerman, "UTF-8", "UTF-8"},
      {kGerman, "windows-1252", "windows-1252"},
  };
  for (const TCase& test : cases)
    EXPECT_EQ(TParserOptions(test.Model, Choices({"penn"}, test.Texts)).ResultEncoding(),
              test.Results)
        << test.Model.Language << " " << test.Texts;
}

// The program's entry point gets the same options, its archive after EJML's.
TEST(ParserOptions, OneStartTakesTheSameOptions) {
  TStringSink list;
  const jobs::TOneStart oneStart{"/run/q/texts", list};
  EXPECT_EQ(CommandFor(jobs::kShellDialect,
                       TParserOptions({"German", false, "ISO-8859-1", true}, {}), &oneStart),
            "java -mx1000m -cp 'stanford-parser.jar:ejml-0.23.jar:/opt/q/quillmark-texts.jar' "
            "quillmark.ParseTexts -consoleSections -outputFormat 'penn' -encoding 'UTF-8' "
            "'/m.ser.gz' '/run/q/texts' 'status'; status=$?");
}

// The program's own Java, where the search path has none, is named by its path, quoted as every
// path is, the rest of the command as it was.
TEST(ParserOptions, AnotherJavaIsNamedByItsQuotedPath) {
  const TParserOptions options = TParserOptions(kEnglish, {}).WithJava(R"(C:\Q 1%\jre\java.exe)");
  EXPECT_EQ(options.Java(), R"(C:\Q 1%\jre\java.exe)");
  TStringSink sink;
  const record::TResultNames results({R"(C:\t\a.txt)"}, '\\');
  jobs::TParseScript script(jobs::kBatchDialect, R"(C:\m.ser.gz)", options, false, R"(C:\Q\)",
                            R"(C:\Q\quillmark-texts.jar)", "status", sink, results);
  script.AddText(R"(C:\t\a.txt)");
  script.Finish();
  EXPECT_NE(
      sink.text.find(R"("C:\Q 1%%\jre\java.exe" -mx1000m -cp )"
                     R"("stanford-parser.jar;C:\Q\quillmark-texts.jar" quillmark.WholeOutput )"),
      std::string::npos)
      << sink.text;
}

TEST(ParserOptions, TheParsersWindowHasEjmlWhenItIsThere) {
  EXPECT_EQ(jobs::GuiCommand("java", ':', 1000, false),
            (std::vector<std::string>{"java", "-mx1000m", "-cp", "stanford-parser.jar:",
                                      "edu.stanford.nlp.parser.ui.Parser"}));
  EXPECT_EQ(jobs::GuiCommand("C:\\Q\\java-runtime\\bin\\java.exe", ';', 3000, true),
            (std::vector<std::string>{"C:\\Q\\java-runtime\\bin\\java.exe", "-mx3000m", "-cp",
                                      "stanford-parser.jar;ejml-0.23.jar;",
                                      "edu.stanford.nlp.parser.ui.Parser"}));
}

}  // namespace
