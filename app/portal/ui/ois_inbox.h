#pragma once

#include "core/ui/keyed_list_model.h"
#include "portal/ois_attachments.h"
#include "portal/ois_controller.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace zv {

class SettingsController;

// First letters of the first and last word of a name; "?" without any.
QString senderInitials(const QString& name);
// The time today, "day month" this year, else the full date; empty without a date.
QString inboxDateLabel(const std::optional<QDateTime>& date, const QDateTime& now);
QString inboxSubtitle(bool connected, const std::optional<QList<OisMessage>>& messages);
// Whether a message passes the search (Turkish lower-casing on both sides)
// and, with the AI on, the very-important filter.
bool inboxMessagePasses(const OisMessage& message, const QString& query, bool onlyImportant, bool aiOn,
                        const QHash<qint64, OisTriage>& triages);
// {label, importance, reason} of one rating, for the chip.
QVariantMap triageMap(const OisTriage& triage);
QVariantMap messageMap(const OisMessage& message);
OisMessage messageFromMap(const QVariantMap& map);

// Portal data and the portal-AI setting that both portal message screens follow.
// Subclasses derive from zv::OisMessagesBase by its full name: Qt 6.4's type registrar
// finds a QML base type only under the name the class is registered with.
class OisMessagesBase : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QObject* controller READ controllerObject WRITE setController NOTIFY changed)
    Q_PROPERTY(QObject* settings READ settingsObject WRITE setSettings NOTIFY changed)
    Q_PROPERTY(QDateTime now READ now WRITE setNow NOTIFY changed)
    Q_PROPERTY(bool connected READ connected NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool aiOn READ aiOn NOTIFY changed)

public:
    explicit OisMessagesBase(QObject* parent = nullptr) : QObject(parent) {}
    QObject* controllerObject() const;
    void setController(QObject* controller);
    OisController* controller() const { return m_controller; }
    QObject* settingsObject() const;
    void setSettings(QObject* settings);
    // An invalid time follows the clock.
    QDateTime now() const;
    void setNow(const QDateTime& now);
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    bool connected() const { return m_controller && m_controller->connected(); }
    bool busy() const { return m_controller && m_controller->busy(); }
    QString errorText() const { return m_controller ? m_controller->errorText() : QString(); }
    // The portal-AI setting (on without settings).
    bool aiOn() const;
    std::optional<OisTriage> triageOf(qint64 id) const;

Q_SIGNALS:
    void changed();

protected:
    void showSnack(const QString& text) const;

private:
    QPointer<OisController> m_controller;
    QPointer<SettingsController> m_settings;
    QMetaObject::Connection m_controllerConnection;
    QMetaObject::Connection m_settingsConnection;
    QDateTime m_now;
    std::function<QDateTime()> m_clock;
};

class OisInboxView : public zv::OisMessagesBase {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY changed)
    Q_PROPERTY(bool onlyImportant READ onlyImportant WRITE setOnlyImportant NOTIFY changed)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(bool showSpinner READ showSpinner NOTIFY changed)
    Q_PROPERTY(bool showSearch READ showSearch NOTIFY changed)
    Q_PROPERTY(bool showAiButton READ showAiButton NOTIFY changed)
    Q_PROPERTY(QString aiButtonLabel READ aiButtonLabel NOTIFY changed)
    Q_PROPERTY(bool showChip READ showChip NOTIFY changed)
    Q_PROPERTY(QString chipLabel READ chipLabel NOTIFY changed)
    Q_PROPERTY(bool showNote READ showNote NOTIFY changed)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
    // Per shown message: id, title, senderLine, unread, initials, dateLabel, triage (or null).
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    // The same rows as a model kept by message id (plus firstShow): the list
    // shows it, so a keystroke, a read mark or a rating touches only the rows
    // it changes.
    Q_PROPERTY(zv::KeyedListModel* rowModel READ rowModel CONSTANT)

public:
    explicit OisInboxView(QObject* parent = nullptr);

    QString query() const { return m_query; }
    void setQuery(const QString& query);
    bool onlyImportant() const { return m_onlyImportant; }
    void setOnlyImportant(bool on);
    bool loaded() const { return m_messages.has_value(); }
    const std::optional<QList<OisMessage>>& messages() const { return m_messages; }
    void setMessages(QList<OisMessage> messages);

    int unreadCount() const;
    int highCount() const;
    int unratedCount() const;

    QString subtitle() const { return inboxSubtitle(connected(), m_messages); }
    bool showSpinner() const { return busy() && !m_messages; }
    bool showSearch() const { return m_messages && !m_messages->isEmpty(); }
    bool showAiButton() const;
    QString aiButtonLabel() const;
    bool showChip() const;
    QString chipLabel() const;
    bool showNote() const;
    QString emptyText() const;
    QList<OisMessage> shownMessages() const;
    QVariantList rows() const;
    KeyedListModel* rowModel() { return &m_rowModel; }

    // Loads the inbox when connected; a failed load keeps the old list.
    Q_INVOKABLE void load();
    // The row as the message screen takes it.
    Q_INVOKABLE QVariantMap messageData(qint64 id) const;
    // After the message screen closed: the row shows as read (here only).
    Q_INVOKABLE void markRead(qint64 id);
    // The AI rating run, once the consent is given.
    Q_INVOKABLE void rateWithAi();

    // The running load or rating (tests wait on it).
    QCoro::Task<void> loadTask();
    QCoro::Task<void> rateTask();

private:
    std::optional<QList<OisMessage>> m_messages;
    QString m_query;
    bool m_onlyImportant = false;
    KeyedListModel m_rowModel;
};

class OisMessageView : public zv::OisMessagesBase {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantMap message READ messageData WRITE setMessageData NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString subject READ subject NOTIFY changed)
    Q_PROPERTY(QString sender READ sender NOTIFY changed)
    Q_PROPERTY(QString initials READ initials NOTIFY changed)
    Q_PROPERTY(QString recipientsLine READ recipientsLine NOTIFY changed)
    Q_PROPERTY(QString dateLine READ dateLine NOTIFY changed)
    Q_PROPERTY(bool detailLoaded READ detailLoaded NOTIFY changed)
    Q_PROPERTY(QString body READ body NOTIFY changed)
    Q_PROPERTY(QStringList attachments READ attachmentNames NOTIFY changed)
    Q_PROPERTY(QString summary READ summary NOTIFY changed)
    Q_PROPERTY(bool showSummaryButton READ showSummaryButton NOTIFY changed)
    Q_PROPERTY(QVariant triage READ triage NOTIFY changed)

public:
    explicit OisMessageView(QObject* parent = nullptr);
    ~OisMessageView() override;

    QVariantMap messageData() const { return messageMap(m_message); }
    void setMessageData(const QVariantMap& map);
    const OisMessage& message() const { return m_message; }
    const std::optional<OisMessageDetail>& detail() const { return m_detail; }

    QString title() const;
    QString subject() const { return m_message.subject; }
    QString sender() const { return m_message.sender; }
    QString initials() const { return senderInitials(m_message.sender); }
    QString recipientsLine() const { return QStringLiteral("Kime: ") + m_message.recipients; }
    QString dateLine() const;
    bool detailLoaded() const { return m_detail.has_value(); }
    // "(Mesaj metni boş)" for an empty body.
    QString body() const;
    QStringList attachmentNames() const;
    // The stored AI summary (the AI on), else empty.
    QString summary() const;
    bool showSummaryButton() const;
    QVariant triage() const;

    Q_INVOKABLE void loadDetail();
    // The AI summary, once the consent is given.
    Q_INVOKABLE void summarizeWithAi();
    Q_INVOKABLE void openAttachment(int index);

    QCoro::Task<void> loadTask();
    QCoro::Task<void> summaryTask();
    QCoro::Task<void> openTask(int index);

    // Tests hand in their own opener (it must outlive every open) and temporary folder.
    void setOpener(FileOpener* opener) { m_opener = opener; }
    void setTempRoot(const QString& root) { m_tempRoot = root; }

private:
    OisMessage m_message;
    std::optional<OisMessageDetail> m_detail;
    FileOpener* m_opener; // outlives the screen
    QString m_tempRoot;
};

} // namespace zv
