// How cmd is started for every script.
#pragma once

#include <string_view>

namespace platform {

// /d: no AutoRun command of the user's runs first (a "chcp 65001" there would change how the
// script's bytes are read). /v:off: "!" in a name stays itself whatever the user's
// DelayedExpansion setting. /s: everything between the outer quotes is the command, unchanged.
inline constexpr std::string_view kInterpreterSwitches = "/d /v:off /s /c";

}  // namespace platform
