#pragma once

#include "core/ui/keyed_list_model.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace zv {

enum class ScholarshipKind { state, research, foundation, municipality, university };
enum class PrivateUni { yes, no, fullScholarship, check };
enum class ScholarshipStatus { open, upcoming, closed, unknown };

QString scholarshipKindLabel(ScholarshipKind kind);
QString privateUniLabel(PrivateUni value);

struct Scholarship {
    QString id;
    QString name;
    QString provider;
    ScholarshipKind kind = ScholarshipKind::foundation;
    QString amount;
    std::optional<QDate> opens;
    std::optional<QDate> deadline;
    QString period;
    QString results;
    QStringList steps;
    QStringList eligibility;
    QStringList documents;
    PrivateUni privateUni = PrivateUni::check;
    QUrl url;
    std::optional<QString> note;
};

// The fixed catalogue in its own order, and the day it was compiled.
const QList<Scholarship>& scholarshipCatalogue();
QDate catalogueDate();

ScholarshipStatus scholarshipStatus(const Scholarship& entry, const QDateTime& now);
// Whole days from today's midnight to the deadline (0 on the deadline day).
int scholarshipDaysLeft(const Scholarship& entry, const QDateTime& now);
// Open first, then upcoming, unknown and closed; by deadline within a rank; stable.
QList<Scholarship> sortedScholarships(const QDateTime& now);
// The status chip: text and colour name ("open", "upcoming", "muted").
QString scholarshipChipText(const Scholarship& entry, const QDateTime& now);

// The scholarships page: the sorted catalogue through the two filters.
class ScholarshipsView : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QDateTime now READ now WRITE setNow NOTIFY changed)
    Q_PROPERTY(bool onlyOpen READ onlyOpen WRITE setOnlyOpen NOTIFY changed)
    Q_PROPERTY(bool privateFriendly READ privateFriendly WRITE setPrivateFriendly NOTIFY changed)
    Q_PROPERTY(int openCount READ openCount NOTIFY changed)
    Q_PROPERTY(QString banner READ banner NOTIFY changed)
    Q_PROPERTY(QString dataNote READ dataNote CONSTANT)
    Q_PROPERTY(QVariantList entries READ entries NOTIFY changed)
    // The same entries as a model kept by id (plus firstShow), which the page
    // shows: a filter adds and removes cards and leaves the others as they are.
    Q_PROPERTY(zv::KeyedListModel* cards READ cards CONSTANT)
    Q_PROPERTY(QStringList tips READ tips CONSTANT)

public:
    explicit ScholarshipsView(QObject* parent = nullptr);
    // An invalid time follows the clock.
    QDateTime now() const;
    void setNow(const QDateTime& now);
    void setClock(std::function<QDateTime()> clock);
    bool onlyOpen() const { return m_onlyOpen; }
    void setOnlyOpen(bool on);
    bool privateFriendly() const { return m_privateFriendly; }
    void setPrivateFriendly(bool on);
    int openCount() const;
    QString banner() const;
    QString dataNote() const;
    QList<Scholarship> shown() const;
    // Per entry: id, name, chip, chipTone, subtitle, expanded, sections
    // (icon, title, lines, style "plain"/"bullet"/"number", error), url.
    QVariantList entries() const;
    KeyedListModel* cards() { return &m_cards; }
    QStringList tips() const;
    Q_INVOKABLE void openSite(const QUrl& url) const;
    // A card opened or closed by the user: it stays so while the filters
    // hide and show it. Until then a card is open when its entry is open.
    Q_INVOKABLE void setExpanded(const QString& id, bool on);

Q_SIGNALS:
    void changed();

private:
    QDateTime m_now;
    std::function<QDateTime()> m_clock;
    bool m_onlyOpen = false;
    bool m_privateFriendly = false;
    QHash<QString, bool> m_expanded;
    KeyedListModel m_cards;
};

} // namespace zv
