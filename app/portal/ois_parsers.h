#pragma once

#include "platform/html/html_document.h"
#include "portal/ois_types.h"

#include <QDate>
#include <QJsonValue>
#include <QString>
#include <QUrl>

#include <optional>

namespace zv {

namespace ois_text {
inline const QString noLoginForm = QStringLiteral("OİS giriş formu bulunamadı (sayfa değişmiş olabilir).");
inline const QString noLoginFields =
    QStringLiteral("OİS giriş alanları tanınamadı (sayfa değişmiş olabilir).");
inline const QString loginRefused = QStringLiteral(
    "OİS girişi kabul etmedi. En sık sebep resimdeki kelimedir (yeni kelime geldi, dikkatle tekrar yaz); "
    "numara ve şifreyi de kontrol et.");
inline const QString badMessageList = QStringLiteral("OİS mesaj listesi okunamadı.");
} // namespace ois_text

// True when the URL is https on the portal's own scheme, host and port.
bool isPortalUrl(const QUrl& url, const QUrl& portalBase);
// True for one or more ASCII digits and nothing else.
bool isAllDigits(const QString& text);

// Login page. The form's action must be on the portal, otherwise the page counts
// as having no login form; the captcha image may come from another host.
OisLoginForm parseLoginForm(const QString& html, const QUrl& pageUrl, const QUrl& portalBase);
bool isLoginPage(const QString& html);
QString loginErrorText(const QString& html);
OisLinks collectLinks(const QString& html, const QUrl& pageUrl);

// Page kinds of the portal's documents.
enum class OisPageKind { Schedule, Exams };
std::optional<QString> findMenuLink(OisPageKind kind, const OisLinks& links, const QUrl& portalBase);
// (season "2026-2027", term "1" / "2" / "3").
QPair<QString, QString> currentTermSelection(const QDate& date);

OisInfo parseOisInfoTable(const html::Document& document);
OisSchedule parseOisSchedule(const QString& html);
QList<OisExamResult> parseExamResults(const QString& html);

// Text form of a JSON value: texts as they are, whole numbers without a
// fraction, null and missing as "".
QString jsonText(const QJsonValue& value);

// One page of the message list endpoint: rows and page count. Throws AppError
// when the answer is not a JSON object.
QPair<QList<OisMessage>, int> parseMessageList(const QString& text);
std::optional<QString> findUserId(const QString& pageText);
// Every attachment link, also one off the portal (opening it is refused).
OisMessageDetail parseMessageDetail(const QString& html, const QUrl& pageUrl);
QString messageBodyText(const html::Element& element);
QString pageFallbackText(const QString& html);
QString pageFallbackText(const html::Document& document);

} // namespace zv
