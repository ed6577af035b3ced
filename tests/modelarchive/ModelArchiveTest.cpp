// Models listed and unpacked from archives made here: a models archive, and the parser's zip that
// holds one, stored or deflated; and archives that are damaged in the ways a download or a disk
// damages them.
#include <gtest/gtest.h>

#include <filesystem>

#include "TempFolder.h"
#include "ZipWriter.h"
#include "modelarchive/ModelArchive.h"
#include "platform/platform.h"

namespace {

using modelarchive::TArchiveModel;
using modelarchive::TModelArchive;

// Models are looked for under this folder of the archive: of ModelEntries, the three .ser.gz files
// here are listed, while the nndep file elsewhere is not.
const std::string kLexparser = "edu/stanford/nlp/models/lexparser/";
const std::string kJarName = "stanford-parser-9.9.9-models.jar";
// Written with the entry flag false, which the text calls stored, so its bytes appear as they are
// inside the archive and the CRC-32 cases can find and flip one.
const std::string kGerman = "a German model, stored as it is: " + std::string(3000, 'g');
const std::string kEnglish = "an English model, deflated: " + std::string(100000, 'e');

// Six entries, of which a listing keeps three in this order: germanPCFG, englishPCFG and mine; the
// manifest, the folder entry and the nndep file are left out. The argument lets a test swap the
// German model's bytes.
std::vector<TZipItem> ModelEntries(const std::string& german = kGerman) {
  return {{"META-INF/MANIFEST.MF", "Manifest-Version: 1.0\n"},
          {kLexparser, "", false},
          {kLexparser + "germanPCFG.ser.gz", german, false},
          {kLexparser + "englishPCFG.ser.gz", kEnglish},
          {kLexparser + "mine.ser.gz", "a model of the user's own"},
          {"edu/stanford/nlp/models/parser/nndep/english_SD.gz", "not a model of this parser"}};
}

class ModelArchiveTest : public ::testing::Test {
 protected:
  std::string Sep() const { return std::string(1, platform::PathSeparator()); }
  std::string Write(const std::string& name, const std::string& bytes) {
    return temp.Write(name, bytes);
  }
  // The models folder of the user's data, as the window gives it.
  std::string ModelsFolder() const { return temp.Path() + Sep() + "data" + Sep(); }
  // Finds a listed model by file name; when it is missing, the test is marked failed but goes on
  // with index 0.
  std::size_t IndexOf(const TModelArchive& archive, const std::string& fileName) {
    const auto& models = archive.Models();
    for (std::size_t i = 0; i < models.size(); ++i)
      if (models[i].FileName == fileName) return i;
    ADD_FAILURE() << fileName << " not listed";
    return 0;
  }

  TTempFolder temp;
};

// Taken by ending alone, in any letter case as the .ZIP name shows: a bare .ser.gz model and a
// name that is only "jar" are refused.
TEST(ModelArchiveNames, ArchivesAreTakenByTheirEnding) {
  EXPECT_TRUE(modelarchive::IsModelArchive("/x/stanford-parser-3.9.2-models.jar"));
  EXPECT_TRUE(modelarchive::IsModelArchive("/x/stanford-parser-4.2.0.ZIP"));
  EXPECT_FALSE(modelarchive::IsModelArchive("/x/englishPCFG.ser.gz"));
  EXPECT_FALSE(modelarchive::IsModelArchive("/x/jar"));
}

// The language comes from the file name, corpus names such as wsj and xinhua included; a name with
// no known language gives an empty string.
TEST(ModelArchiveNames, TheParsersModelsAreListedWithTheirLanguage) {
  const std::pair<const char*, const char*> cases[] = {
      {"englishPCFG.caseless.ser.gz", "English"},
      {"wsjRNN.ser.gz", "English"},
      {"xinhuaFactoredSegmenting.ser.gz", "Chinese"},
      {"chinesePCFG.ser.gz", "Chinese"},
      {"germanFactored.ser.gz", "German"},
      {"frenchFactored.ser.gz", "French"},
      {"spanishPCFG.ser.gz", "Spanish"},
      {"arabicFactored.ser.gz", "Arabic"},
      {"mine.ser.gz", ""}};
  for (const auto& [name, language] : cases)
    EXPECT_EQ(modelarchive::LanguageByName(name), language) << name;
}

// The models archive itself, and the parser's zip holding it deflated or stored: the same models,
// unpacked byte for byte into a folder named after the models archive.
TEST_F(ModelArchiveTest, ModelsAreListedAndUnpackedFromTheArchiveOrTheZipHoldingIt) {
  const std::string jar = ZipBytes(ModelEntries());
  // The models archive sits in a dated folder of the zip, so listed paths inside a zip gain this
  // prefix plus a slash.
  const std::string inZip = "stanford-parser-full-2099-01-01/" + kJarName;
  struct TCase {
    const char* name;
    std::string file;
    std::string prefix;  // of the models' paths
  };
  const TCase cases[] = {
      {"models archive", Write(kJarName, jar), ""},
      {"deflated in the zip",
       Write("deflated/stanford-parser-full.zip",
             ZipBytes({{"stanford-parser-full-2099-01-01/README.txt", "Read me."},
                       {inZip, jar, true},
                       {"stanford-parser-full-2099-01-01/stanford-parser.jar", "classes"}})),
       inZip + "/"},
      {"stored in the zip",
       Write("stored/stanford-parser-full.zip", ZipBytes({{inZip, jar, false}})), inZip + "/"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared before each case, since Unpack keeps a model it finds already unpacked and the case
    // would then not unpack its own.
    std::filesystem::remove_all(ModelsFolder());
    const TModelArchive archive(c.file, {});
    const std::vector<TArchiveModel>& models = archive.Models();
    ASSERT_EQ(models.size(), 3u);
    EXPECT_EQ(models[0].FileName, "germanPCFG.ser.gz");
    EXPECT_EQ(models[0].Path, c.prefix + kLexparser + "germanPCFG.ser.gz");
    EXPECT_EQ(models[0].Language, "German");
    EXPECT_EQ(models[0].Size, kGerman.size());
    EXPECT_EQ(models[1].Language, "English");
    EXPECT_EQ(models[2].FileName, "mine.ser.gz");
    EXPECT_EQ(models[2].Language, "");

    // Index 0 is the stored German model and 1 the deflated English one, so both ways of reading
    // an entry are compared byte for byte.
    for (const auto& [index, content] : {std::pair{0u, kGerman}, std::pair{1u, kEnglish}}) {
      const std::string unpacked = archive.Unpack(index, ModelsFolder());
      // The folder is named after the models archive without .jar, even when that archive sits
      // inside a zip.
      EXPECT_EQ(unpacked,
                ModelsFolder() + "stanford-parser-9.9.9-models" + Sep() + models[index].FileName);
      EXPECT_EQ(ReadFile(unpacked), content);
    }
  }
}

// A model already unpacked is kept as it is; one that is not the archive's is replaced.
TEST_F(ModelArchiveTest, AModelUnpackedBeforeIsKeptAndAnotherFileReplaced) {
  const TModelArchive archive(Write(kJarName, ZipBytes(ModelEntries())), {});
  const std::string unpacked = archive.Unpack(0, ModelsFolder());
  // The stamp shows the second Unpack left the file untouched rather than writing it again.
  const auto stamp = platform::FileStamp(unpacked);
  EXPECT_EQ(archive.Unpack(0, ModelsFolder()), unpacked);
  EXPECT_EQ(platform::FileStamp(unpacked), stamp);

  // Same name but only the first 100 bytes: a file that is not the archive's model, which Unpack
  // must replace with the whole model.
  Write("data/stanford-parser-9.9.9-models/germanPCFG.ser.gz", kGerman.substr(0, 100));
  EXPECT_EQ(archive.Unpack(0, ModelsFolder()), unpacked);
  EXPECT_EQ(ReadFile(unpacked), kGerman);
}

// Each damage is refused with a message that names it, and leaves no file behind.
TEST_F(ModelArchiveTest, ADamagedArchiveIsRefusedWithAMessage) {
  const std::string jar = ZipBytes(ModelEntries());
  std::string badCrc = jar;
  // Flips the lowest bit 40 bytes into the stored German model, so the entry's CRC-32 no longer
  // matches.
  badCrc[badCrc.find(kGerman) + 40] ^= 1;
  // The same flip, made before this jar is deflated into an outer zip, so only the inner entry is
  // damaged and the message must give the path through both archives.
  std::string badModelInJar = ZipBytes(ModelEntries(kGerman));
  badModelInJar[badModelInJar.find(kGerman) + 40] ^= 1;
  std::string garbled = jar;  // the deflated English model's bytes
  // The first match is the name in the English entry's local header, 18 characters long; bytes 10
  // to 59 after it become 0xFF, and only the start of the damage message is required.
  const std::size_t english = garbled.find("englishPCFG.ser.gz") + 18;
  for (std::size_t i = english + 10; i < english + 60; ++i) garbled[i] = '\xFF';
  struct TCase {
    const char* name;
    std::string bytes;
    const char* model;
    std::string message;
  };
  const TCase cases[] = {
      {"not a zip", "Just some text, not an archive at all.\n", "",
       "is not a zip archive, or it is cut short: its table of contents is missing."},
      {"cut short", jar.substr(0, jar.size() / 2), "",
       "is not a zip archive, or it is cut short: its table of contents is missing."},
      {"a model that does not match its CRC-32", badCrc, "germanPCFG.ser.gz",
       "germanPCFG.ser.gz\" in \"" + temp.Path() + Sep() +
           "models.jar\" is damaged: its content does not match its CRC-32."},
      {"in the zip, a model that does not match its CRC-32",
       ZipBytes({{"full/" + kJarName, badModelInJar, true}}), "germanPCFG.ser.gz",
       "germanPCFG.ser.gz\" in \"" + temp.Path() + Sep() + "models.jar/full/" + kJarName +
           "\" is damaged: its content does not match its CRC-32."},
      {"deflated bytes garbled", garbled, "englishPCFG.ser.gz", "\" is damaged: its "},
      {"no models", ZipBytes({{"README.txt", "no models here"}}), "",
       "holds no parser model (\"*.ser.gz\"), nor an archive of them (\"*-models.jar\")."},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(ModelsFolder());
    const std::string file = Write("models.jar", c.bytes);
    try {
      const TModelArchive archive(file, {});
      // Cases with no model name expect the constructor to throw before IndexOf is reached.
      archive.Unpack(IndexOf(archive, c.model), ModelsFolder());
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
    // Whatever was refused, the model folder is either absent or empty, so no partly unpacked
    // model stays.
    const std::string folder = ModelsFolder() + "stanford-parser-9.9.9-models";
    EXPECT_TRUE(!std::filesystem::exists(platform::StreamPath(folder)) ||
                std::filesystem::is_empty(platform::StreamPath(folder)));
  }
}

// Names from inside an archive that would reach outside its folder, or hide, are not listed.
TEST_F(ModelArchiveTest, NamesThatAreNotPlainFileNamesAreLeftOut) {
  // Names with a backslash climb, a drive letter or a leading dot; only good.ser.gz is listed.
  const TModelArchive archive(Write("odd-models.jar", ZipBytes({{"x/..\\..\\evil.ser.gz", "e"},
                                                                {"x/c:evil.ser.gz", "e"},
                                                                {"x/.hidden.ser.gz", "e"},
                                                                {"x/good.ser.gz", "g"}})),
                              {});
  ASSERT_EQ(archive.Models().size(), 1u);
  EXPECT_EQ(archive.Models()[0].FileName, "good.ser.gz");
}

TEST_F(ModelArchiveTest, TheUserCanStopTheWork) {
  const std::string file = Write(kJarName, ZipBytes(ModelEntries()));
  // A callback that always returns false makes the constructor throw TStopped instead of listing
  // the models.
  EXPECT_THROW(TModelArchive(file, [](std::uint64_t, std::uint64_t) { return false; }),
               modelarchive::TStopped);
}

}  // namespace
