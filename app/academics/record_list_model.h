#pragma once

#include <QAbstractListModel>
#include <QVariantMap>

namespace zv {

// A read-only list model for QML over rows given as maps. Each key of the
// role list becomes a role of the same name. Rows are matched by their "id"
// role (ids are unique): rows are inserted, removed and moved, never reset,
// so delegates, and the text field a user is typing in, stay alive.
class RecordListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    explicit RecordListModel(QStringList roles, QObject* parent = nullptr);

    void setRows(QList<QVariantMap> rows);
    const QList<QVariantMap>& rows() const { return m_rows; }
    int count() const { return int(m_rows.size()); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    Q_INVOKABLE QVariantMap get(int row) const;

Q_SIGNALS:
    void countChanged();

private:
    QStringList m_roles;
    QList<QVariantMap> m_rows;
};

} // namespace zv
