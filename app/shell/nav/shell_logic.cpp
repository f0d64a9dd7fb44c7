/*
 * Holds the shell's navigation and layout rules as free functions without state, and exposes them
 * to QML through ShellLogic. QML passes sections as plain ints, which the wrapper casts to Section
 * before calling the free function of the same purpose. The usual path is width to layout, layout
 * to shown section, and shown section to backdrop and panel opacity. Nothing range-checks the
 * ints, so callers must pass values taken from the entries' "section" field.
 */
#include "shell/nav/shell_logic.h"

#include <QFile>

namespace zv {

SectionInfo sectionInfo(Section section) {
    switch (section) {
    case Section::home:
        return {QStringLiteral("Ana Sayfa"), QStringLiteral("home")};
    case Section::schedule:
        return {QStringLiteral("Ders Programı"), QStringLiteral("calendar")};
    case Section::courses:
        return {QStringLiteral("Derslerim"), QStringLiteral("book")};
    case Section::exams:
        return {QStringLiteral("Sınavlar"), QStringLiteral("assignment")};
    case Section::messages:
        return {QStringLiteral("Mesajlar"), QStringLiteral("chat")};
    case Section::tools:
        return {QStringLiteral("Araçlar"), QStringLiteral("tools")};
    case Section::settings:
        return {QStringLiteral("Ayarlar"), QStringLiteral("settings")};
    }
    // Reached only by a value outside the enum, such as Section(9) cast from QML; label and icon
    // are then empty.
    return {};
}

// The names are indexed by enum value, so their order must match Section and the value must lie
// between 0 and 6.
QString sectionText(Section section) {
    static const char* names[] = {"home", "schedule", "courses", "exams", "messages", "tools", "settings"};
    return QStringLiteral("Section.") + QLatin1String(names[int(section)]);
}

// Both bounds are inclusive: 720 is already wide, 800 is wide without the extended rail, and 1100
// has both.
ShellLayout shellLayoutFor(double width) {
    return {width >= 720, width >= 1100};
}

Section shownSection(Section current, bool wide) {
    return (!wide && current == Section::settings) ? Section::home : current;
}

bool backdropPlays(Section shown, bool backdropEverywhere) {
    return shown == Section::home || backdropEverywhere;
}

// A panel over a playing backdrop is more see-through. Messages with the backdrop limited to home
// gets 0.93, while home gets 0.6 either way.
double panelOpacity(Section shown, bool backdropEverywhere) {
    return backdropPlays(shown, backdropEverywhere) ? 0.6 : 0.93;
}

int backdropFps(Section shown) {
    return shown == Section::home ? 60 : 30;
}

bool oisFeaturesVisible(bool oisForEveryone, bool profileLoaded, bool isAdmin) {
    return oisForEveryone || (profileLoaded && isAdmin);
}

namespace {

QVariantList entries(bool withSettings) {
    QVariantList list;
    // Walks the enum by number, so kSectionCount has to grow with Section or the new last entry is
    // left out.
    for (int i = 0; i < kSectionCount; ++i) {
        if (!withSettings && Section(i) == Section::settings)
            continue;
        const SectionInfo info = sectionInfo(Section(i));
        // The entry carries the enum value rather than its list position, so it stays correct even
        // if a skipped section were not the last one.
        list.append(QVariantMap{{QStringLiteral("section"), i},
                                {QStringLiteral("label"), info.label},
                                {QStringLiteral("icon"), info.icon}});
    }
    return list;
}

} // namespace

QVariantList ShellLogic::railEntries() const {
    return entries(true);
}
QVariantList ShellLogic::barEntries() const {
    return entries(false);
}

bool ShellLogic::backdropPlays(int shown, bool everywhere) const {
    // The zv:: prefix is required: the member of the same name hides the free function, and a
    // Section does not convert to the member's int parameter.
    return zv::backdropPlays(Section(shown), everywhere);
}

double ShellLogic::panelOpacity(int shown, bool everywhere) const {
    return zv::panelOpacity(Section(shown), everywhere);
}

// Only schedule and exams have a text; other sections return it empty along with their icon and
// title.
QVariantMap ShellLogic::placeholder(int section) const {
    const SectionInfo info = sectionInfo(Section(section));
    QString text;
    if (Section(section) == Section::schedule)
        text =
            QStringLiteral("OİS'e bağlandığında haftalık ders programın, derslik ve hoca bilgileriyle burada "
                           "görünecek.");
    else if (Section(section) == Section::exams)
        text =
            QStringLiteral("Sınav sonuçların, harf notların ve yaklaşan sınav tarihlerin burada görünecek.");
    return {{QStringLiteral("icon"), info.icon},
            {QStringLiteral("title"), info.label},
            {QStringLiteral("text"), text}};
}

} // namespace zv
