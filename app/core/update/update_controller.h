/*
 * Holds the update state and shows it to QML as read-only properties that share one signal, so a
 * single emission makes bindings read them all again. C++ callers get optionals, while the private
 * getters flatten these to plain values for QML. Where a default could pass for a real value, a
 * separate has-property tells the two apart.
 */
#pragma once

#include "core/update/release_info.h"
#include "core/update/update_downloader.h"

#include <QObject>
#include <QPointer>

#include <optional>

namespace zv {

class UpdateService;

// QML sees these as the integers 0 to 3 through phaseValue, so a change of order changes what its
// comparisons mean.
enum class UpdatePhase { Idle, Downloading, Installing, Failed };

// The update check and the download-verify-install sequence, for the banner
// and the settings row.
class UpdateController : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hasVisibleRelease READ hasVisibleRelease NOTIFY changed)
    Q_PROPERTY(zv::ReleaseInfo visibleRelease READ visibleReleaseValue NOTIFY changed)
    Q_PROPERTY(bool checking READ checking NOTIFY changed)
    Q_PROPERTY(int phase READ phaseValue NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(double progressRatio READ progressRatioValue NOTIFY changed)
    Q_PROPERTY(bool hasProgressRatio READ hasProgressRatio NOTIFY changed)
    Q_PROPERTY(QString installError READ installErrorText NOTIFY changed)
    Q_PROPERTY(QString checkError READ checkErrorText NOTIFY changed)

public:
    // Both pointers are stored without taking ownership, and must stay valid while a check or an
    // install uses them.
    UpdateController(UpdateService* service, UpdateDownloader* downloader, QObject* parent = nullptr);

    UpdateService* service() const { return m_service; }
    UpdateDownloader* downloader() const { return m_downloader; }

    // Gives the newer release, or none. None can also mean that the check failed; checkError is
    // set in that case.
    QCoro::Task<std::optional<ReleaseInfo>> check();
    QCoro::Task<void> install();
    Q_INVOKABLE void dismiss();
    // Called by the running download for its chunks; total is empty while the size is not known.
    void onProgress(qint64 received, std::optional<qint64> total);

    // Started without waiting, from QML or the root.
    Q_INVOKABLE void startCheck();
    Q_INVOKABLE void startInstall();

    // The last find regardless of dismissal; visibleRelease is the one to show.
    const std::optional<ReleaseInfo>& available() const { return m_available; }
    std::optional<ReleaseInfo> visibleRelease() const;
    bool dismissed() const { return m_dismissed; }
    bool checking() const { return m_checking; }
    UpdatePhase phase() const { return m_phase; }
    bool busy() const { return m_phase == UpdatePhase::Downloading || m_phase == UpdatePhase::Installing; }
    qint64 received() const { return m_received; }
    std::optional<qint64> total() const { return m_total; }
    std::optional<double> progressRatio() const;
    const std::optional<QString>& installError() const { return m_installError; }
    const std::optional<QString>& checkError() const { return m_checkError; }

Q_SIGNALS:
    void changed();

private:
    bool hasVisibleRelease() const { return visibleRelease().has_value(); }
    // An empty ReleaseInfo stands for none, so QML has to ask hasVisibleRelease first.
    ReleaseInfo visibleReleaseValue() const { return visibleRelease().value_or(ReleaseInfo{}); }
    int phaseValue() const { return static_cast<int>(m_phase); }
    // 0.0 means either no bytes yet or no known size; hasProgressRatio tells which.
    double progressRatioValue() const { return progressRatio().value_or(0.0); }
    bool hasProgressRatio() const { return progressRatio().has_value(); }
    QString installErrorText() const { return m_installError.value_or(QString()); }
    QString checkErrorText() const { return m_checkError.value_or(QString()); }

    UpdateService* m_service;
    UpdateDownloader* m_downloader;
    std::optional<ReleaseInfo> m_available;
    // Lasts until the next check finishes and is not stored beyond this object.
    bool m_dismissed = false;
    bool m_checking = false;
    UpdatePhase m_phase = UpdatePhase::Idle;
    qint64 m_received = 0;
    std::optional<qint64> m_total;
    // Kept until the next install() begins, so the message stays readable after the failure.
    std::optional<QString> m_installError;
    std::optional<QString> m_checkError;
};

} // namespace zv
