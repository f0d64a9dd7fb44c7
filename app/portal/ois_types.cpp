#include "portal/ois_types.h"

namespace zv {

QString OisSchedule::infoValue(const QString& label) const {
    for (const auto& [l, v] : info) {
        if (l == label)
            return v;
    }
    return {};
}

namespace {
const char* const importanceNames[] = {"high", "medium", "low"};
const char* const tagNames[] = {"exam", "change", "homework", "application", "material", "info"};
} // namespace

QString oisImportanceName(OisImportance v) {
    return QString::fromLatin1(importanceNames[int(v)]);
}

QString oisTagName(OisTag v) {
    return QString::fromLatin1(tagNames[int(v)]);
}

OisImportance oisImportanceFromName(const QString& name) {
    for (int i = 0; i < 3; ++i) {
        if (name == QLatin1String(importanceNames[i]))
            return OisImportance(i);
    }
    return OisImportance::low;
}

OisTag oisTagFromName(const QString& name) {
    for (int i = 0; i < 6; ++i) {
        if (name == QLatin1String(tagNames[i]))
            return OisTag(i);
    }
    return OisTag::info;
}

} // namespace zv
