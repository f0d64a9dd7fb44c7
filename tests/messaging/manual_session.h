/*
 * Provides a chat session whose state a test sets directly, so a controller can be taken through
 * sign-in, sign-out and user switch.
 */
#pragma once

#include "messaging/chat_session.h"

#include <optional>

namespace zv::test {

// A session the test signs in and out by hand.
class ManualSession : public ChatSession {
public:
    bool signedIn = false;
    std::optional<QString> id;
    std::optional<QString> department;
    bool isSignedIn() const override { return signedIn; }
    std::optional<QString> profileId() const override { return id; }
    std::optional<QString> profileDepartment() const override { return department; }
    void signIn(const QString& uid, std::optional<QString> dept = std::nullopt) {
        signedIn = true;
        id = uid;
        department = dept;
        // Emitted after the fields are set, so a slot called directly already reads the new user
        // and department.
        Q_EMIT changed();
    }
    void signOut() {
        signedIn = false;
        id.reset();
        Q_EMIT changed();
    }
};

} // namespace zv::test
