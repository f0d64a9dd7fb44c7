/*
 * Reads a release from JSON and orders dotted version numbers. fromJson refuses the whole object
 * when a required field is absent, of the wrong type or holds a malformed version, while the
 * optional fields fall back to defaults. compareVersion does not validate its input.
 */
#include "core/update/release_info.h"

#include "zelvora/build_config.h"

#include <QJsonObject>
#include <QRegularExpression>

namespace zv {

bool isValidReleaseVersion(const QString& version) {
    // Anchored, so the whole text has to match: "1.0.11" passes, while "1." and "1.0-beta" fail.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+(\\.[0-9]+){0,3}")));
    return pattern.match(version).hasMatch();
}

std::optional<ReleaseInfo> ReleaseInfo::fromJson(const QJsonValue& value) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    const QJsonValue version = o.value(QStringLiteral("version"));
    const QJsonValue url = o.value(QStringLiteral("url"));
    const QJsonValue sha = o.value(QStringLiteral("sha256"));
    if (!version.isString() || !url.isString() || !sha.isString())
        return std::nullopt;
    if (!isValidReleaseVersion(version.toString()))
        return std::nullopt;
    ReleaseInfo info;
    info.version = version.toString();
    info.url = url.toString();
    info.sha256 = sha.toString();
    const QJsonValue notes = o.value(QStringLiteral("notes"));
    if (notes.isString())
        info.notes = notes.toString();
    // Only a JSON boolean counts; the text "true" gives false.
    info.mandatory = o.value(QStringLiteral("mandatory")).toBool(false);
    return info;
}

namespace {
int versionPart(const QStringList& parts, int index) {
    if (index >= parts.size())
        return 0;
    bool ok = false;
    const int n = parts.at(index).trimmed().toInt(&ok, 10);
    return ok ? n : 0;
}
} // namespace

int compareVersion(const QString& version, const QString& own) {
    const QStringList a = version.split(QLatin1Char('.'));
    const QStringList b = own.split(QLatin1Char('.'));
    for (int i = 0; i < 4; ++i) {
        const int x = versionPart(a, i);
        const int y = versionPart(b, i);
        // The first differing part decides, as a number: for "1.10" against "1.9" the second parts
        // give 10 > 9, so the result is 1, where comparing text would say the opposite.
        if (x != y)
            return x > y ? 1 : -1;
    }
    return 0;
}

int compareVersion(const QString& version) {
    return compareVersion(version, QString::fromUtf8(build::appVersion));
}

} // namespace zv
