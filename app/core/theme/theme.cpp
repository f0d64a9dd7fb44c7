/*
 * Holds the theme on screen and animates it between palettes. The setters lead to retarget(),
 * which starts a transition, or straight to refresh(), which blends m_from and m_to by m_t,
 * applies the text scale and emits changed(). The animation feeds m_t and calls refresh() on every
 * step.
 */
#include "core/theme/theme.h"

#include "core/theme/theme_palette.h"

#include <QJSEngine>
#include <QPointF>
#include <QQmlEngine>
#include <QQuickStyle>

namespace zv {

Theme::Theme(QObject* parent) : QObject(parent) {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    m_animation.setEasingCurve(curve);
    m_animation.setDuration(kTransitionMs);
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(1.0);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_t = value.toDouble();
        refresh();
    });
    connect(&m_animation, &QVariantAnimation::finished, this, [this] {
        m_t = 1.0;
        refresh();
    });
    // Both ends start on the same palette with m_t at 1, so the first theme appears without a
    // transition.
    m_to = zv::themeFor(paletteId());
    m_from = m_to;
    refresh();
}

Theme* Theme::of(QQmlEngine* engine) {
    static const QString name = QStringLiteral("zvTheme");
    if (auto* existing = engine->findChild<Theme*>(name, Qt::FindDirectChildrenOnly))
        return existing;
    auto* theme = new Theme(engine);
    theme->setObjectName(name);
    QJSEngine::setObjectOwnership(theme, QJSEngine::CppOwnership);
    return theme;
}

void Theme::useMaterialStyle() {
    QQuickStyle::setStyle(QStringLiteral("Material"));
}

QString Theme::paletteId() const {
    // "system" is resolved on each call, so a change of systemDark takes effect through
    // retarget().
    if (m_themeId == QLatin1String("system"))
        return m_systemDark ? QStringLiteral("indigo_dark") : QStringLiteral("indigo");
    return paletteById(m_themeId).id;
}

void Theme::setThemeId(const QString& id) {
    if (id == m_themeId)
        return;
    m_themeId = id;
    retarget();
}

void Theme::setSystemDark(bool dark) {
    if (dark == m_systemDark)
        return;
    m_systemDark = dark;
    retarget();
}

void Theme::setTextScale(double factor) {
    // Zero and negative factors are ignored and the previous scale stays.
    if (factor <= 0 || factor == m_textScale)
        return;
    m_textScale = factor;
    refresh();
}

void Theme::retarget() {
    const ThemeData& target = zv::themeFor(paletteId());
    // Going from "system" in light mode to "indigo" lands here: themeId differs but the palette is
    // the same.
    if (target.id == m_to.id) {
        Q_EMIT changed(); // the inputs changed, the colours did not
        return;
    }
    // Start from what is on screen, also when a transition is under way.
    m_from = ThemeData::lerp(m_from, m_to, m_t);
    // The target may change only after m_from was blended from the old one and the old m_t.
    m_to = target;
    m_t = 0.0;
    // start() does nothing on a running animation, so it is stopped first to begin again from
    // zero.
    m_animation.stop();
    m_animation.start();
    refresh();
}

void Theme::finishTransition() {
    m_animation.stop();
    m_from = m_to;
    // stop() does not emit finished(), so the end state is set by hand.
    m_t = 1.0;
    refresh();
}

void Theme::refresh() {
    ThemeData shown = m_t >= 1.0 ? m_to : ThemeData::lerp(m_from, m_to, m_t);
    // Scaling works on a copy while m_from and m_to stay unscaled. Otherwise a factor of 1.15
    // would compound to 1.3225 on the second refresh.
    shown.text = shown.text.scaled(m_textScale);
    // Must come after scaling, because the component fonts are copied from the text styles.
    shown.buildComponentStyles();
    m_current = std::move(shown);
    Q_EMIT changed();
}

ThemeData Theme::themeFor(const QString& id) const {
    ThemeData data = zv::themeFor(id);
    data.text = data.text.scaled(m_textScale);
    data.buildComponentStyles();
    return data;
}

QVariantList Theme::palettes() const {
    QVariantList out;
    for (const ThemePalette& p : themePalettes())
        out.append(QVariantMap{{QStringLiteral("id"), p.id},
                               {QStringLiteral("label"), p.label},
                               {QStringLiteral("dark"), p.dark()}});
    return out;
}

} // namespace zv
