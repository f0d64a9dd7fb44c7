#pragma once

#include "core/update/release_info.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace zv {

class UpdateController;
class SnackBar;
enum class UpdatePhase;

// "12,3": bytes as megabytes with one decimal and a decimal comma.
QString formatMegabytes(qint64 bytes);

// What the update banner shows for the controller's state.
struct UpdateBannerState {
    bool visible = false;
    QString title;
    QString status;
    bool statusIsError = false;
    bool showOpenInBrowser = false;
    bool showLater = false;
    QString mainLabel;
    bool mainEnabled = false;
    bool showProgress = false;
    bool indeterminate = false;
    double progress = 0;
};
// The controller's fields the banner reads.
struct UpdateView {
    std::optional<ReleaseInfo> release; // the visible one
    UpdatePhase phase{};
    qint64 received = 0;
    std::optional<double> ratio;
    std::optional<QString> installError;
};
UpdateView updateViewOf(const UpdateController& controller);
UpdateBannerState updateBannerState(const UpdateView& view);

// Opens an https release link in the browser; anything else, or a refusal,
// shows "İndirme bağlantısı açılamadı.". The opener defaults to the desktop's.
bool openDownloadPage(const QString& url, SnackBar* snackBar,
                      const std::function<bool(const QUrl&)>& opener = {});

// The controller of the update scope (or one given by a test), as the banner shows it.
class UpdateBannerModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(bool statusIsError READ statusIsError NOTIFY changed)
    Q_PROPERTY(bool showOpenInBrowser READ showOpenInBrowser NOTIFY changed)
    Q_PROPERTY(bool showLater READ showLater NOTIFY changed)
    Q_PROPERTY(QString mainLabel READ mainLabel NOTIFY changed)
    Q_PROPERTY(bool mainEnabled READ mainEnabled NOTIFY changed)
    Q_PROPERTY(bool showProgress READ showProgress NOTIFY changed)
    Q_PROPERTY(bool indeterminate READ indeterminate NOTIFY changed)
    Q_PROPERTY(double progress READ progress NOTIFY changed)

public:
    explicit UpdateBannerModel(QObject* parent = nullptr) : QObject(parent) {}
    UpdateBannerModel(UpdateController* controller, SnackBar* snackBar, QObject* parent = nullptr);

    void classBegin() override {}
    void componentComplete() override;

    const UpdateBannerState& state() const { return m_state; }
    bool shown() const { return m_state.visible; }
    QString title() const { return m_state.title; }
    QString status() const { return m_state.status; }
    bool statusIsError() const { return m_state.statusIsError; }
    bool showOpenInBrowser() const { return m_state.showOpenInBrowser; }
    bool showLater() const { return m_state.showLater; }
    QString mainLabel() const { return m_state.mainLabel; }
    bool mainEnabled() const { return m_state.mainEnabled; }
    bool showProgress() const { return m_state.showProgress; }
    bool indeterminate() const { return m_state.indeterminate; }
    double progress() const { return m_state.progress; }

    Q_INVOKABLE void install();
    Q_INVOKABLE void dismiss();
    Q_INVOKABLE void openInBrowser();

    void setOpener(std::function<bool(const QUrl&)> opener) { m_opener = std::move(opener); }

Q_SIGNALS:
    void changed();

private:
    void attach(UpdateController* controller);
    void recompute();

    QPointer<UpdateController> m_controller;
    QPointer<SnackBar> m_snackBar;
    std::function<bool(const QUrl&)> m_opener;
    UpdateBannerState m_state;
};

// The update row of the support card: its title and the manual check.
class SupportModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString updateTitle READ updateTitle NOTIFY changed)
    Q_PROPERTY(QString updateSubtitle READ updateSubtitle CONSTANT)
    Q_PROPERTY(bool checking READ checking NOTIFY changed)

public:
    static constexpr int kCheckErrorMs = 8000;
    static constexpr int kUpToDateMs = 4000;

    explicit SupportModel(QObject* parent = nullptr) : QObject(parent) {}
    SupportModel(UpdateController* controller, SnackBar* snackBar, QObject* parent = nullptr);

    void classBegin() override {}
    void componentComplete() override;

    QString updateTitle() const;
    QString updateSubtitle() const;
    bool checking() const;

    // Checks now; a newer release starts installing at once. Nothing happens
    // after the row is gone, and nothing while a check already runs.
    QCoro::Task<void> checkForUpdatesManually();
    Q_INVOKABLE void startManualCheck();

Q_SIGNALS:
    void changed();

private:
    void attach(UpdateController* controller);

    QPointer<UpdateController> m_controller;
    QPointer<SnackBar> m_snackBar;
};

} // namespace zv
