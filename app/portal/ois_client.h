#pragma once

#include "portal/ois_http_client.h"
#include "portal/ois_parsers.h"
#include "portal/ois_types.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>

#include <functional>
#include <memory>
#include <optional>

namespace zv {

struct OisClientConfig {
    QUrl baseUrl = oisDefaultBaseUrl();
    // Builds the trust set of each new session; default: the platform roots and the assets.
    std::function<QCoro::Task<OisTrustContext>()> trust;
    HttpTimeouts timeouts;
    // Local time, for the term choice.
    std::function<QDateTime()> now;
};

// The portal session: one OisHttpClient per login, the login form, the menu
// links of the first page after login and the student number for document URLs.
class OisClient {
public:
    explicit OisClient(OisClientConfig config = {});

    // Loads the login page (a new session) and its captcha image, if any.
    QCoro::Task<std::optional<QByteArray>> startLogin();
    // None on success, else the portal's refusal text.
    QCoro::Task<std::optional<QString>> submitLogin(QString number, QString password, QString word);
    // Closes the session; the student number stays.
    void reset();

    QCoro::Task<OisSchedule> fetchSchedule();
    QCoro::Task<QList<OisExamResult>> fetchExamResults();
    QCoro::Task<QString> fetchPage(OisPageKind kind, QString label, QString marker);
    QCoro::Task<std::optional<QString>> pageUrl(OisPageKind kind);

    QCoro::Task<QList<OisMessage>> fetchMessages();
    QCoro::Task<OisMessageDetail> fetchMessage(qint64 id);
    QCoro::Task<QByteArray> fetchBytes(QString url);

    const QUrl& baseUrl() const { return m_config.baseUrl; }
    bool hasSession() const { return m_http != nullptr; }
    const std::optional<OisLoginForm>& loginForm() const { return m_loginForm; }
    const OisLinks& menuLinks() const { return m_menuLinks; }
    const std::optional<QString>& studentNo() const { return m_studentNo; }
    void setStudentNo(std::optional<QString> no) { m_studentNo = std::move(no); }

private:
    QString url(const QString& path) const { return m_config.baseUrl.toString() + path; }

    OisClientConfig m_config;
    std::shared_ptr<OisHttpClient> m_http;
    std::optional<OisLoginForm> m_loginForm;
    OisLinks m_menuLinks;
    std::optional<QString> m_studentNo;
};

// Bytes of a data: URI (base64 or percent-encoded); none when it carries nothing.
std::optional<QByteArray> dataUriBytes(const QUrl& url);

} // namespace zv
