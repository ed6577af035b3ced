// The program as `cmake --install` lays it out: found through its bin link, listed by the desktop,
// and working with the parser archive in the user's data folder, where an installed program keeps
// it. The installed program is driven by a test plugin that Qt loads into it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "RunProgram.h"
#include "TempFolder.h"

namespace {

namespace fs = std::filesystem;

class InstallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    prefix = temp.MakeFolder("prefix");
    const TOutcome install =
        RunProgram(QUILLMARK_CMAKE, {"--install", QUILLMARK_BUILD_FOLDER, "--prefix", Q(prefix)});
    ASSERT_EQ(install.status, 0) << install.output;
  }

  TTempFolder temp;
  std::string prefix;
};

TEST_F(InstallTest, LaysOutTheProgramForTheDesktop) {
  EXPECT_EQ(fs::canonical(prefix + "/bin/quillmark"),
            fs::path(prefix + "/lib/quillmark/quillmark"));
  EXPECT_TRUE(fs::exists(prefix + "/lib/quillmark/get-parser"));
  EXPECT_TRUE(fs::exists(prefix + "/share/quillmark/quillmark-texts.jar"))
      << "one start's entry point";
  for (const char* file : {"/share/man/man1/quillmark.1.gz", "/share/doc/quillmark/copyright",
                           "/share/doc/quillmark/changelog.gz"})
    EXPECT_TRUE(fs::exists(prefix + file)) << file;
  for (const char* size : {"16", "32", "48", "64", "128", "256"}) {
    EXPECT_TRUE(
        fs::exists(prefix + "/share/icons/hicolor/" + size + "x" + size + "/apps/quillmark.png"))
        << size;
  }
  const TOutcome desktop =
      RunProgram("desktop-file-validate", {Q(prefix + "/share/applications/quillmark.desktop")});
  EXPECT_EQ(desktop.status, 0) << desktop.output;
  const TOutcome metainfo = RunProgram(
      "appstreamcli", {"validate", "--no-net",
                       Q(prefix + "/share/metainfo/io.github.quillmark.quillmark.metainfo.xml")});
  EXPECT_EQ(metainfo.status, 0) << metainfo.output;
}

// Starts the installed program through its link, with the stand-in archive in `archiveFolder`,
// and has it parse one text as a person would, with one start of the parser for all the texts
// when asked; `data` is the user's data folder.
void ParseOneTextWithInstalledProgram(const TTempFolder& temp, const std::string& prefix,
                                      const std::string& data, const std::string& archiveFolder,
                                      bool startOnce = false) {
  fs::create_directories(archiveFolder);
  fs::copy_file(QUILLMARK_STANDIN_JAR, archiveFolder + "/stanford-parser.jar");
  temp.Write("texts/story.txt", "Installed programs parse too.");
  const std::string model = temp.Write("english.ser.gz", "model");
  // The desktop's folder opener is not wanted here; this one notes where it was sent.
  const std::string opened = temp.Path() + "/opened.txt";
  const std::string opener =
      temp.Write("bin/xdg-open", "#!/bin/sh\necho \"$1\" >>'" + opened + "'\n");
  fs::permissions(opener, fs::perms::owner_all);
  const std::string report = temp.Path() + "/report.txt";

  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  environment.insert("QT_PLUGIN_PATH", QUILLMARK_DRIVE_PLUGINS);
  environment.insert("QT_QPA_GENERIC_PLUGINS", "quillmarkdrive");
  environment.insert("QUILLMARK_DRIVE_REPORT", Q(report));
  environment.insert("QUILLMARK_DRIVE_TEXTS", Q(temp.Path() + "/texts"));
  environment.insert("QUILLMARK_DRIVE_MODEL", Q(model));
  environment.insert("XDG_DATA_HOME", Q(data));
  if (startOnce) environment.insert("QUILLMARK_DRIVE_START_ONCE", "1");
  environment.insert("PATH", Q(temp.Path() + "/bin:") + environment.value("PATH"));
  const TOutcome run = RunProgram(Q(prefix + "/bin/quillmark"), {}, environment);

  const std::string seen = ReadFile(report);
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(seen.find("icon found\n"), std::string::npos) << seen;
  // The program's folder is the link's target, where the folder dialog starts.
  EXPECT_NE(seen.find("folder dialog in " + prefix + "/lib/quillmark\n"), std::string::npos)
      << seen;
  EXPECT_EQ(seen.find("starting once\n") != std::string::npos, startOnce) << seen;
  EXPECT_NE(seen.find("message 1 file(s), "), std::string::npos) << seen;
  EXPECT_NE(seen.find("done\n"), std::string::npos) << seen;
  EXPECT_NE(ReadFile(temp.Path() + "/texts/story.par").find("(ROOT (S (X Installed)"),
            std::string::npos)
      << run.output;
  // The opener is started and not waited for, so it may still be on its way.
  for (int tries = 0; tries < 100 && ReadFile(opened).empty(); ++tries)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(ReadFile(opened), temp.Path() + "/texts\n");
}

TEST_F(InstallTest, ProgramStartedThroughItsLinkParsesWithTheArchiveBesideIt) {
  ParseOneTextWithInstalledProgram(temp, prefix, temp.MakeFolder("data"),
                                   prefix + "/lib/quillmark");
}

TEST_F(InstallTest, ProgramStartedThroughItsLinkParsesWithTheArchiveInTheUsersDataFolder) {
  const std::string data = temp.MakeFolder("data");
  ParseOneTextWithInstalledProgram(temp, prefix, data, data + "/quillmark");
}

// The entry point for one start is found where the program keeps its shared files.
TEST_F(InstallTest, ProgramStartedThroughItsLinkParsesWithOneStart) {
  const std::string data = temp.MakeFolder("data");
  ParseOneTextWithInstalledProgram(temp, prefix, data, data + "/quillmark", true);
}

}  // namespace
