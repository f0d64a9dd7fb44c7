#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace zv {

class SnackBar;

struct ToolEntry {
    QString icon;
    QString color;
    QString title;
    QString description;
    // The screen pushed over the shell, and the properties it gets.
    QString page;
    QVariantMap properties;
    // Portal tools open only while the portal features are shown.
    bool portalGated = false;
};

// The eight tools in display order.
const QList<ToolEntry>& toolEntries();
// 3 columns from 900, 2 from 480, else 1.
int toolColumns(double contentWidth);
// "<name> yakında geliyor."
QString comingSoonText(const QString& name);

// What tapping a tool does: {page, properties} to push, or an empty page after
// the coming-soon note (a gated tool while the portal is hidden, or a tool
// whose screen is not built in).
class ToolsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList entries READ entries CONSTANT)

public:
    static constexpr int kComingSoonMs = 4000;

    explicit ToolsModel(QObject* parent = nullptr) : QObject(parent) {}
    // Tests pass the snack bar; in QML it is the engine's.
    explicit ToolsModel(SnackBar* snackBar, QObject* parent = nullptr)
        : QObject(parent), m_snackBar(snackBar) {}

    QVariantList entries() const;
    Q_INVOKABLE int columns(double contentWidth) const { return toolColumns(contentWidth); }
    Q_INVOKABLE QVariantMap open(int index, bool oisVisible);

    // Which screens are built in (tests replace it).
    void setScreenCheck(std::function<bool(const QString&)> check) { m_exists = std::move(check); }

private:
    SnackBar* snackBar();

    SnackBar* m_snackBar = nullptr;
    std::function<bool(const QString&)> m_exists;
};

} // namespace zv
