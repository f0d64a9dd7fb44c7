/*
 * Puts C++ rules and texts into forms QML can use: structs become QVariantMaps with fixed keys,
 * and QObject pointers arriving from QML are cast to SecureBox before use. Date, text and status
 * calls go on to free functions of the namespace, and the class holds no state between calls. The
 * one asynchronous path is the reset, where resetUnreadable spawns resetAndReport, which awaits
 * the box and then answers a JavaScript callback.
 */
#include "core/ui/ui_helpers.h"

#include <QUrl>

#include <algorithm>

#include "core/ui/date_format.h"
#include "core/ui/snack_bar.h"
#include "core/ui/storage_status.h"
#include "platform/async/spawn.h"
#include "platform/base/whole_characters.h"
#include "storage/secure_box.h"

#include <QPointer>
#include <QQmlEngine>

namespace zv {
namespace {

CoreStatus toCoreStatus(const QVariantMap& map) {
    // A missing key reads as false or as empty text, so an empty map counts as a status that is
    // not ok.
    return CoreStatus{map.value(QStringLiteral("ok")).toBool(), map.value(QStringLiteral("text")).toString()};
}

// done(true) only when the reset did its work; a reset that found no key or
// failed on the way is no success to report, and says why in the snack bar.
QCoro::Task<void> resetAndReport(QPointer<SecureBox> box, QJSValue done, QPointer<SnackBar> snack) {
    // The destructor makes the callback run on every way out of the coroutine: the early
    // co_return, the normal end and an exception. reset stays false until the await has returned,
    // so an exception reports false.
    struct Finally {
        QJSValue done;
        bool reset = false;
        ~Finally() {
            if (done.isCallable())
                done.call(QJSValueList{QJSValue(reset)});
        }
    } finally{std::move(done)};
    if (!box)
        co_return;
    finally.reset = co_await box->resetUnreadable();
    // Both pointers are tested again because the box or the snack bar may have been destroyed
    // during the await.
    if (!finally.reset && box && snack)
        snack->show(box->resetFailure());
}

} // namespace

QString UiHelpers::formatDate(const QDateTime& time) const {
    // The zv:: prefix is needed: without it the name finds this member first and the call recurses
    // without end.
    return zv::formatDate(time);
}
QString UiHelpers::formatDateTime(const QDateTime& time) const {
    return zv::formatDateTime(time);
}
QString UiHelpers::formatDateWithWeekday(const QDateTime& time) const {
    return zv::formatDateWithWeekday(time);
}
QString UiHelpers::turkishUpperCase(const QString& text) const {
    return zv::turkishUpperCase(text);
}
int UiHelpers::wholeCharacterCut(const QString& text, int maxUnits) const {
    return int(wholeCharacterLength(text, maxUnits));
}
int UiHelpers::halfCharacterAt(const QString& text) const {
    return int(zv::halfCharacterAt(text));
}

QVariantMap UiHelpers::secureBoxBanner(QObject* obj) const {
    auto* box = qobject_cast<SecureBox*>(obj);
    SecureBoxBannerContent content;
    // The cast gives null for a null object as well as for one of another type; content then keeps
    // its defaults.
    if (box)
        content = secureBoxBannerContent(box->status(), box->writeFailed(), box->resetFailure());
    return {{QStringLiteral("visible"), content.visible},
            {QStringLiteral("text"), content.text},
            {QStringLiteral("showReset"), content.showReset}};
}

QVariantMap UiHelpers::recordNotice(QObject* obj, const QString& recordKey) const {
    auto* box = qobject_cast<SecureBox*>(obj);
    SecureBoxBannerContent content;
    if (box)
        content = recordEditNotice(box->canWrite(recordKey), box->writeFailed());
    return {{QStringLiteral("visible"), content.visible},
            {QStringLiteral("text"), content.text},
            {QStringLiteral("showReset"), content.showReset}};
}

QVariantMap UiHelpers::encryptionCard(const QVariantMap& coreStatus) const {
    const EncryptionCardContent c = encryptionCardContent(toCoreStatus(coreStatus));
    return {
        {QStringLiteral("ok"), c.ok}, {QStringLiteral("title"), c.title}, {QStringLiteral("body"), c.body}};
}

bool UiHelpers::keepsPlainText(QObject* obj) const {
    auto* box = qobject_cast<SecureBox*>(obj);
    return box != nullptr && box->status() == SecureBoxStatus::unavailable;
}

QString UiHelpers::coreStatusLabel(const QVariantMap& coreStatus) const {
    return zv::coreStatusLabel(toCoreStatus(coreStatus));
}

QString UiHelpers::coreStatusTooltip(const QVariantMap& coreStatus) const {
    return zv::coreStatusTooltip(toCoreStatus(coreStatus));
}

QVariantMap UiHelpers::resetDialogTexts() const {
    return {{QStringLiteral("title"), reset_dialog::title},
            {QStringLiteral("body"), reset_dialog::body},
            {QStringLiteral("confirm"), reset_dialog::confirm}};
}

void UiHelpers::resetUnreadable(QObject* obj, const QJSValue& done) const {
    QQmlEngine* engine = qmlEngine(this);
    // An instance that no QML engine made has no engine; the reset then still runs, but a failure
    // shows no snack bar.
    QPointer<SnackBar> snack = engine ? SnackBar::of(engine) : nullptr;
    spawn(resetAndReport(QPointer<SecureBox>(qobject_cast<SecureBox*>(obj)), done, snack), {},
          QStringLiteral("Şifreli kayıtlar sıfırlanamadı"));
}

QUrl UiHelpers::fileUrl(const QString& path) const {
    return QUrl::fromLocalFile(path);
}

QVariantMap UiHelpers::pickedFile(const QUrl& url) const {
    // A URL that is not a local file keeps its full text as the path.
    const QString path = url.isLocalFile() ? url.toLocalFile() : url.toString();
    // Either separator may come last. In "C:\docs/a.txt" the later one is at index 7, so the name
    // is "a.txt". With neither present both searches give -1, and mid(0) takes the whole text as
    // the name.
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return {{QStringLiteral("name"), path.mid(cut + 1)}, {QStringLiteral("path"), path}};
}

} // namespace zv
