#pragma once

#include "ai/pdf_analyzer.h"
#include "core/ai/ai_chat.h"
#include "core/ai/ai_types.h"
#include "platform/async/account_guard.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace zv {

class SessionController;

// The conversation as QML lists it, oldest first (roles isUser, content).
class AiChatMessageList : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    using QAbstractListModel::QAbstractListModel;

    const QList<AiChatMessage>& messages() const { return m_messages; }
    int count() const { return int(m_messages.size()); }
    void append(const AiChatMessage& message);
    void removeLast();
    void clear();

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

private:
    QList<AiChatMessage> m_messages;
};

// The course assistant's page state: one conversation in memory, sent whole
// with every question; one automatic retry 2 s after a retryable failure;
// the chat credits fetched once per signed-in user. Another account finds the
// page empty: conversation, both fields, error and credits go, and answers
// asked for by the last account are dropped.
class AiChatModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(zv::AiChatMessageList* messages READ messages CONSTANT)
    Q_PROPERTY(QString question READ question WRITE setQuestion NOTIFY questionChanged)
    Q_PROPERTY(QString course READ course WRITE setCourse NOTIFY courseChanged)
    Q_PROPERTY(bool sending READ sending NOTIFY changed)
    Q_PROPERTY(QString error READ errorText NOTIFY changed)
    Q_PROPERTY(bool hasError READ hasError NOTIFY changed)
    Q_PROPERTY(bool quotaKnown READ quotaKnown NOTIFY changed)
    Q_PROPERTY(QString creditText READ creditText NOTIFY changed)
    Q_PROPERTY(bool canStartOver READ canStartOver NOTIFY changed)
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY changed)

public:
    static constexpr int kMaxQuestion = 4000;
    static constexpr int kMaxCourse = 120;
    static constexpr std::chrono::milliseconds kRetryDelay{2000};
    static inline const QString genericError = QStringLiteral("Bir şeyler ters gitti. Tekrar dene.");

    explicit AiChatModel(QObject* parent = nullptr);
    ~AiChatModel() override;

    // Tests and screens without an engine: the services and who is signed in
    // (an empty id: nobody). Call userMaybeChanged() after the user changed.
    void setServices(AiChat* chat, AiChatCredits* credits, RetryWaiter* waiter = nullptr);
    void setSession(SessionController* session);
    void setUserSource(std::function<QString()> currentUserId);
    void userMaybeChanged();

    AiChatMessageList* messages() { return &m_messages; }
    const QList<AiChatMessage>& conversation() const { return m_messages.messages(); }
    QString question() const { return m_question; }
    void setQuestion(const QString& text);
    QString course() const { return m_course; }
    void setCourse(const QString& text);
    bool sending() const { return m_sending; }
    const std::optional<QString>& error() const { return m_error; }
    QString errorText() const { return m_error.value_or(QString()); }
    bool hasError() const { return m_error.has_value(); }
    const std::optional<AiQuota>& quota() const { return m_quota; }
    bool quotaKnown() const { return m_quota.has_value(); }
    QString creditText() const;
    bool canStartOver() const { return !m_messages.messages().isEmpty() && !m_sending; }
    bool signedIn() const;

    // The question text, or the field's text when none is given.
    Q_INVOKABLE void send(const QVariant& text = QVariant());
    QCoro::Task<void> sendTask(std::optional<QString> text = std::nullopt);
    Q_INVOKABLE void retryLast();
    QCoro::Task<void> retryLastTask();
    Q_INVOKABLE void newConversation();
    Q_INVOKABLE void loadQuota();
    QCoro::Task<void> loadQuotaTask();
    Q_INVOKABLE void copyAnswer(int index);

    // The field's input limit: user-perceived characters, pasted text included.
    Q_INVOKABLE static QString limitText(const QString& text, int maxCharacters);
    Q_INVOKABLE static int characterCount(const QString& text);
    // The stored question: its first 4000 UTF-16 code units, no half surrogate pair.
    static QString cutQuestion(const QString& text);

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void changed();
    void questionChanged();
    void courseChanged();
    // Asks the page to scroll to the newest item and to focus the field.
    void scrollToEndRequested();
    void focusRequested();
    void copied();

private:
    void resolveServices();

    AiChatMessageList m_messages;
    AiChat* m_chat = nullptr;
    AiChatCredits* m_credits = nullptr;
    RetryWaiter* m_waiter = nullptr;
    std::unique_ptr<RetryWaiter> m_ownWaiter;
    QPointer<SessionController> m_session;
    std::function<QString()> m_userSource;
    QString m_question;
    QString m_course;
    bool m_sending = false;
    std::optional<QString> m_error;
    std::optional<AiQuota> m_quota;
    bool m_quotaRequested = false;
    AccountGuard m_account;
};

} // namespace zv
