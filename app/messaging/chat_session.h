#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace zv {

// What the chat reads of the signed-in account: whether a user is signed in
// and, once loaded, the profile's id and department. Notifies with changed().
class ChatSession : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual bool isSignedIn() const = 0;
    virtual std::optional<QString> profileId() const = 0;
    virtual std::optional<QString> profileDepartment() const = 0;

Q_SIGNALS:
    void changed();
};

} // namespace zv
