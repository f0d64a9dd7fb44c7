#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zv {

// Qt built without accessibility (the Windows build's, until it carries
// its UI Automation backend) has no Accessible attached type in Qt Quick, and
// every screen that names a role or a name would fail to load. This
// stand-in, in Zelvora.Ui only in such a build, takes what the screens set
// and keeps it, so they load and run as elsewhere, and a later Qt with
// accessibility uses its own again.
class AccessibleStandIn : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Accessible)
    QML_UNCREATABLE("Accessible is an attached property.")
    QML_ATTACHED(AccessibleStandIn)
    Q_PROPERTY(Role role MEMBER m_role NOTIFY changed)
    Q_PROPERTY(QString name MEMBER m_name NOTIFY changed)
    Q_PROPERTY(QString description MEMBER m_description NOTIFY changed)
    Q_PROPERTY(bool selected MEMBER m_selected NOTIFY changed)
    Q_PROPERTY(bool selectable MEMBER m_selectable NOTIFY changed)
    Q_PROPERTY(bool ignored MEMBER m_ignored NOTIFY changed)

public:
    // The roles the screens name, with Qt's values.
    enum Role { NoRole = 0x00, AlertMessage = 0x08, StaticText = 0x29, Button = 0x2B, Heading = 0x414 };
    Q_ENUM(Role)

    using QObject::QObject;
    static AccessibleStandIn* qmlAttachedProperties(QObject* object) { return new AccessibleStandIn(object); }

Q_SIGNALS:
    void changed();
    // Declared so that the screens' handlers load; nothing presses here.
    void pressAction();

private:
    Role m_role = NoRole;
    QString m_name;
    QString m_description;
    bool m_selected = false;
    bool m_selectable = false;
    bool m_ignored = false;
};

} // namespace zv
