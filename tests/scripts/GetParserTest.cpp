// scripts/get-parser with Maven replaced by a stand-in (fake-mvn) that answers as Maven does:
// where the parser goes, what each of Maven's failures makes of the exit status, and that a
// failed fetch leaves nothing behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "RunProgram.h"
#include "TempFolder.h"

namespace {

namespace fs = std::filesystem;

class GetParserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(temp.Path() + "/bin");
    fs::create_symlink(QUILLMARK_FAKE_MVN, temp.Path() + "/bin/mvn");
    environment.insert("PATH", Q(temp.Path() + "/bin:") + environment.value("PATH"));
    environment.insert("HOME", Q(temp.MakeFolder("home")));
    environment.remove("XDG_DATA_HOME");
    environment.insert("FAKE_MVN_GOALS", Q(temp.Path() + "/goals"));
    environment.insert("FAKE_MVN_MODEL", Q(temp.Write("model", "model")));
  }

  // A copy of the script at `place`, as the repository or an installation holds it.
  std::string CopyScript(const std::string& place) const {
    fs::create_directories(fs::path(place).parent_path());
    fs::copy_file(QUILLMARK_GET_PARSER, place);
    return place;
  }

  TOutcome GetParser(const std::string& script, const QStringList& arguments = {}) const {
    return RunProgram(Q(script), arguments, environment);
  }

  static void ExpectParserIn(const std::string& folder, const std::string& output) {
    EXPECT_EQ(ReadFile(folder + "/stanford-parser.jar"), "parser archive\n") << output;
    EXPECT_EQ(ReadFile(folder + "/ejml-0.23.jar"), "matrix archive\n") << output;
    EXPECT_EQ(ReadFile(folder + "/englishPCFG.ser.gz"), "model") << output;
    EXPECT_EQ(Names(folder + "/models"),
              (std::vector<std::string>{"englishPCFG.ser.gz", "germanPCFG.ser.gz"}));
    EXPECT_EQ(ReadFile(folder + "/models/germanPCFG.ser.gz"), "model") << output;
    // Copies, not links into Maven's folders, which Maven may clean.
    EXPECT_FALSE(fs::is_symlink(folder + "/models/germanPCFG.ser.gz"));
  }

  static std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  TTempFolder temp;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
};

TEST_F(GetParserTest, InstalledCopyPutsTheParserIntoTheUsersDataFolderNeverBesideTheProgram) {
  const std::string program = temp.Path() + "/usr/lib/quillmark";
  const std::string script = CopyScript(program + "/get-parser");
  fs::permissions(temp.Write("usr/lib/quillmark/quillmark", "program"), fs::perms::owner_all);
  struct TCase {
    const char* dataHome;  // nullptr: not set
    std::string folder;
  };
  for (const TCase& c : {TCase{nullptr, temp.Path() + "/home/.local/share/quillmark"},
                         TCase{"xdg", temp.Path() + "/xdg/quillmark"}}) {
    if (c.dataHome) environment.insert("XDG_DATA_HOME", Q(temp.Path() + "/" + c.dataHome));
    const TOutcome fetch = GetParser(script);
    EXPECT_EQ(fetch.status, 0) << fetch.output;
    ExpectParserIn(c.folder, fetch.output);
    EXPECT_EQ(Names(program), (std::vector<std::string>{"get-parser", "quillmark"}));
    const TOutcome help = GetParser(script, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("get-parser           in the user's data folder, " + c.folder),
              std::string::npos)
        << help.output;
  }
}

TEST_F(GetParserTest, RepositorysCopyPutsTheParserBesideTheBuiltProgram) {
  const TOutcome fetch = GetParser(CopyScript(temp.Path() + "/repo/scripts/get-parser"));
  EXPECT_EQ(fetch.status, 0) << fetch.output;
  ExpectParserIn(temp.Path() + "/repo/build/app", fetch.output);
}

// Without a version, what Maven runs would change with Maven's own release.
TEST_F(GetParserTest, NamesTheDependencyPluginsVersion) {
  const TOutcome fetch =
      GetParser(CopyScript(temp.Path() + "/get-parser"), {Q(temp.Path() + "/parser")});
  EXPECT_EQ(fetch.status, 0) << fetch.output;
  const std::string goals = ReadFile(temp.Path() + "/goals");
  EXPECT_TRUE(std::regex_match(
      goals, std::regex("(org\\.apache\\.maven\\.plugins:maven-dependency-plugin:[0-9.]+:"
                        "(copy|unpack)\n){3}")))
      << goals;
}

// Only a repository that cannot be connected to may be skipped (3); an answer from it, a full disk
// and every other failure fail (1) with Maven's reason. The lines are Maven's own, with the host
// made up.
TEST_F(GetParserTest, ExitsWithThreeOnlyWhenMavenCannotConnect) {
  const std::string transfer =
      "Failed to execute goal org.apache.maven.plugins:maven-dependency-plugin:3.6.1:copy "
      "(default-cli) on project standalone-pom: Unable to resolve artifact.: Could not transfer "
      "artifact edu.stanford.nlp:stanford-parser:jar:3.9.2 from/to central "
      "(https://repository.invalid/maven2): ";
  const std::string url =
      "https://repository.invalid/maven2/edu/stanford/nlp/stanford-parser/"
      "3.9.2/stanford-parser-3.9.2.jar";
  struct TCase {
    std::string reason;
    int status;
  };
  const TCase cases[] = {
      {transfer + "transfer failed for " + url +
           ": Unknown host repository.invalid: Temporary failure in name resolution",
       3},
      {transfer + "transfer failed for " + url +
           ": Connect to repository.invalid:443 [repository.invalid/192.0.2.1] failed: Connection "
           "refused",
       3},
      {transfer + "transfer failed for " + url +
           ": Connect to repository.invalid:443 [repository.invalid/192.0.2.1] failed: Network is "
           "unreachable (connect failed)",
       3},
      {transfer + "transfer failed for " + url + ", status: 503 Service Unavailable", 1},
      {transfer + "GET request of: edu/stanford/nlp/stanford-parser/3.9.2/"
                  "stanford-parser-3.9.2.jar from central failed: No space left on device",
       1},
      {"Failed to execute goal org.apache.maven.plugins:maven-dependency-plugin:3.6.1:copy "
       "(default-cli) on project standalone-pom: Unable to find/resolve artifact. Could not find "
       "artifact edu.stanford.nlp:stanford-parser:jar:3.9.2 in central "
       "(https://repository.invalid/maven2)",
       1},
  };
  const std::string script = CopyScript(temp.Path() + "/get-parser");
  for (const TCase& c : cases) {
    // A warning about another repository that could not be reached does not decide.
    environment.insert(
        "FAKE_MVN_OUTPUT",
        Q(temp.Write("maven-output",
                     "[INFO] Scanning for projects...\n"
                     "[WARNING] Could not transfer metadata from/to mirror "
                     "(http://127.0.0.1:1/maven2): Connection refused\n"
                     "[INFO] BUILD FAILURE\n[ERROR] " +
                         c.reason +
                         " -> [Help 1]\n[ERROR] \n[ERROR] To see the full stack trace of the "
                         "errors, re-run Maven with the -e switch.\n")));
    // Nor is the folder made before Maven has everything.
    const std::string target = temp.Path() + "/parser/new";
    const TOutcome fetch = GetParser(script, {Q(target)});
    EXPECT_EQ(fetch.status, c.status) << fetch.output;
    EXPECT_NE(fetch.output.find(c.reason), std::string::npos) << fetch.output;
    EXPECT_FALSE(fs::exists(temp.Path() + "/parser")) << c.reason;
  }
}

// The disk fills while the model is copied into place: a file size limit stops the copy half-way,
// as a full disk does, after the archive's copy has gone through.
TEST_F(GetParserTest, AFetchThatFailsWhilePlacingTheModelLeavesNeitherFile) {
  temp.Write("model", std::string(64 * 1024, 'm'));
  const std::string target = temp.MakeFolder("parser");
  const TOutcome fetch = RunProgram("bash",
                                    {"-c", "ulimit -f 16 && exec \"$0\" \"$@\"",
                                     Q(CopyScript(temp.Path() + "/get-parser")), Q(target)},
                                    environment);
  EXPECT_NE(fetch.status, 0) << fetch.output;
  EXPECT_NE(fetch.status, 3) << fetch.output;
  EXPECT_TRUE(Names(target).empty()) << fetch.output;
}

// The archive's first rename into place fails (a stand-in for mv refuses it): what was there
// before, an older archive with its model and nothing else, is all that is there afterwards.
TEST_F(GetParserTest, AFailedRenameLeavesWhatWasThereBefore) {
  const std::string target = temp.MakeFolder("parser");
  temp.Write("parser/stanford-parser.jar", "old archive");
  temp.Write("parser/englishPCFG.ser.gz", "old model");
  const std::string refused = temp.Path() + "/refused";
  temp.Write("bin/mv",
             "#!/bin/sh\n"
             "for last; do :; done\n"
             "if [ \"$last\" = '" +
                 target + "/stanford-parser.jar' ] && [ ! -e '" + refused + "' ]; then : >'" +
                 refused +
                 "'; exit 1; fi\n"
                 "exec /bin/mv \"$@\"\n");
  fs::permissions(temp.Path() + "/bin/mv", fs::perms::owner_all);
  const TOutcome fetch = GetParser(CopyScript(temp.Path() + "/get-parser"), {Q(target)});
  EXPECT_EQ(fetch.status, 1) << fetch.output;
  EXPECT_EQ(Names(target), (std::vector<std::string>{"englishPCFG.ser.gz", "stanford-parser.jar"}))
      << fetch.output;
  EXPECT_EQ(ReadFile(target + "/stanford-parser.jar"), "old archive");
  EXPECT_EQ(ReadFile(target + "/englishPCFG.ser.gz"), "old model");
}

// A second fetch replaces what the first put there, keeps the user's own models beside the
// parser's, and leaves nothing of its own work behind.
TEST_F(GetParserTest, AFetchOverAnEarlierOneReplacesItsFilesAndKeepsTheUsersModels) {
  const std::string target = temp.MakeFolder("parser");
  temp.Write("parser/stanford-parser.jar", "old archive");
  temp.Write("parser/models/englishPCFG.ser.gz", "old model");
  temp.Write("parser/models/mine.ser.gz", "trained by the user");
  const TOutcome fetch = GetParser(CopyScript(temp.Path() + "/get-parser"), {Q(target)});
  EXPECT_EQ(fetch.status, 0) << fetch.output;
  EXPECT_EQ(ReadFile(target + "/models/englishPCFG.ser.gz"), "model");
  EXPECT_EQ(ReadFile(target + "/models/mine.ser.gz"), "trained by the user");
  EXPECT_EQ(Names(target), (std::vector<std::string>{"ejml-0.23.jar", "englishPCFG.ser.gz",
                                                     "models", "stanford-parser.jar"}));
}

TEST_F(GetParserTest, AWrongOptionExitsWithTheDocumentedTwo) {
  const std::string script = CopyScript(temp.Path() + "/get-parser");
  const TOutcome wrong = GetParser(script, {"--userr"});
  EXPECT_EQ(wrong.status, 2) << wrong.output;
  const TOutcome help = GetParser(script, {"--help"});
  EXPECT_NE(help.output.find("2 when the command line is wrong"), std::string::npos) << help.output;
}

}  // namespace
