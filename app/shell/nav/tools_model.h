#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace zv {

class SnackBar;

struct ToolEntry {
    QString icon;
    QString color;
    QString title;
    QString description;
    // Portal tools open only while the portal features are shown.
    bool portalGated = false;
};

// The eight tools in display order.
const QList<ToolEntry>& toolEntries();
// 3 columns from 900, 2 from 480, else 1.
int toolColumns(double contentWidth);
// "<name> yakında geliyor."
QString comingSoonText(const QString& name);

// Whether tapping a tool opens its page (the page, in the same order as the
// entries, is the tools page's business); a gated tool while the portal is
// hidden shows the coming-soon note instead.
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
    Q_INVOKABLE bool open(int index, bool oisVisible);

private:
    SnackBar* snackBar();

    SnackBar* m_snackBar = nullptr;
};

} // namespace zv
