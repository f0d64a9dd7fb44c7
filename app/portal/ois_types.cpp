#include "portal/ois_types.h"

namespace zv {

QString OisSchedule::infoValue(const QString& label) const {
    for (const auto& [l, v] : info) {
        if (l == label)
            return v;
    }
    return {};
}

} // namespace zv
