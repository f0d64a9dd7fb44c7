#pragma once

#include "academics/gpa_store.h"
#include "core/ui/keyed_list_model.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace zv {

// Level of an average for its colour: "none" (no average), "high" (3.0 or
// more), "mid" (2.0 or more) or "low".
QString gpaLevel(std::optional<double> average);
// The honour chip's text, empty for none.
QString gpaHonourText(std::optional<double> average);
// A credit as typed: trimmed, "," read as ".", 0 when it does not parse.
double parseCredit(const QString& text);

// The GPA calculator over the store: one model of terms and, per term, a
// model of its rows; both keyed by id, so fields keep focus while typing.
class GpaView : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* store READ storeObject WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(zv::KeyedListModel* terms READ terms CONSTANT)
    Q_PROPERTY(bool hasAverage READ hasAverage NOTIFY changed)
    Q_PROPERTY(double average READ average NOTIFY changed)
    Q_PROPERTY(QString level READ level NOTIFY changed)
    Q_PROPERTY(QString honour READ honour NOTIFY changed)
    Q_PROPERTY(QString countLine READ countLine NOTIFY changed)
    Q_PROPERTY(QString undoText READ undoText NOTIFY undoChanged)
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY undoChanged)

public:
    explicit GpaView(QObject* parent = nullptr);
    QObject* storeObject() const { return m_store.data(); }
    void setStore(QObject* store);
    KeyedListModel* terms() { return &m_terms; }
    bool hasAverage() const;
    double average() const;
    QString level() const;
    QString honour() const;
    QString countLine() const;
    QString undoText() const { return m_undoText; }
    bool canUndo() const { return m_undo.course != nullptr; }

    Q_INVOKABLE QString creditText(double credit) const;
    Q_INVOKABLE double parseCreditText(const QString& text) const { return parseCredit(text); }
    Q_INVOKABLE void setCredit(const QString& courseId, const QString& text);
    Q_INVOKABLE QString termDeleteText(const QString& termId) const;
    // Removes a row and keeps it for one undo; a later delete voids it.
    Q_INVOKABLE void deleteCourse(const QString& termId, const QString& courseId);
    Q_INVOKABLE void undo();
    Q_INVOKABLE void dropUndo();
    // Grade table lines: label and points ("4,00").
    Q_INVOKABLE QVariantList gradeTable() const;

Q_SIGNALS:
    void storeChanged();
    void changed();
    void undoChanged();

private:
    GpaStore* store() const { return m_store; }
    void rebuild();

    QPointer<GpaStore> m_store;
    QMetaObject::Connection m_connection;
    KeyedListModel m_terms;
    KeyedChildModels m_courses;
    struct Undo {
        QString termId;
        int index = -1;
        std::shared_ptr<GpaCourse> course;
    } m_undo;
    QString m_undoText;
};

} // namespace zv
