/*
 * Converts importance and tag values to stable names and Turkish labels, and names back to values.
 * The enum value is the index into the tables, so the rows must stay in enumerator order, and a
 * new enumerator needs both a row and a higher loop bound.
 */
#include "portal/ois_types.h"

namespace zv {

namespace {

struct Named {
    const char* name;
    const char* label;
};

constexpr Named kImportance[] = {{"high", "Çok önemli"}, {"medium", "Orta"}, {"low", "Önemsiz"}};
constexpr Named kTags[] = {
    {"exam", "Sınav"},          {"change", "Ders değişikliği"}, {"homework", "Ödev / teslim"},
    {"application", "Başvuru"}, {"material", "Ders materyali"}, {"info", "Duyuru"}};

} // namespace

QString oisImportanceName(OisImportance importance) {
    return QString::fromUtf8(kImportance[int(importance)].name);
}
QString oisImportanceLabel(OisImportance importance) {
    return QString::fromUtf8(kImportance[int(importance)].label);
}
// The match is exact and case-sensitive, and labels are not accepted: "high" is found, "High" and
// "Çok önemli" give nullopt.
std::optional<OisImportance> oisImportanceFromName(const QString& name) {
    for (int i = 0; i < 3; ++i) {
        if (name == QLatin1String(kImportance[i].name))
            return OisImportance(i);
    }
    return std::nullopt;
}
QString oisTagName(OisTag tag) {
    return QString::fromUtf8(kTags[int(tag)].name);
}
QString oisTagLabel(OisTag tag) {
    return QString::fromUtf8(kTags[int(tag)].label);
}
std::optional<OisTag> oisTagFromName(const QString& name) {
    for (int i = 0; i < 6; ++i) {
        if (name == QLatin1String(kTags[i].name))
            return OisTag(i);
    }
    return std::nullopt;
}

// The first entry with the label wins; a missing label gives an empty string, just like an entry
// whose value is empty.
QString OisSchedule::infoValue(const QString& label) const {
    for (const auto& [l, v] : info) {
        if (l == label)
            return v;
    }
    return {};
}

} // namespace zv
