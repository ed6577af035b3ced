// CI runs the Windows tests or fails; a developer's own run goes on without them. The scripts run
// from a copy of the repository's .ci and scripts folders, with no Windows archives beside it and
// a bootstrap that only says it ran.
#include <gtest/gtest.h>

#include <filesystem>

#include "RunProgram.h"
#include "TempFolder.h"

namespace {

namespace fs = std::filesystem;

class CiRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    repo = temp.MakeFolder("repo");
    for (const char* script : {".ci/run", "scripts/test"}) {
      fs::create_directories(fs::path(repo + "/" + script).parent_path());
      fs::copy_file(QUILLMARK_SOURCE_FOLDER "/" + std::string(script), repo + "/" + script);
    }
    fs::permissions(temp.Write("repo/scripts/bootstrap", "#!/bin/sh\necho bootstrap ran\nexit 9\n"),
                    fs::perms::owner_all);
    environment.remove("QUILLMARK_WINDOWS_ARCHIVES");
  }

  TTempFolder temp;
  std::string repo;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
};

TEST_F(CiRunTest, FailsBeforeBuildingWhenTheWindowsArchivesAreMissing) {
  const TOutcome ci = RunProgram("bash", {Q(repo + "/.ci/run")}, environment);
  EXPECT_NE(ci.status, 0) << ci.output;
  EXPECT_NE(ci.output.find("No Qt archive for Windows in " + temp.Path()), std::string::npos)
      << ci.output;
  EXPECT_EQ(ci.output.find("bootstrap ran"), std::string::npos) << ci.output;
}

TEST_F(CiRunTest, DevelopersOwnRunGoesOnWithoutThem) {
  const TOutcome test = RunProgram("bash", {Q(repo + "/scripts/test")}, environment);
  EXPECT_EQ(test.status, 9) << test.output;
  EXPECT_NE(test.output.find("bootstrap ran"), std::string::npos) << test.output;
}

}  // namespace
