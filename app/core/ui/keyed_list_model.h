#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QSet>
#include <QVariantMap>

namespace zv {

// A read-only list model for QML over rows given as maps, each with a unique
// "id". Every key of the role list becomes a role of the same name. setRows()
// matches the new rows to the held ones by id: rows that went are removed,
// new ones inserted, moved ones moved and only the changed roles of the rows
// that stay are reported, never a reset. So the delegate of an untouched row
// stays the same object, with whatever a person typed or opened in it.
//
// The extra role "firstShow" is true for a row whose id the model never held
// before: an entrance animation keyed to it runs once per row, not again when
// a filter hides the row and brings it back.
class KeyedListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    explicit KeyedListModel(QStringList roles, QObject* parent = nullptr);

    void setRows(const QList<QVariantMap>& rows);
    void setRows(const QVariantList& rows);
    const QList<QVariantMap>& rows() const { return m_rows; }
    int count() const { return int(m_rows.size()); }
    // The row of that id, or -1.
    int indexOf(const QVariant& id) const;
    bool firstShow(int row) const { return row >= 0 && row < m_fresh.size() && m_fresh[row]; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    Q_INVOKABLE QVariantMap get(int row) const;

Q_SIGNALS:
    void countChanged();

private:
    int roleOf(const QString& name) const;
    void insertRow(int at, const QVariantMap& row);

    QStringList m_roles;
    QList<QVariantMap> m_rows;
    QList<bool> m_fresh;
    QSet<QString> m_seen;
};

// The nested lists of a keyed model (a term's courses, a day's tasks): one
// model per parent id, handed to the parent row as a role. The same parent
// keeps the same model, so its delegates stay; a parent that went takes its
// model along once the delegates let go of it.
class KeyedChildModels {
public:
    KeyedChildModels(QStringList roles, QObject* owner) : m_roles(std::move(roles)), m_owner(owner) {}
    KeyedChildModels(const KeyedChildModels&) = delete;
    KeyedChildModels& operator=(const KeyedChildModels&) = delete;

    // The model of that parent, made on first use.
    KeyedListModel* of(const QString& parentId);
    // Drops the models of every parent not among these.
    void keepOnly(const QSet<QString>& parentIds);

private:
    QStringList m_roles;
    QObject* m_owner;
    QHash<QString, KeyedListModel*> m_models;
};

} // namespace zv
