/*
 * Lists the parser models in a .jar or .zip archive, and in the "-models.jar" archives that lie
 * directly inside it, then unpacks one on request. The constructor records each model twice at one
 * index: its description in models_ and its place (source archive, entry, folder name) in places_,
 * so Unpack takes a model's index as listed. Unpack writes into a folder named after the archive
 * that held the model. It skips the work when a file of the same CRC-32 and size is already there,
 * and it writes through a ".part" file so a failed unpack leaves nothing under the model's name.
 */
#include "modelarchive/ModelArchive.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "platform/platform.h"

namespace modelarchive {

namespace {

constexpr std::string_view kModelEnding = ".ser.gz";
constexpr std::string_view kModelsArchiveEnding = "-models.jar";

// Letter case is ignored: "englishPCFG.SER.GZ" counts as a model.
bool EndsWithNoCase(std::string_view text, std::string_view ending) {
  return text.size() >= ending.size() &&
         std::equal(ending.begin(), ending.end(), text.end() - static_cast<long>(ending.size()),
                    [](char a, char b) {
                      return std::tolower(static_cast<unsigned char>(a)) ==
                             std::tolower(static_cast<unsigned char>(b));
                    });
}

std::string_view FileNameOf(std::string_view path, char separator) {
  const std::size_t last = platform::LastSeparator(path, separator);
  return last == std::string_view::npos ? path : path.substr(last + 1);
}

// Whether a name from inside an archive is a plain file name here too: nothing that a Windows path
// would read as a folder, a drive or a stream, nothing hidden, no control character.
bool PlainName(std::string_view name) {
  // No '/' test is needed, as the name comes from FileNameOf with '/' as the separator.
  return !name.empty() && name.front() != '.' && std::none_of(name.begin(), name.end(), [](char c) {
    return c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20;
  });
}

// The archive's name without ".jar" or ".zip".
std::string Stem(std::string_view fileName) {
  // Drops the last four characters: "english-models.jar" gives "english-models".
  return std::string(fileName.substr(0, fileName.size() - 4));
}

// A file's CRC-32 and size, or nothing when it cannot be read.
std::optional<std::pair<uLong, std::uint64_t>> FileCrc(const std::string& path) {
  std::FILE* file = platform::OpenFile(path, "rb");
  if (!file) return std::nullopt;
  std::vector<char> buffer(1 << 20);
  // crc32 with no buffer gives the starting value; the file is then read in 1 MiB pieces.
  uLong crc = crc32(0, nullptr, 0);
  std::uint64_t size = 0;
  while (const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), file)) {
    crc = crc32_z(crc, reinterpret_cast<const Bytef*>(buffer.data()), got);
    size += got;
  }
  // A read error ends the loop just as the end of the file does; ferror tells the two apart.
  const bool failed = std::ferror(file);
  std::fclose(file);
  if (failed) return std::nullopt;
  return std::pair{crc, size};
}

}  // namespace

// Kept at the same index as the model it locates in models_.
struct TModelArchive::TPlace {
  const TZipSource* archive;
  TZipEntry entry;
  std::string folder;  // the name of the folder it is unpacked into
};

bool IsModelArchive(std::string_view path) {
  return EndsWithNoCase(path, ".jar") || EndsWithNoCase(path, ".zip");
}

std::string LanguageByName(std::string_view fileName) {
  // The first matching prefix wins, and letter case counts: "wsjPCFG.ser.gz" gives English,
  // "germanFactored.ser.gz" gives German, and an unknown name gives nothing.
  static constexpr std::pair<std::string_view, std::string_view> kLanguages[] = {
      {"english", "English"}, {"wsj", "English"},   {"chinese", "Chinese"}, {"xinhua", "Chinese"},
      {"german", "German"},   {"french", "French"}, {"spanish", "Spanish"}, {"arabic", "Arabic"},
  };
  for (const auto& [start, language] : kLanguages)
    if (fileName.starts_with(start)) return std::string(language);
  return {};
}

TModelArchive::TModelArchive(const std::string& path, TGoOn goOn)
    : file_(std::make_unique<TFileSource>(path, std::move(goOn))) {
  const std::string outerFolder = Stem(FileNameOf(path, platform::PathSeparator()));
  const auto list = [&](const TZipSource& archive, const std::string& folder,
                        const std::string& prefix) {
    for (TZipEntry& entry : ReadDirectory(archive)) {
      const std::string_view fileName = FileNameOf(entry.Name, '/');
      if (!PlainName(fileName)) continue;
      // Only archives lying directly in the outer file are opened; a models archive inside one of
      // those is not searched.
      if (EndsWithNoCase(fileName, kModelsArchiveEnding) && &archive == file_.get()) {
        inner_.push_back(std::make_unique<TEntrySource>(archive, entry));
        continue;
      }
      if (!EndsWithNoCase(fileName, kModelEnding)) continue;
      // For a nested archive, the listed path carries the inner archive's name in front, as in
      // "english-models.jar/englishPCFG.ser.gz".
      models_.push_back(
          {std::string(fileName), prefix + entry.Name, LanguageByName(fileName), entry.Size});
      places_.push_back({&archive, std::move(entry), folder});
    }
  };
  list(*file_, outerFolder, {});
  for (std::size_t i = 0; i < inner_.size(); ++i) {
    // Takes what follows the outer path and one separator in the entry source's name, which is the
    // nested archive's path inside the outer one.
    const std::string name = inner_[i]->Name().substr(path.size() + 1);
    list(*inner_[i], Stem(FileNameOf(name, '/')), name + "/");
  }
  if (models_.empty())
    throw std::runtime_error("\"" + path +
                             "\" holds no parser model (\"*.ser.gz\"), nor an archive of them "
                             "(\"*-models.jar\").");
}

TModelArchive::~TModelArchive() = default;

std::string TModelArchive::Unpack(std::size_t index, const std::string& modelsFolder) const {
  const TPlace& place = places_.at(index);
  // modelsFolder is joined as it is, so it must end with a separator.
  const std::string folder = modelsFolder + place.folder + platform::PathSeparator();
  const std::string target = folder + models_[index].FileName;
  // A target that cannot be read counts as absent and is written again.
  if (const auto there = FileCrc(target);
      there && there->first == place.entry.Crc && there->second == place.entry.Size)
    return target;

  std::error_code error;
  std::filesystem::create_directories(platform::StreamPath(folder), error);
  if (error)
    throw std::runtime_error("Cannot create folder \"" + folder + "\". " + error.message());
  // Written beside its place, and renamed only once it is whole and checked.
  const std::string part = target + ".part";
  std::FILE* out = platform::OpenFile(part, "wb");
  if (!out) throw std::runtime_error("Cannot create file \"" + part + "\".");
  try {
    ReadEntry(*place.archive, place.entry, [&](std::string_view piece) {
      if (std::fwrite(piece.data(), 1, piece.size(), out) != piece.size())
        throw std::runtime_error("Cannot write \"" + part + "\"; the disk may be full.");
      return true;
    });
    // fclose can fail when its last buffered bytes cannot be written; out is cleared first so that
    // the catch does not close it a second time.
    const bool closed = std::fclose(out) == 0;
    out = nullptr;
    if (!closed) throw std::runtime_error("Cannot write \"" + part + "\"; the disk may be full.");
    // Whatever remove sets in error is reset or replaced by rename, which clears it on success, so
    // only a failed rename throws; a missing target is no error for remove.
    std::filesystem::remove(platform::StreamPath(target), error);
    std::filesystem::rename(platform::StreamPath(part), platform::StreamPath(target), error);
    if (error)
      throw std::runtime_error("Cannot rename \"" + part + "\" to \"" + target + "\". " +
                               error.message());
  } catch (...) {
    // On any failure (writing, reading the entry or renaming), closes the file if it is open,
    // removes the part file and rethrows.
    if (out) std::fclose(out);
    platform::RemoveFile(part);
    throw;
  }
  return target;
}

}  // namespace modelarchive
