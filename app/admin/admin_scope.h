#pragma once

#include <QObject>

namespace zv {

class AdminService;
class UpdateService;

// What AdminScope carries: the admin service, and the update service whose
// bug-report calls the feedback screens use. Constant, so it never notifies.
class AdminScopeHolder : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool available READ available CONSTANT)

public:
    AdminScopeHolder(AdminService* service, UpdateService* updates, QObject* parent = nullptr)
        : QObject(parent), m_service(service), m_updates(updates) {}
    AdminService* service() const { return m_service; }
    UpdateService* updateService() const { return m_updates; }
    bool available() const { return m_service != nullptr; }

private:
    AdminService* m_service;
    UpdateService* m_updates;
};

} // namespace zv
