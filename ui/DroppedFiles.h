// What a file browser drops onto the list, in the core's terms.
#pragma once

#include <QList>
#include <QMimeData>
#include <QUrl>

#include "selection/DroppedItems.h"

namespace ui {

// Whether a drag brings at least one file or folder of this computer: nothing else is taken.
bool BringsLocalFiles(const QMimeData& data);

// The dropped items with each local file's path as the file system's bytes.
selection::TDroppedItems DroppedItemsOf(const QList<QUrl>& urls);

}  // namespace ui
