#pragma once

#include <QDateTime>
#include <QJSValue>
#include <QObject>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace zv {

class SecureBox;

// Whether a screen file ("Zelvora/Academics/GpaCalculatorScreen.qml") is built
// into the application's resources; a path that climbs ("..") never is.
bool screenExists(const QString& path);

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
    // The URL of a screen file of the application's resources
    // ("Zelvora/Portal/OisSyncButton.qml"), or an empty URL while that screen
    // is not part of the build: seams for pieces that come later.
    Q_INVOKABLE QUrl screen(const QString& path) const;

    // {visible, text, showReset} for the box (computes its status afresh);
    // invisible without a box.
    Q_INVOKABLE QVariantMap secureBoxBanner(QObject* box) const;
    // {ok, title, body} and the chip's texts for a core status {ok, text}.
    Q_INVOKABLE QVariantMap encryptionCard(const QVariantMap& coreStatus) const;
    Q_INVOKABLE QString coreStatusLabel(const QVariantMap& coreStatus) const;
    Q_INVOKABLE QString coreStatusTooltip(const QVariantMap& coreStatus) const;
    Q_INVOKABLE QVariantMap resetDialogTexts() const;
    // Runs SecureBox::resetUnreadable and calls done(reset) when it has
    // finished: true when it did its work, false after a failure (logged).
    Q_INVOKABLE void resetUnreadable(QObject* box, const QJSValue& done) const;
};

} // namespace zv
