/*
 * Runs the portal login dialog, paints the rounded picture and handles the sync button, all on top
 * of OisController. A login or captcha load first sets its flag, which makes canSubmit false, then
 * spawns a coroutine that awaits the controller and reports through signals. The QML objects can
 * be destroyed during such a wait, so the coroutines hold QPointers and test them again after the
 * co_await. A failed login leads back into a captcha reload, while a good one ends in succeeded
 * and a snack bar.
 */
#include "portal/ui/ois_connect.h"

#include "core/ui/snack_bar.h"
#include "platform/async/spawn.h"

#include <QPainter>
#include <QPainterPath>
#include <QQmlEngine>

namespace zv {

namespace {

const QString kUpdated = QStringLiteral("OİS verileri güncellendi ✔");

SnackBar* snackBarOf(const QObject* object) {
    return SnackBar::of(qmlEngine(object));
}

} // namespace

// ---- connect dialog

void OisConnectModel::setController(QObject* controller) {
    // An object of another type casts to null, and the null checks in reloadCaptcha and submit
    // then refuse to start.
    m_controller = qobject_cast<OisController*>(controller);
    Q_EMIT changed();
}

void OisConnectModel::setOpen(bool open) {
    if (m_open == open)
        return;
    m_open = open;
    Q_EMIT changed();
}

// The order decides: during a reload the old picture is still held, yet the state is "loading".
// m_hasBytes tells a missing image from bytes that do not decode, since m_captcha is null in both
// cases.
QString OisConnectModel::captchaState() const {
    if (m_loadingCaptcha)
        return QStringLiteral("loading");
    if (!m_hasBytes)
        return QStringLiteral("none");
    return m_captcha.isNull() ? QStringLiteral("bad") : QStringLiteral("ok");
}

// The loading flag starts out true in a new model, so submit stays refused until a first reload
// has finished.
void OisConnectModel::reloadCaptcha() {
    if (!m_controller || !m_open)
        return;
    m_loadingCaptcha = true;
    Q_EMIT wordCleared();
    Q_EMIT changed();
    spawn(reloadTask(QPointer<OisConnectModel>(this)));
}

// Static, with the model passed as a QPointer, so nothing after the wait goes through a this that
// may be gone.
QCoro::Task<void> OisConnectModel::reloadTask(QPointer<OisConnectModel> self) {
    QPointer<OisController> controller = self->m_controller;
    std::optional<QByteArray> bytes;
    try {
        auto load = controller->loadCaptcha();
        bytes = co_await std::move(load);
    } catch (...) {
        // Not ours to handle (the controller cleared its busy flag); the
        // dialog must not stay stuck on its spinner.
        if (self) {
            self->m_loadingCaptcha = false;
            Q_EMIT self->changed();
        }
        throw;
    }
    if (!self || !self->m_open)
        co_return;
    self->m_hasBytes = bytes.has_value();
    self->m_captcha = bytes ? QImage::fromData(*bytes) : QImage();
    self->m_loadingCaptcha = false;
    // Written only when the controller has an error, so the text of a failed login survives the
    // captcha reload that follows it.
    if (controller && controller->error())
        self->m_errorText = *controller->error();
    Q_EMIT self->changed();
}

// True means the press was handled, not that the login worked: missing input also returns true,
// with the reason in errorText. The password is tested and passed on untrimmed, as spaces may
// belong to it.
bool OisConnectModel::submit(const QString& number, const QString& password, const QString& word) {
    if (!canSubmit() || !m_controller || !m_open)
        return false;
    const QString trimmed = number.trimmed();
    if (trimmed.isEmpty() || password.isEmpty()) {
        m_errorText = QStringLiteral("Öğrenci numarası ve şifre gerekli.");
        Q_EMIT changed();
        return true;
    }
    // Set before the spawn, so a second press is already refused by canSubmit.
    m_submitting = true;
    m_errorText.clear();
    Q_EMIT changed();
    spawn(submitTask(QPointer<OisConnectModel>(this), trimmed, password, word.trimmed()));
    return true;
}

QCoro::Task<void> OisConnectModel::submitTask(QPointer<OisConnectModel> self, QString number,
                                              QString password, QString word) {
    QPointer<OisController> controller = self->m_controller;
    // Taken before the wait, because finding the bar needs the living model.
    QPointer<SnackBar> snack = snackBarOf(self);
    std::optional<QString> result;
    try {
        auto login = controller->connect(number, password, word);
        result = co_await std::move(login);
    } catch (...) {
        if (self) {
            self->m_submitting = false;
            Q_EMIT self->changed();
        }
        throw;
    }
    if (!self || !self->m_open)
        co_return;
    // An empty result means success; otherwise it holds the error text to show.
    if (!result) {
        self->m_submitting = false;
        Q_EMIT self->succeeded();
        if (snack)
            snack->show(kUpdated);
        co_return;
    }
    self->m_submitting = false;
    self->m_errorText = *result;
    Q_EMIT self->changed();
    // Still not connected, so the next try gets a fresh captcha and an empty word field. Once
    // connected, no new login session is started.
    if (!controller || !controller->connected())
        self->reloadCaptcha();
}

// ---- rounded image

void RoundedImage::setImage(const QImage& image) {
    m_image = image;
    Q_EMIT imageChanged();
    update();
}

void RoundedImage::setRadius(qreal radius) {
    m_radius = radius;
    Q_EMIT imageChanged();
    update();
}

void RoundedImage::paint(QPainter* painter) {
    if (m_image.isNull())
        return;
    const QSizeF area = size();
    // Fits the whole image and centres it: a 300x100 image in a 150x150 item is drawn 150x50,
    // starting at y = 50. The clip follows this target, not the item, so the corners of the
    // picture itself are round.
    const QSizeF drawn = QSizeF(m_image.size()).scaled(area, Qt::KeepAspectRatio);
    const QRectF target((area.width() - drawn.width()) / 2, (area.height() - drawn.height()) / 2,
                        drawn.width(), drawn.height());
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(target, m_radius, m_radius);
    painter->setClipPath(clip);
    painter->drawImage(target, m_image);
}

// ---- sync button

QString syncOutcomeText(const std::optional<QString>& error, const QList<OisExamResult>& newGrades) {
    if (error)
        return *error;
    if (newGrades.isEmpty())
        return kUpdated;
    QStringList labels;
    for (const OisExamResult& r : newGrades)
        labels.append(r.name.isEmpty() ? r.code : r.name);
    return QStringLiteral("📝 Yeni not: ") + labels.join(QStringLiteral(", "));
}

void OisSyncAction::setController(QObject* controller) {
    m_controller = qobject_cast<OisController*>(controller);
    Q_EMIT changed();
}

namespace {

QCoro::Task<void> syncAndTell(QPointer<OisController> controller, QPointer<SnackBar> snack) {
    const quint64 started = controller->generation();
    auto run = controller->sync();
    co_await std::move(run);
    // A disconnect while it ran dropped the result: there is nothing to tell.
    if (!controller || controller->generation() != started)
        co_return;
    // Copied before the clear, since the note still needs the list.
    const QList<OisExamResult> grades = controller->newGrades();
    controller->clearNewGrades();
    const QString text = syncOutcomeText(controller->error(), grades);
    if (snack)
        snack->show(text);
}

} // namespace

void OisSyncAction::sync() {
    if (!m_controller || m_controller->busy())
        return;
    // The snack bar first: the button may be gone when the sync ends.
    spawn(syncAndTell(m_controller, QPointer<SnackBar>(snackBarOf(this))));
}

} // namespace zv
