#pragma once

#include "core/theme/theme_data.h"

#include <QObject>
#include <QVariantAnimation>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace zv {

// The theme screens bind to (Theme.colors.primary, Theme.text.titleLarge,
// Theme.card.radius, ...). The root sets themeId ("system" or a palette id),
// systemDark (the operating system's mode, used for "system") and textScale;
// a change of palette moves every colour over 450 ms.
class Theme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString themeId READ themeId WRITE setThemeId NOTIFY changed)
    Q_PROPERTY(bool systemDark READ systemDark WRITE setSystemDark NOTIFY changed)
    Q_PROPERTY(double textScale READ textScale WRITE setTextScale NOTIFY changed)
    Q_PROPERTY(QString paletteId READ paletteId NOTIFY changed)
    Q_PROPERTY(bool dark READ dark NOTIFY changed)
    Q_PROPERTY(bool transitioning READ transitioning NOTIFY changed)
    Q_PROPERTY(int transitionDuration READ transitionDuration CONSTANT)
    Q_PROPERTY(zv::ColorRoles colors READ colors NOTIFY changed)
    Q_PROPERTY(QColor pageBackground READ pageBackground NOTIFY changed)
    Q_PROPERTY(zv::BrandColors brand READ brand NOTIFY changed)
    Q_PROPERTY(QList<QColor> brandGradient READ brandGradient NOTIFY changed)
    Q_PROPERTY(zv::TextStyles text READ text NOTIFY changed)
    Q_PROPERTY(zv::CardStyle card READ card NOTIFY changed)
    Q_PROPERTY(zv::AppBarStyle appBar READ appBar NOTIFY changed)
    Q_PROPERTY(zv::NavigationRailStyle rail READ rail NOTIFY changed)
    Q_PROPERTY(zv::NavigationBarStyle navigationBar READ navigationBar NOTIFY changed)
    Q_PROPERTY(zv::ChipStyle chip READ chip NOTIFY changed)
    Q_PROPERTY(zv::SnackBarStyle snackBar READ snackBar NOTIFY changed)
    Q_PROPERTY(zv::DialogStyle dialog READ dialog NOTIFY changed)
    Q_PROPERTY(zv::TooltipStyle tooltip READ tooltip NOTIFY changed)
    // What ThemeRoot hands to the Qt Quick Controls Material style.
    Q_PROPERTY(int materialTheme READ materialTheme NOTIFY changed)
    Q_PROPERTY(QColor materialPrimary READ materialPrimary NOTIFY changed)
    Q_PROPERTY(QColor materialAccent READ materialAccent NOTIFY changed)
    Q_PROPERTY(QColor materialBackground READ materialBackground NOTIFY changed)
    Q_PROPERTY(QColor materialForeground READ materialForeground NOTIFY changed)

public:
    static constexpr int kTransitionMs = 450;

    // No default: QML reaches the instance through create().
    explicit Theme(QObject* parent);

    // The engine's instance, the same object QML sees as Theme; created on
    // first use and owned by the engine.
    static Theme* of(QQmlEngine* engine);
    static Theme* create(QQmlEngine* engine, QJSEngine*) { return of(engine); }
    // Selects the Material style for Qt Quick Controls; call before loading QML.
    static void useMaterialStyle();

    QString themeId() const { return m_themeId; }
    void setThemeId(const QString& id);
    bool systemDark() const { return m_systemDark; }
    void setSystemDark(bool dark);
    double textScale() const { return m_textScale; }
    void setTextScale(double factor);

    // The palette in force: for "system", indigo or indigo_dark by systemDark.
    QString paletteId() const;
    bool dark() const { return m_current.dark; }
    bool transitioning() const { return m_animation.state() == QAbstractAnimation::Running; }
    int transitionDuration() const { return kTransitionMs; }

    // The theme as shown now (mid-transition: interpolated), text scaled.
    const ThemeData& current() const { return m_current; }
    ColorRoles colors() const { return m_current.colors; }
    QColor pageBackground() const { return m_current.pageBackground; }
    BrandColors brand() const { return m_current.brand; }
    QList<QColor> brandGradient() const { return m_current.brand.gradient; }
    TextStyles text() const { return m_current.text; }
    CardStyle card() const { return m_current.card; }
    AppBarStyle appBar() const { return m_current.appBar; }
    NavigationRailStyle rail() const { return m_current.rail; }
    NavigationBarStyle navigationBar() const { return m_current.navigationBar; }
    ChipStyle chip() const { return m_current.chip; }
    SnackBarStyle snackBar() const { return m_current.snackBar; }
    DialogStyle dialog() const { return m_current.dialog; }
    TooltipStyle tooltip() const { return m_current.tooltip; }

    int materialTheme() const { return m_current.dark ? 1 : 0; } // Material.Light, Material.Dark
    QColor materialPrimary() const { return m_current.colors.primary; }
    QColor materialAccent() const { return m_current.colors.primary; }
    QColor materialBackground() const { return m_current.pageBackground; }
    QColor materialForeground() const { return m_current.colors.onSurface; }

    // Any palette's theme with the current text scale, for previews.
    Q_INVOKABLE zv::ThemeData themeFor(const QString& id) const;
    // The palettes in picker order: {id, label, dark}.
    Q_INVOKABLE QVariantList palettes() const;
    // Ends a running transition at its target (start-up, tests).
    Q_INVOKABLE void finishTransition();

Q_SIGNALS:
    void changed();

private:
    void retarget();
    void refresh();

    QString m_themeId = QStringLiteral("system");
    bool m_systemDark = false;
    double m_textScale = 1.0;
    ThemeData m_from; // unscaled, where the transition started
    ThemeData m_to;   // unscaled target
    ThemeData m_current;
    double m_t = 1.0;
    QVariantAnimation m_animation;
};

} // namespace zv
