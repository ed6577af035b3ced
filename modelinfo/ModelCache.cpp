/*
 * Remembers model answers in a flat file of NUL-ended fields, seven to a record: path, size,
 * modification time, language, typed-dependencies flag, encoding and EJML flag. FindTraits returns
 * the first record whose path, size and time match. StoreTraits reads the file, keeps at most 199
 * other records, and appends the new one. It writes the result under a new name and renames it
 * over the cache, so readers take no lock.
 */
#include "modelinfo/ModelCache.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <random>
#include <vector>

namespace modelinfo {
namespace {

// Each answer is a record of fields, each ended by a NUL byte, which no path holds.
constexpr std::size_t kFields = 7;
// Enough for every model a user keeps; the oldest answers go first.
constexpr std::size_t kRecords = 200;

// Orders StoreTraits calls within this process only.
std::mutex writing;

std::vector<std::string> ReadFields(const std::string& cachePath) {
  std::ifstream file(platform::StreamPath(cachePath), std::ios::binary);
  // A missing or unreadable file gives no bytes and so no records.
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<std::string> fields;
  for (std::size_t start = 0, end; (end = bytes.find('\0', start)) != std::string::npos;
       start = end + 1)
    fields.push_back(bytes.substr(start, end - start));
  // Bytes after the last NUL are never taken, and an incomplete last record is dropped: 15 fields
  // leave 14.
  fields.resize(fields.size() - fields.size() % kFields);
  return fields;
}

// `record` is the index of a record's first field. Only size and modification time of the stamp
// are compared.
bool SameFile(const std::vector<std::string>& fields, std::size_t record,
              const std::string& modelPath, const platform::TFileStamp& stamp) {
  return fields[record] == modelPath && fields[record + 1] == std::to_string(stamp.Size) &&
         fields[record + 2] == std::to_string(stamp.Modified);
}

}  // namespace

std::optional<jobs::TModelTraits> FindTraits(const std::string& cachePath,
                                             const std::string& modelPath,
                                             const platform::TFileStamp& stamp) {
  const std::vector<std::string> fields = ReadFields(cachePath);
  for (std::size_t record = 0; record < fields.size(); record += kFields) {
    if (!SameFile(fields, record, modelPath, stamp)) continue;
    jobs::TModelTraits traits;
    traits.Language = fields[record + 3];
    traits.TypedDependencies = fields[record + 4] == "1";
    traits.Encoding = fields[record + 5];
    traits.NeedsEjml = fields[record + 6] == "1";
    return traits;
  }
  return std::nullopt;
}

void StoreTraits(const std::string& cachePath, const std::string& modelPath,
                 const platform::TFileStamp& stamp, const jobs::TModelTraits& traits) {
  const std::lock_guard<std::mutex> lock(writing);
  std::vector<std::string> fields = ReadFields(cachePath);
  std::vector<std::string> kept;
  const std::size_t records = fields.size() / kFields;
  // Keeps the newest 199 records. With 250, it starts at record 51; with the new one appended, the
  // file holds at most 200.
  for (std::size_t record = records > kRecords - 1 ? records - (kRecords - 1) : 0; record < records;
       ++record) {
    if (fields[record * kFields] == modelPath) continue;  // an older answer for the same path
    kept.insert(kept.end(), fields.begin() + static_cast<std::ptrdiff_t>(record * kFields),
                fields.begin() + static_cast<std::ptrdiff_t>((record + 1) * kFields));
  }
  for (const std::string& field :
       {modelPath, std::to_string(stamp.Size), std::to_string(stamp.Modified), traits.Language,
        std::string(traits.TypedDependencies ? "1" : "0"), traits.Encoding,
        std::string(traits.NeedsEjml ? "1" : "0")})
    kept.push_back(field);

  std::error_code ignored;
  // Errors are ignored here: a folder that cannot be made shows up as the failed flush below.
  std::filesystem::create_directories(platform::StreamPath(cachePath).parent_path(), ignored);
  // Another copy of the program may write it at the same time: each writes a file of its own.
  const std::string written = cachePath + ".new-" + std::to_string(std::random_device()());
  {
    std::ofstream file(platform::StreamPath(written), std::ios::binary | std::ios::trunc);
    // Writing size + 1 bytes from c_str includes each field's ending NUL.
    for (const std::string& field : kept) file.write(field.c_str(), field.size() + 1);
    // A failed write leaves the old cache as it was and removes the partial file.
    if (!file.flush()) {
      file.close();
      std::filesystem::remove(platform::StreamPath(written), ignored);
      return;
    }
  }
  std::filesystem::rename(platform::StreamPath(written), platform::StreamPath(cachePath), ignored);
  // A failed rename leaves the temporary file, which is removed so that such files do not pile up.
  if (ignored) std::filesystem::remove(platform::StreamPath(written), ignored);
}

}  // namespace modelinfo
