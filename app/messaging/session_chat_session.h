/*
 * Answers the chat's questions about the signed-in user by asking the session controller on each
 * call and passes on its change signal, so no user data is cached here.
 */
#pragma once

#include "account/session_controller.h"
#include "messaging/chat_session.h"

#include <QPointer>

namespace zv {

// The chat's view of the app's session controller.
class SessionChatSession : public ChatSession {
    Q_OBJECT
public:
    explicit SessionChatSession(SessionController* session, QObject* parent = nullptr)
        : ChatSession(parent), m_session(session) {
        connect(session, &SessionController::changed, this, &ChatSession::changed);
    }
    bool isSignedIn() const override { return m_session && m_session->isSignedIn(); }
    std::optional<QString> profileId() const override {
        if (!m_session || !m_session->profile())
            return std::nullopt;
        return m_session->profile()->id;
    }
    std::optional<QString> profileDepartment() const override {
        if (!m_session || !m_session->profile())
            return std::nullopt;
        return m_session->profile()->department;
    }

private:
    // Not owned: the pointer turns null when the controller is destroyed, and the getters then
    // answer false or nullopt.
    QPointer<SessionController> m_session;
};

} // namespace zv
