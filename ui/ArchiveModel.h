// "Load Parser" given the parser's models archive or its zip: the models in it are read behind a
// progress box that can be cancelled, the person chooses one, and it is unpacked into the user's
// data folder, where it is loaded from.
#pragma once

#include <QWidget>
#include <optional>
#include <string>

#include "ui/QtDesktop.h"

namespace ui {

// The path of the unpacked model; nothing when the person cancelled. Throws std::runtime_error
// with a readable message for an archive that cannot be read or is damaged.
std::optional<std::string> ModelFromArchive(TQtDesktop& desktop, QWidget* owner,
                                            const std::string& archive);

}  // namespace ui
