#pragma once

#include "portal/ois_controller.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace zv {

// The state of the portal connect dialog. The password only passes through
// submit(): it is never kept here.
class OisConnectModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* controller READ controllerObject WRITE setController NOTIFY changed)
    Q_PROPERTY(bool open READ isOpen WRITE setOpen NOTIFY changed)
    Q_PROPERTY(bool loadingCaptcha READ loadingCaptcha NOTIFY changed)
    Q_PROPERTY(bool submitting READ submitting NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QImage captcha READ captcha NOTIFY changed)
    // "loading", "none" (no image), "bad" (does not decode) or "ok".
    Q_PROPERTY(QString captchaState READ captchaState NOTIFY changed)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY changed)

public:
    explicit OisConnectModel(QObject* parent = nullptr) : QObject(parent) {}

    QObject* controllerObject() const { return m_controller.data(); }
    void setController(QObject* controller);
    bool isOpen() const { return m_open; }
    // Closing drops every result that arrives later.
    void setOpen(bool open);
    bool loadingCaptcha() const { return m_loadingCaptcha; }
    bool submitting() const { return m_submitting; }
    QString errorText() const { return m_errorText; }
    QImage captcha() const { return m_captcha; }
    QString captchaState() const;
    bool canSubmit() const { return !m_submitting && !m_loadingCaptcha; }

    // A new portal session with a new captcha; empties the word field.
    Q_INVOKABLE void reloadCaptcha();
    // Logs in; ignored (false) while a login or a captcha load runs.
    Q_INVOKABLE bool submit(const QString& number, const QString& password, const QString& word);

Q_SIGNALS:
    void changed();
    void wordCleared();
    // Login and sync went well: the dialog closes.
    void succeeded();

private:
    static QCoro::Task<void> reloadTask(QPointer<OisConnectModel> self);
    static QCoro::Task<void> submitTask(QPointer<OisConnectModel> self, QString number, QString password,
                                        QString word);

    QPointer<OisController> m_controller;
    bool m_open = true;
    bool m_loadingCaptcha = true;
    bool m_submitting = false;
    bool m_hasBytes = false;
    QString m_errorText;
    QImage m_captcha;
};

// An image drawn with rounded corners, scaled to fit.
class RoundedImage : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QImage image READ image WRITE setImage NOTIFY imageChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY imageChanged)

public:
    explicit RoundedImage(QQuickItem* parent = nullptr) : QQuickPaintedItem(parent) {}
    QImage image() const { return m_image; }
    void setImage(const QImage& image);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    void paint(QPainter* painter) override;

Q_SIGNALS:
    void imageChanged();

private:
    QImage m_image;
    qreal m_radius = 8;
};

// The sync button's note after a sync: the error, the courses with new
// grades, or the all-good text.
QString syncOutcomeText(const std::optional<QString>& error, const QList<OisExamResult>& newGrades);

// The sync button's press while connected: sync, then one snack bar.
class OisSyncAction : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* controller READ controllerObject WRITE setController NOTIFY changed)

public:
    explicit OisSyncAction(QObject* parent = nullptr) : QObject(parent) {}
    QObject* controllerObject() const { return m_controller.data(); }
    void setController(QObject* controller);
    Q_INVOKABLE void sync();

Q_SIGNALS:
    void changed();

private:
    QPointer<OisController> m_controller;
};

} // namespace zv
