/*
 * Shapes the admin statistics map into the tile and bar lists that QML shows, and drives the
 * switch that opens OİS to everyone. The section's fetch makes one stats call and hands the same
 * map to both list builders, so tiles and bars come from one reply. The switch keeps no value of
 * its own: it sends the change through runAdminAction, then has the session refresh its flag, and
 * the session's changed signal is passed on to QML.
 */
#include "admin/ui/admin_overview.h"

#include "core/ui/scopes.h"
#include "platform/async/spawn.h"
#include "platform/json/json_read.h"

#include <QColor>

#include <algorithm>
#include <cmath>

namespace zv {

namespace {

constexpr double kTileGap = 12;

// Whole doubles are printed as integers because QString::number(double) keeps six significant
// digits: 1234567.0 would read 1.23457e+06, here it reads 1234567.
QString valueText(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return QStringLiteral("0");
    if (v.typeId() == QMetaType::QString)
        return v.toString();
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        // The bound keeps the cast inside qint64 and turns away infinity, which equals its own
        // floor; NaN already fails the comparison.
        if (d == std::floor(d) && std::abs(d) < 1e15)
            return QString::number(static_cast<qint64>(d));
        return QString::number(d);
    }
    const QString text = v.toString();
    return text.isEmpty() ? QStringLiteral("0") : text;
}

} // namespace

int overviewColumns(double width) {
    if (width >= 800)
        return 5;
    if (width >= 500)
        return 3;
    return 2;
}

// At 848 there are five columns and four gaps, so (848 - 48) / 5 = 160. Below 12 the gap alone
// exceeds the width and the result would be negative, hence the floor at 0.
double overviewTileWidth(double width) {
    const int n = overviewColumns(width);
    return std::max(0.0, (width - (n - 1) * kTileGap) / n);
}

QVariantList overviewTiles(const QVariantMap& stats) {
    struct Tile {
        const char* key;
        const char* label;
        const char* icon;
        const char* color;
    };
    static const Tile tiles[] = {
        {"users", "Kullanıcı", "people", "#3B82F6"},
        {"suspended", "Askıda", "block", "#EF4444"},
        {"bugs_open", "Açık hata raporu", "bug", "#F97316"},
        {"reports_open", "Açık şikayet", "flag", "#EC4899"},
        {"messages", "Mesaj", "chat", "#06B6D4"},
    };
    QVariantList out;
    for (const Tile& t : tiles) {
        // The labels hold Turkish letters and need fromUtf8; keys, icons and colours are plain
        // ASCII, where fromLatin1 is enough.
        const QString key = QString::fromLatin1(t.key);
        out.append(QVariantMap{{QStringLiteral("key"), key},
                               {QStringLiteral("label"), QString::fromUtf8(t.label)},
                               {QStringLiteral("icon"), QString::fromLatin1(t.icon)},
                               {QStringLiteral("color"), QColor(QString::fromLatin1(t.color))},
                               {QStringLiteral("value"), valueText(stats.value(key))}});
    }
    return out;
}

QVariantList departmentBars(const QVariantMap& stats) {
    const QVariantList rows = stats.value(QStringLiteral("by_dept")).toList();
    // Starting at 1 keeps the division below valid when there are no counts above zero. The
    // largest count must be known before any fraction, hence two passes: counts 8, 4 and -3 become
    // 8, 4 and 0, with fractions 1, 0.5 and 0.
    int largest = 1;
    QList<int> counts;
    for (const QVariant& row : rows) {
        // A count from outside: one beyond int, or below zero, draws no bar.
        bool number = false;
        const double value = row.toMap().value(QStringLiteral("n")).toDouble(&number);
        const int n = number ? std::max(0, checkedInt(value).value_or(0)) : 0;
        counts.append(n);
        largest = std::max(largest, n);
    }
    QVariantList out;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QVariantMap row = rows.at(i).toMap();
        const QVariant department = row.value(QStringLiteral("department"));
        const bool none = !department.isValid() || department.isNull();
        // The count text is taken from the received value, not from the clamped one, so a row
        // without a bar still shows what arrived.
        out.append(
            QVariantMap{{QStringLiteral("name"), none ? QStringLiteral("(boş)") : department.toString()},
                        {QStringLiteral("count"), valueText(row.value(QStringLiteral("n")))},
                        {QStringLiteral("fraction"), double(counts.at(i)) / largest}});
    }
    return out;
}

QCoro::Task<QVariant> AdminOverviewModel::fetch(const AdminService& service) {
    const QVariantMap stats = co_await service.stats();
    co_return QVariantMap{{QStringLiteral("tiles"), overviewTiles(stats)},
                          {QStringLiteral("departments"), departmentBars(stats)}};
}

OisForEveryoneSwitchModel::OisForEveryoneSwitchModel(QObject* parent) : QObject(parent) {}

void OisForEveryoneSwitchModel::setDependencies(AdminContext context, SessionController* session) {
    m_context = std::move(context);
    // Without this the previous session would go on triggering changed() here after the swap.
    if (m_session)
        m_session->disconnect(this);
    m_session = session;
    if (m_session)
        connect(m_session, &SessionController::changed, this, &OisForEveryoneSwitchModel::changed);
    Q_EMIT changed();
}

void OisForEveryoneSwitchModel::componentComplete() {
    // A session given earlier through setDependencies() is kept; the scopes are searched only when
    // there is none.
    if (!m_session)
        setDependencies(AdminContext::of(this), scopeFor<SessionController>(this, scope_names::session));
}

void OisForEveryoneSwitchModel::apply(bool enabled) {
    spawn(applyTask(enabled));
}

QCoro::Task<bool> OisForEveryoneSwitchModel::applyTask(bool enabled) {
    // The model may be destroyed during an await, so what is needed later is copied into the
    // coroutine first and members are touched again only after checking self.
    QPointer<OisForEveryoneSwitchModel> self(this);
    QPointer<SessionController> session = m_session;
    const AdminContext context = m_context;
    // A second call during a running change returns false and sends nothing.
    if (m_busy)
        co_return false;
    m_busy = true;
    Q_EMIT changed();
    const QString success =
        enabled ? QStringLiteral("OİS herkese açıldı.") : QStringLiteral("OİS artık sadece adminlere açık.");
    // Built outside the co_await statement (GCC 12 garbles captures of temporaries there).
    const AdminAction action = [enabled](const AdminService& s) { return s.setPortalForEveryone(enabled); };
    const bool ok = co_await runAdminAction(context, action, success);
    // The read-back runs even when the tab was left meanwhile.
    if (ok && session)
        co_await session->refreshOisForEveryone();
    if (self) {
        m_busy = false;
        Q_EMIT changed();
    }
    co_return ok;
}

} // namespace zv
