// The answers of models, kept in a file of the user's data folder by model file: its path, size
// and time, so that a changed or replaced model is asked again.
#pragma once

#include <optional>
#include <string>

#include "jobs/ParserOptions.h"
#include "platform/platform.h"

namespace modelinfo {

std::optional<jobs::TModelTraits> FindTraits(const std::string& cachePath,
                                             const std::string& modelPath,
                                             const platform::TFileStamp& stamp);

// Replaces the file as a whole, so that a reader never finds half of it; a failure to write is
// ignored, as the model can be asked again.
void StoreTraits(const std::string& cachePath, const std::string& modelPath,
                 const platform::TFileStamp& stamp, const jobs::TModelTraits& traits);

}  // namespace modelinfo
