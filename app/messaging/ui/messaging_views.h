#pragma once

#include "messaging/messaging_controller.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace zv {

// List time label: the clock time today, "Dün" for yesterday's calendar date,
// else "5.03". Yesterday is the date before today's, not "now minus 24 h",
// which names the wrong day across a daylight-saving change.
QString relativeTimeLabel(const QDateTime& time, const QDateTime& now);
// "Bugün", "Dün" or the long date.
QString daySeparatorLabel(const QDateTime& time, const QDateTime& now);
// The second line of a conversation tile.
QString conversationPreview(const Conversation& conversation, const MessagingController& controller);

// One message as the thread shows it.
struct MessageRow {
    ChatMessage message;
    bool own = false;
    bool showDay = false;
    bool showName = false;
    bool showAvatar = false;
    bool continuation = false;
};

// Grouping by day and sender of messages given oldest first; the rows come
// newest first, as the list draws them from the bottom up.
QList<MessageRow> groupMessages(const QList<ChatMessage>& oldestFirst, bool inRoom, const QString& userId);

// Follows the messaging controller (ChatScope) and "now" (an injected clock in
// tests, else the current time at each rebuild).
// Subclasses derive from zv::ChatView by its full name: Qt 6.4's type registrar
// finds a QML base type only under the name the class is registered with.
class ChatView : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QObject* controller READ controllerObject WRITE setController NOTIFY controllerChanged)
    Q_PROPERTY(QDateTime now READ now WRITE setNow NOTIFY controllerChanged)

public:
    explicit ChatView(QObject* parent = nullptr) : QObject(parent) {}
    QObject* controllerObject() const { return m_controller; }
    void setController(QObject* controller);
    MessagingController* controller() const { return m_controller; }
    // An invalid time follows the clock.
    QDateTime now() const;
    void setNow(const QDateTime& now);

    // True the first time a key is shown: entrance animations run once per
    // item, not again when a row is rebuilt or recycled.
    Q_INVOKABLE bool enter(const QString& key);

Q_SIGNALS:
    void controllerChanged();

protected:
    virtual void rebuild() = 0;

private:
    QPointer<MessagingController> m_controller;
    QMetaObject::Connection m_connection;
    QDateTime m_now;
    QSet<QString> m_entered;
};

// Conversation tiles, updated in place so that tiles keep their items.
class ConversationRows : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    void update(const QList<QVariantMap>& rows);
    QVariantMap row(int i) const { return m_rows.value(i); }

private:
    QList<QVariantMap> m_rows;
    QList<QByteArray> m_roles;
};

class ConversationsView : public zv::ChatView {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QAbstractItemModel* model READ model CONSTANT)
    Q_PROPERTY(QString selectedKey READ selectedKey NOTIFY changed)
    Q_PROPERTY(int state READ state NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)

public:
    explicit ConversationsView(QObject* parent = nullptr);
    QAbstractItemModel* model() { return &m_rows; }
    ConversationRows& rows() { return m_rows; }
    QString selectedKey() const;
    int state() const;
    QString error() const;

    Q_INVOKABLE void select(const QString& key);
    Q_INVOKABLE void reload();

Q_SIGNALS:
    void changed();

protected:
    void rebuild() override;

private:
    ConversationRows m_rows;
};

// The rows of one thread, newest first; arrivals and older pages are
// inserted, so the list keeps its items and its position.
class MessageRows : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        SenderRole,
        SenderNameRole,
        SenderInitialsRole,
        SenderKnownRole,
        // The cached profile's badges and admin flag, for its badge row.
        SenderBadgesRole,
        SenderIsAdminRole,
        BodyRole,
        TimeRole,
        OwnRole,
        ShowDayRole,
        DayLabelRole,
        ShowNameRole,
        ShowAvatarRole,
        ContinuationRole,
    };
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    void update(QList<MessageRow> rows, const MessagingController* controller, const QDateTime& now);
    const MessageRow& at(int i) const { return m_rows.at(i); }

private:
    QList<MessageRow> m_rows;
    QHash<QString, ChatProfile> m_profiles;
    QDateTime m_now;
};

class ChatThread : public zv::ChatView {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString key READ key WRITE setKey NOTIFY changed)
    Q_PROPERTY(bool exists READ exists NOTIFY changed)
    Q_PROPERTY(bool isRoom READ isRoom NOTIFY changed)
    Q_PROPERTY(QString roomId READ roomId NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString initials READ initials NOTIFY changed)
    Q_PROPERTY(bool online READ online NOTIFY changed)
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(QString threadError READ threadError NOTIFY changed)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(bool empty READ empty NOTIFY changed)
    Q_PROPERTY(bool showOlder READ showOlder NOTIFY changed)
    Q_PROPERTY(bool sending READ sending NOTIFY changed)
    Q_PROPERTY(QAbstractItemModel* model READ model CONSTANT)

public:
    static constexpr int kOlderThreshold = 50;

    explicit ChatThread(QObject* parent = nullptr) : ChatView(parent) {}
    QString key() const { return m_key; }
    void setKey(const QString& key);
    bool exists() const { return m_conversation.has_value(); }
    bool isRoom() const;
    QString roomId() const;
    QString title() const;
    QString initials() const;
    bool online() const;
    QString status() const;
    QString threadError() const;
    bool loaded() const;
    bool empty() const { return m_rows.rowCount() == 0; }
    bool showOlder() const;
    bool sending() const { return m_sending; }
    QAbstractItemModel* model() { return &m_rows; }
    MessageRows& rows() { return m_rows; }

    Q_INVOKABLE void reloadThread();
    Q_INVOKABLE void loadOlder();
    // Sends the trimmed text; nothing when it is empty or a send runs.
    // sendFinished tells the outcome.
    Q_INVOKABLE void send(const QString& text);
    // By message id: rows move as messages arrive.
    Q_INVOKABLE void copy(qint64 messageId);
    Q_INVOKABLE void report(qint64 messageId, const QString& reason);

Q_SIGNALS:
    void changed();
    void sendFinished(bool ok, const QString& error);
    void reportFinished(bool ok, const QString& text);

protected:
    void rebuild() override;

private:
    std::optional<ChatMessage> messageById(qint64 id) const;
    QCoro::Task<void> runSend(QString text);
    QCoro::Task<void> runReport(ChatMessage message, QString reason);

    QString m_key;
    std::optional<Conversation> m_conversation;
    MessageRows m_rows;
    bool m_sending = false;
};

// The search of the new-message dialog: a search 300 ms after the last
// change of the text; answers to an older text are dropped.
class UserSearch : public zv::ChatView {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QVariantList results READ results NOTIFY changed)
    Q_PROPERTY(bool nobodyFound READ nobodyFound NOTIFY changed)
    Q_PROPERTY(int debounce READ debounce WRITE setDebounce NOTIFY changed)

public:
    explicit UserSearch(QObject* parent = nullptr);
    QString query() const { return m_query; }
    void setQuery(const QString& query);
    bool busy() const { return m_busy; }
    QString error() const { return m_error; }
    // Per profile: id, displayName, initials, detail ("@ali · Bölüm"), badges, isAdmin.
    QVariantList results() const;
    bool nobodyFound() const;
    int debounce() const { return m_timer.interval(); }
    void setDebounce(int ms);
    bool pending() const { return m_timer.isActive(); }
    const QList<ChatProfile>& profiles() const { return m_results; }

    // Opens the direct conversation with the result; chosen(key) follows.
    Q_INVOKABLE void choose(int index);
    // The dialog closed: no timer fires and no answer is shown any more.
    Q_INVOKABLE void close();

Q_SIGNALS:
    void changed();
    void chosen(const QString& key);
    // After choose(), whether or not the conversation opened.
    void finished();

protected:
    void rebuild() override {}

private:
    QCoro::Task<void> search(QString query);
    QCoro::Task<void> open(ChatProfile profile);

    QTimer m_timer;
    QString m_query;
    bool m_busy = false;
    bool m_closed = false;
    QString m_error;
    QList<ChatProfile> m_results;
};

} // namespace zv
