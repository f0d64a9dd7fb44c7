#pragma once

#include <QDateTime>
#include <QJSValue>
#include <QObject>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace zv {

class SecureBox;

// The shared texts and rules the screens call from QML.
class UiHelpers : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Ui)
    QML_SINGLETON
    Q_PROPERTY(int tooltipDelay READ tooltipDelay CONSTANT)
    Q_PROPERTY(int snackBarDuration READ snackBarDuration CONSTANT)

public:
    explicit UiHelpers(QObject* parent = nullptr) : QObject(parent) {}

    static constexpr int kTooltipDelayMs = 400;
    static constexpr int kSnackBarMs = 4000;
    int tooltipDelay() const { return kTooltipDelayMs; }
    int snackBarDuration() const { return kSnackBarMs; }

    Q_INVOKABLE QString formatDate(const QDateTime& time) const;
    Q_INVOKABLE QString formatDateTime(const QDateTime& time) const;
    Q_INVOKABLE QString formatDateWithWeekday(const QDateTime& time) const;
    Q_INVOKABLE QString turkishUpperCase(const QString& text) const;
    // Where a field's text is cut to at most maxUnits UTF-16 units: never inside a
    // surrogate pair (see wholeCharacterLength).
    Q_INVOKABLE int wholeCharacterCut(const QString& text, int maxUnits) const;
    // Where a field's maximumLength left half a character, or -1 (see halfCharacterAt).
    Q_INVOKABLE int halfCharacterAt(const QString& text) const;
    // A local file's URL (also for Windows paths, where "file://" + path is not one).
    Q_INVOKABLE QUrl fileUrl(const QString& path) const;
    // {name, path} of a file a dialog picked: the local path and the part of
    // it after the last separator.
    Q_INVOKABLE QVariantMap pickedFile(const QUrl& url) const;

    // {visible, text, showReset} for the box (computes its status afresh);
    // invisible without a box.
    Q_INVOKABLE QVariantMap secureBoxBanner(QObject* box) const;
    // {ok, title, body} and the chip's texts for a core status {ok, text}.
    Q_INVOKABLE QVariantMap encryptionCard(const QVariantMap& coreStatus) const;
    // {visible, text, showReset} beside an edit of one record: whether its edits are
    // kept (recordEditNotice); invisible without a box.
    Q_INVOKABLE QVariantMap recordNotice(QObject* box, const QString& recordKey) const;
    // True when the box has no key and keeps its records in plain text.
    Q_INVOKABLE bool keepsPlainText(QObject* box) const;
    Q_INVOKABLE QString coreStatusLabel(const QVariantMap& coreStatus) const;
    Q_INVOKABLE QString coreStatusTooltip(const QVariantMap& coreStatus) const;
    Q_INVOKABLE QVariantMap resetDialogTexts() const;
    // Runs SecureBox::resetUnreadable and calls done(reset) when it has
    // finished: true when it did its work, false after a failure (logged).
    Q_INVOKABLE void resetUnreadable(QObject* box, const QJSValue& done) const;
};

} // namespace zv
