#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace zv {

// The shell's sections, in navigation order.
enum class Section { home, schedule, courses, exams, messages, tools, settings };
inline constexpr int kSectionCount = 7;

struct SectionInfo {
    QString label;
    QString icon;
};
SectionInfo sectionInfo(Section section);
QString sectionText(Section section); // "Section.home"

struct ShellLayout {
    bool wide = false;
    bool extendedRail = false;
    bool operator==(const ShellLayout&) const = default;
};
ShellLayout shellLayoutFor(double width);
// What the panel shows: in the narrow layout settings shows as home.
Section shownSection(Section current, bool wide);
bool backdropPlays(Section shown, bool backdropEverywhere);
double panelOpacity(Section shown, bool backdropEverywhere);
int backdropFps(Section shown);
// Portal features: the portal-for-everyone flag, else an admin's profile.
bool oisFeaturesVisible(bool oisForEveryone, bool profileLoaded, bool isAdmin);

// The same rules for QML.
class ShellLogic : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Shell)
    QML_SINGLETON

public:
    explicit ShellLogic(QObject* parent = nullptr) : QObject(parent) {}

    // [{section, label, icon}] for the rail (all seven) or the bar (no settings).
    Q_INVOKABLE QVariantList railEntries() const;
    Q_INVOKABLE QVariantList barEntries() const;
    Q_INVOKABLE bool wide(double width) const { return shellLayoutFor(width).wide; }
    Q_INVOKABLE bool extendedRail(double width) const { return shellLayoutFor(width).extendedRail; }
    Q_INVOKABLE int shown(int current, bool wide) const { return int(shownSection(Section(current), wide)); }
    Q_INVOKABLE bool backdropPlays(int shown, bool everywhere) const;
    Q_INVOKABLE double panelOpacity(int shown, bool everywhere) const;
    Q_INVOKABLE int backdropFps(int shown) const { return zv::backdropFps(Section(shown)); }
    Q_INVOKABLE bool oisFeaturesVisible(bool oisForEveryone, bool profileLoaded, bool isAdmin) const {
        return zv::oisFeaturesVisible(oisForEveryone, profileLoaded, isAdmin);
    }
    Q_INVOKABLE QString label(int section) const { return sectionInfo(Section(section)).label; }
    Q_INVOKABLE QVariantMap placeholder(int section) const;
};

} // namespace zv
