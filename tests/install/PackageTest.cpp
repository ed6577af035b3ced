// The Debian package as `cpack` makes it: what Debian's checker says of it, what it needs, and its
// whole life in a throwaway root: installed, the parser fetched there by root, removed, and
// nothing left in its folders.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <sstream>

#include "RunProgram.h"
#include "TempFolder.h"

namespace {

namespace fs = std::filesystem;

class PackageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string packages = temp.MakeFolder("packages");
    const TOutcome pack =
        RunProgram(QUILLMARK_CPACK,
                   {"--config", QUILLMARK_BUILD_FOLDER "/CPackConfig.cmake", "-B", Q(packages)});
    ASSERT_EQ(pack.status, 0) << pack.output;
    for (const auto& entry : fs::directory_iterator(packages))
      if (entry.path().extension() == ".deb") deb = entry.path().string();
    ASSERT_FALSE(deb.empty()) << pack.output;
  }

  // The paths the package holds, as "/usr/...".
  std::vector<std::string> Contents() const {
    const TOutcome contents = RunProgram("dpkg-deb", {"--contents", Q(deb)});
    std::vector<std::string> paths;
    std::istringstream lines(contents.output);
    for (std::string line; std::getline(lines, line);) {
      const std::size_t path = line.find(" ./");
      if (path == std::string::npos) continue;
      paths.push_back(line.substr(path + 2, line.find(" -> ") - path - 2));
    }
    return paths;
  }

  TTempFolder temp;
  std::string deb;
};

TEST_F(PackageTest, LintianFindsNoErrorsAndNoWarnings) {
  const TOutcome lintian =
      RunProgram("lintian", {"--allow-root", "--fail-on", "error,warning", Q(deb)});
  EXPECT_EQ(lintian.status, 0) << lintian.output;
  EXPECT_EQ(lintian.output.find("E: "), std::string::npos) << lintian.output;
  EXPECT_EQ(lintian.output.find("W: "), std::string::npos) << lintian.output;
}

TEST_F(PackageTest, NeedsTheLibrariesItLinksQtsPlatformPluginsAndAJavaRuntime) {
  const TOutcome depends = RunProgram("dpkg-deb", {"--field", Q(deb), "Depends"});
  for (const char* package :
       {"libc6", "libstdc++6", "libqt6core6", "libqt6gui6", "libqt6widgets6", "libpcre2-8-0",
        "zlib1g", "qt6-qpa-plugins", "default-jre | java-runtime"})
    EXPECT_NE(depends.output.find(package), std::string::npos) << depends.output;
  const TOutcome contents = RunProgram("dpkg-deb", {"--contents", Q(deb)});
  EXPECT_NE(contents.output.find("./usr/bin/quillmark -> ../lib/quillmark/quillmark"),
            std::string::npos)
      << contents.output;
}

// dpkg keeps its records inside the root it is given, so the machine's own are never touched.
// The throwaway root holds no other package, so the package's dependencies cannot be met there
// and are overridden.
TEST_F(PackageTest, InstalledGetParserRunByRootLeavesNothingInThePackagesFolders) {
  const std::string root = temp.MakeFolder("root");
  for (const char* folder : {"info", "updates", "triggers"})
    temp.MakeFolder("root/var/lib/dpkg/" + std::string(folder));
  temp.Write("root/var/lib/dpkg/status");
  const QStringList dpkg = {"--root", Q(root), "--force-depends"};
  const TOutcome install = RunProgram("dpkg", dpkg + QStringList{"--install", Q(deb)});
  ASSERT_EQ(install.status, 0) << install.output;
  ASSERT_TRUE(fs::exists(root + "/usr/lib/quillmark/quillmark")) << install.output;

  // Root, whose folders would all be writable, runs the installed get-parser.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove("XDG_DATA_HOME");
  environment.insert("HOME", Q(root + "/root"));
  const TOutcome fetch =
      RunProgram(Q(root + "/usr/lib/quillmark/get-parser"), {}, environment, 240);
  if (fetch.status == 3) {
    const std::size_t reason = fetch.output.find("Maven cannot reach");
    std::cout << "get-parser step not run: "
              << (reason == std::string::npos ? fetch.output : fetch.output.substr(reason));
  } else {
    EXPECT_EQ(fetch.status, 0) << fetch.output;
    const std::string data = root + "/root/.local/share/quillmark/";
    EXPECT_TRUE(fs::exists(data + "stanford-parser.jar")) << fetch.output;
    EXPECT_TRUE(fs::exists(data + "englishPCFG.ser.gz")) << fetch.output;
  }

  const TOutcome remove = RunProgram("dpkg", dpkg + QStringList{"--remove", "quillmark"});
  EXPECT_EQ(remove.status, 0) << remove.output;
  // Nothing else was installed there, so every folder the package brought goes with it.
  for (const std::string& path : Contents())
    EXPECT_FALSE(fs::exists(fs::symlink_status(root + path))) << path << "\n" << remove.output;
}

}  // namespace
