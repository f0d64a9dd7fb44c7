#pragma once

#include <QObject>

namespace zv {

class AiService;

// What AiScope carries: the one AI service of the process. Constant, so it
// never notifies; view-models take the service from here.
class AiScopeHolder : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool available READ available CONSTANT)

public:
    explicit AiScopeHolder(AiService* service, QObject* parent = nullptr)
        : QObject(parent), m_service(service) {}
    AiService* service() const { return m_service; }
    bool available() const { return m_service != nullptr; }

private:
    AiService* m_service;
};

} // namespace zv
