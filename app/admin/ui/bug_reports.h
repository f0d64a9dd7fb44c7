#pragma once

#include "admin/admin_service.h"
#include "admin/ui/admin_section.h"
#include "core/ui/keyed_list_model.h"
#include "core/update/update_service.h"
#include "platform/async/account_guard.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace zv {

class SessionController;
class SnackBar;

namespace bug_text {
inline const QString titleTooShort = QStringLiteral("En az 4 karakter");
inline const QString bodyTooShort = QStringLiteral("En az 10 karakter");
inline const QString thanks = QStringLiteral("Teşekkürler! Raporun yöneticilere iletildi.");
inline const QString updated = QStringLiteral("Rapor güncellendi.");
} // namespace bug_text

// A status as the users' screen shows it. tone: "primary", "amber", "green"
// or "outline" (the screen turns it into a colour of the theme).
struct BugStatusLabel {
    QString label;
    QString tone;
    bool operator==(const BugStatusLabel&) const = default;
};
BugStatusLabel bugStatusLabel(const QString& status);

// The four statuses an admin sets, in the selector's order.
QList<QPair<QString, QString>> adminBugStatusLabels();
// The admin label of a status; a status outside the four reads as itself.
QString adminBugStatusLabel(const QString& status);
// What open-only keeps: "open" or "working".
bool isUnfinishedBugStatus(const QString& status);
// The note field as sent: trimmed, none when empty.
std::optional<QString> bugNoteToSend(const QString& field);

inline constexpr int kBugTitleMin = 4;
inline constexpr int kBugTitleMax = 120;
inline constexpr int kBugBodyMin = 10;
inline constexpr int kBugBodyMax = 2000;

// The users' "Hata bildir" screen: the form and the user's own reports.
// Another account finds neither the last one's reports nor what it typed.
class BugReportForm : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool reportsLoaded READ reportsLoaded NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    // {id, title, status, label, tone, date, note} newest first; note "" when blank.
    Q_PROPERTY(QVariantList reports READ reportRows NOTIFY changed)
    // Shown under the fields after the first press only.
    Q_PROPERTY(QString titleError READ titleError NOTIFY changed)
    Q_PROPERTY(QString bodyError READ bodyError NOTIFY changed)
    Q_PROPERTY(int titleLimit READ titleLimit CONSTANT)
    Q_PROPERTY(int bodyLimit READ bodyLimit CONSTANT)

public:
    explicit BugReportForm(QObject* parent = nullptr);
    BugReportForm(UpdateService* service, SessionController* session, SnackBar* snackBar,
                  QObject* parent = nullptr);

    bool signedIn() const;
    bool busy() const { return m_busy; }
    bool reportsLoaded() const { return m_reports.has_value(); }
    QString error() const { return m_error.value_or(QString()); }
    QVariantList reportRows() const;
    QString titleError() const { return m_titleError; }
    QString bodyError() const { return m_bodyError; }
    int titleLimit() const { return kBugTitleMax; }
    int bodyLimit() const { return kBugBodyMax; }

    // The field problems of a title and a description (empty when fine).
    static QString titleProblem(const QString& title);
    static QString bodyProblem(const QString& body);

    // False when the form was refused or the send failed.
    QCoro::Task<bool> submitTask(QString title, QString body);
    QCoro::Task<void> reloadTask();
    // submitted() follows a successful send, so the fields can clear.
    Q_INVOKABLE void submit(const QString& title, const QString& body);
    Q_INVOKABLE void reload();

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void changed();
    void submitted();
    // Another account signed in: the fields empty as after a send.
    void cleared();

private:
    void attach();
    void sessionChanged();
    void loadIfNeeded();
    void showSnack(const QString& text);
    QString currentUser() const;

    QPointer<SessionController> m_session;
    UpdateService* m_service = nullptr;
    QPointer<SnackBar> m_snackBar;
    bool m_injected = false;
    bool m_busy = false;
    bool m_loading = false;
    std::optional<QList<MyBugReport>> m_reports;
    AccountGuard m_account; // whose reports are held and whose sends are under way
    std::optional<QString> m_error;
    QString m_titleError;
    QString m_bodyError;
};

// The admins' tab "Hata raporları".
class AdminBugReportsModel : public zv::AdminSection {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool openOnly READ openOnly WRITE setOpenOnly NOTIFY openOnlyChanged)
    // {id, title, body, status, statusLabel, amber, meta, choice, note}, filtered.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
    // [{value, label}] of the selector.
    Q_PROPERTY(QVariantList statusOptions READ statusOptions CONSTANT)
    // The filtered rows as a model kept by report id, which the list shows:
    // a save, a reload or the filter leaves the tiles of the other reports as
    // they are. Its choice, note and expanded are the tile's own (see below).
    Q_PROPERTY(KeyedListModel* reportModel READ reportModel CONSTANT)

public:
    explicit AdminBugReportsModel(QObject* parent = nullptr);

    bool openOnly() const { return m_openOnly; }
    void setOpenOnly(bool on);
    // The loaded rows, only "open" and "working" ones while open-only is on.
    QVariantList rows() const;
    QVariantList statusOptions() const;
    KeyedListModel* reportModel() { return &m_reportModel; }

    // A tile's own state: the status chosen, the note as typed and whether
    // it is open. A tile takes them from its report when it first shows and
    // keeps them through saves, reloads and the filter, so a note typed in
    // one tile outlives a save of another.
    Q_INVOKABLE void setExpanded(qint64 id, bool on);
    Q_INVOKABLE void setChoice(qint64 id, const QString& status);
    Q_INVOKABLE void setNote(qint64 id, const QString& note);

    QCoro::Task<bool> saveTask(qint64 id, QString status, QString noteField);
    Q_INVOKABLE void save(qint64 id, const QString& status, const QString& noteField);

Q_SIGNALS:
    void openOnlyChanged();
    void rowsChanged();

protected:
    QCoro::Task<QVariant> fetch(const AdminService& service) override;
    void forgetAccount() override { m_tiles.clear(); }

private:
    struct TileState {
        QString choice;
        QString note;
        bool expanded = false;
    };
    void refreshModel();

    bool m_openOnly = true;
    QHash<qint64, TileState> m_tiles;
    KeyedListModel m_reportModel;
};

} // namespace zv
