// The parser's models as people download them: in the parser's models archive
// (stanford-parser-VERSION-models.jar), or in the parser's own zip, which holds that archive. The
// models inside are listed, and the chosen one unpacked into the user's data folder.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "modelarchive/ZipDirectory.h"
#include "modelarchive/ZipSource.h"

namespace modelarchive {

// Whether "Load Parser" takes `path` as an archive of models rather than as a model: by its name,
// a ".jar" or a ".zip".
bool IsModelArchive(std::string_view path);

// The language a model of the parser's own is for, by its file name (germanPCFG.ser.gz); empty
// when the name does not say. Only a first listing: the chosen model is asked what it is.
std::string LanguageByName(std::string_view fileName);

struct TArchiveModel {
  std::string FileName;  // germanPCFG.ser.gz
  std::string Path;      // its path inside the archive, through the inner models archive if any
  std::string Language;  // by its name, maybe empty
  std::uint64_t Size = 0;
};

class TModelArchive {
 public:
  // Reads the archive's table of contents, and that of each models archive ("*-models.jar") in
  // it, which for a deflated one means inflating it whole. Throws std::runtime_error with a
  // readable message for an archive that cannot be read, is damaged, or holds no model
  // ("*.ser.gz"); TStopped when `goOn` says to stop.
  TModelArchive(const std::string& path, TGoOn goOn);
  ~TModelArchive();

  const std::vector<TArchiveModel>& Models() const { return models_; }

  // Unpacks model `index` into `modelsFolder` (which ends with the path separator), into a folder
  // named after the archive that holds it (stanford-parser-3.9.2-models), and returns its path.
  // The content is checked against its CRC-32 before it takes its name; a file already there
  // with that very content is kept as it is. Throws as the constructor does.
  std::string Unpack(std::size_t index, const std::string& modelsFolder) const;

 private:
  struct TPlace;  // where a model is: in which archive, as which entry
  std::unique_ptr<TFileSource> file_;
  std::vector<std::unique_ptr<TEntrySource>> inner_;
  std::vector<TArchiveModel> models_;
  std::vector<TPlace> places_;
};

}  // namespace modelarchive
