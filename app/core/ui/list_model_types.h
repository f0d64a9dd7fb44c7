#pragma once

#include "core/ui/keyed_list_model.h"

#include <QtQml/qqml.h>

namespace zv {

// The list models of the view-models and stores, as QML sees them.
struct KeyedListModelForeign {
    Q_GADGET
    QML_FOREIGN(zv::KeyedListModel)
    QML_ANONYMOUS
};

} // namespace zv
