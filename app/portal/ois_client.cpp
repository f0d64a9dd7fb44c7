/*
 * Talks to the student portal over one HTTP session: login, then schedule, exam results, messages
 * and attachments. startLogin creates the session and reads the login form, submitLogin posts it
 * and keeps the menu links and student number, and pageUrl later finds pages from these two. The
 * fetch methods need that session and report its absence as an expired one. Parsing of whole pages
 * is handed to the page worker. Because reset() can run while a request is awaited, the methods
 * hold their own shared pointer to the HTTP client and read m_http again after waits.
 */
#include "portal/ois_client.h"

#include "core/errors/app_error.h"
#include "platform/html/page_worker.h"

namespace zv {

namespace {

QCoro::Task<OisTrustContext> defaultTrust() {
    return oisTrustContext();
}

QDateTime localNow() {
    return QDateTime::currentDateTime();
}

// Tried in this order by pageUrl, with the student number appended directly, hence the closing
// slash.
const QString schedulePaths[] = {
    QStringLiteral("/ogrenciler/belge/ogrdersprogrami/ogrenci_no/"),
    QStringLiteral("/ogrenciler/belge/ogrdersprogram/ogrenci_no/"),
    QStringLiteral("/ogrenciler/belge/dersprogrami/ogrenci_no/"),
};
const QString examResultsPath = QStringLiteral("/ogrenciler/belge/ogrsinavsonuc/ogrenci_no/");
// Doubles as the sign of a filled schedule: pageUrl accepts a guessed address by it, and fetchPage
// posts the term form when it is missing.
const QString monday = QString::fromUtf8("PAZARTESİ");

// The answer to the login form, read in one go on the page worker: the
// portal's complaint when it showed the form again, else the menu's links.
struct LoginAnswer {
    std::optional<QString> error;
    OisLinks links;
};

// Success is judged by the page itself, not by the HTTP status: if the login form is back, the
// login was refused.
LoginAnswer readLoginAnswer(const QString& text, const QUrl& url) {
    if (isLoginPage(text))
        return {loginErrorText(text), {}};
    return {std::nullopt, collectLinks(text, url)};
}

} // namespace

// For "data:image/png;base64,QUJD" the comma is at 21, the meta part is the 16 characters after
// "data:", and the result is the three bytes "ABC". Percent escapes are undone first, since base64
// signs such as "+" may arrive as "%2B". No comma or no bytes gives no value.
std::optional<QByteArray> dataUriBytes(const QUrl& url) {
    const QString text = url.toString(QUrl::FullyEncoded);
    const qsizetype comma = text.indexOf(u',');
    if (!text.startsWith(QStringLiteral("data:"), Qt::CaseInsensitive) || comma < 0)
        return std::nullopt;
    const QString meta = text.mid(5, comma - 5);
    const QByteArray data = QByteArray::fromPercentEncoding(text.mid(comma + 1).toLatin1());
    const QByteArray bytes =
        meta.endsWith(QStringLiteral(";base64"), Qt::CaseInsensitive) ? QByteArray::fromBase64(data) : data;
    if (bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

// Fills in both callbacks when they are unset, so that later code can call them without a check.
OisClient::OisClient(OisClientConfig config) : m_config(std::move(config)) {
    if (!m_config.trust)
        m_config.trust = &defaultTrust;
    if (!m_config.now)
        m_config.now = &localNow;
}

// A coroutine still waiting holds its own reference, so closing ends the session while the client
// object lives on until that coroutine lets go.
void OisClient::reset() {
    if (m_http)
        m_http->close();
    m_http.reset();
    m_loginForm.reset();
    m_menuLinks.clear();
}

// No value means that there is no captcha or that its image could not be had. The form is stored
// before the image is fetched, so submitLogin can be called in either case.
QCoro::Task<std::optional<QByteArray>> OisClient::startLogin() {
    if (m_http)
        m_http->close();
    m_http.reset();
    m_loginForm.reset();
    auto trustTask = m_config.trust();
    const OisTrustContext trust = co_await std::move(trustTask);
    auto http = std::make_shared<OisHttpClient>(trust, m_config.baseUrl, m_config.timeouts);
    m_http = http;

    auto pageTask = http->get(QUrl(url(QStringLiteral("/auth/login"))));
    const OisResponse page = co_await std::move(pageTask);
    auto formTask = html::onPageWorker(&parseLoginForm, page.text(), page.url, m_config.baseUrl);
    m_loginForm = co_await std::move(formTask);
    if (!m_loginForm->captchaUrl)
        co_return std::nullopt;
    const QUrl captcha = *m_loginForm->captchaUrl;
    // An image embedded in the page is decoded on the spot, without a further request.
    if (captcha.scheme() == u"data")
        co_return dataUriBytes(captcha);
    auto imageTask = http->get(captcha);
    const OisResponse image = co_await std::move(imageTask);
    if (image.status != 200)
        co_return std::nullopt;
    co_return image.body;
}

// Returns no value on success and the portal's complaint on refusal; calling it before startLogin
// has stored a form throws. A refusal leaves the links and the student number as they were.
QCoro::Task<std::optional<QString>> OisClient::submitLogin(QString number, QString password, QString word) {
    if (!m_loginForm)
        throw AppError(QStringLiteral("Önce doğrulama resmini yükle."));
    if (!m_http)
        throw AppError(ois_text::sessionExpired);
    // Works on a copy, as the member may be reset during the wait. The body starts from the fields
    // found in the page, so whatever else the form carried goes back with the credentials.
    const OisLoginForm form = *m_loginForm;
    OisForm body = form.fields;
    setFormField(body, form.userField, number);
    setFormField(body, form.passwordField, password);
    if (form.captchaField)
        setFormField(body, *form.captchaField, word);
    auto http = m_http;
    auto postTask = http->post(form.action, body);
    const OisResponse answer = co_await std::move(postTask);
    auto readTask = html::onPageWorker(&readLoginAnswer, answer.text(), answer.url);
    LoginAnswer read = co_await std::move(readTask);
    if (read.error)
        co_return read.error;
    m_menuLinks = std::move(read.links);
    // A login name that is not a number cannot serve in a document path; fetchSchedule may still
    // supply the student number later.
    m_studentNo = isAllDigits(number) ? std::optional<QString>(number) : std::nullopt;
    co_return std::nullopt;
}

// A link from the menu wins and costs no request. Otherwise the address is built from the student
// number: the one for exams is returned untried, those for the schedule are requested until one
// fits.
QCoro::Task<std::optional<QString>> OisClient::pageUrl(OisPageKind kind) {
    if (auto link = findMenuLink(kind, m_menuLinks, m_config.baseUrl))
        co_return link;
    // Only digits ever go into a document path.
    if (!m_studentNo || !isAllDigits(*m_studentNo))
        co_return std::nullopt;
    const QString no = *m_studentNo;
    if (kind == OisPageKind::Exams)
        co_return url(examResultsPath + no);
    for (const QString& path : schedulePaths) {
        const QString candidate = url(path + no);
        auto http = m_http;
        // A reset during an earlier wait empties m_http; the remaining candidates are then skipped
        // and the result is no address.
        if (!http)
            continue;
        std::optional<OisResponse> answer;
        try {
            auto task = http->get(QUrl(candidate));
            answer = co_await std::move(task);
        } catch (const AppError&) {
            // A failed request counts as a miss, so the next path still gets its turn.
            answer.reset();
        }
        // A redirect to the login page can also end with status 200, so the final address and the
        // content are checked as well.
        if (answer && answer->status == 200 && !answer->url.path().contains(QStringLiteral("/auth/login")) &&
            answer->text().contains(monday))
            co_return candidate;
    }
    co_return std::nullopt;
}

// Loads the page and, if `marker` is missing, asks again at the same address with the current
// season and term chosen. The second text is returned without another marker test, so the parsers
// have to cope with a page that has no entries.
QCoro::Task<QString> OisClient::fetchPage(OisPageKind kind, QString label, QString marker) {
    auto urlTask = pageUrl(kind);
    const std::optional<QString> target = co_await std::move(urlTask);
    if (!target)
        throw AppError(QStringLiteral("OİS'te ") + label + QStringLiteral(" sayfası bulunamadı."));
    auto http = m_http;
    if (!http)
        throw AppError(ois_text::sessionExpired);
    auto getTask = http->get(QUrl(*target));
    OisResponse page = co_await std::move(getTask);
    checkOisResponse(page);
    QString text = page.text();
    if (!text.contains(marker)) {
        // The date comes from the configured clock, which lets a caller fix the term that is asked
        // for.
        const auto [season, term] = currentTermSelection(m_config.now().date());
        const OisForm form{{QStringLiteral("sezon"), season},
                           {QStringLiteral("donem"), term},
                           {QStringLiteral("submit"), QStringLiteral("Getir")}};
        auto postTask = http->post(QUrl(*target), form);
        page = co_await std::move(postTask);
        checkOisResponse(page);
        text = page.text();
    }
    co_return text;
}

QCoro::Task<OisSchedule> OisClient::fetchSchedule() {
    auto pageTask = fetchPage(OisPageKind::Schedule, QString::fromUtf8("ders programı"), monday);
    const QString html = co_await std::move(pageTask);
    auto parseTask = html::onPageWorker(&parseOisSchedule, html);
    OisSchedule schedule = co_await std::move(parseTask);
    // The page names the student number itself, which allows pageUrl to build addresses even after
    // a login with another kind of name.
    const QString no = schedule.infoValue(QString::fromUtf8("Öğrenci No"));
    if (isAllDigits(no))
        m_studentNo = no;
    co_return schedule;
}

QCoro::Task<QList<OisExamResult>> OisClient::fetchExamResults() {
    auto pageTask = fetchPage(OisPageKind::Exams, QString::fromUtf8("sınav sonuçları"),
                              QString::fromUtf8("Sınav Sonuçları"));
    const QString html = co_await std::move(pageTask);
    auto parseTask = html::onPageWorker(&parseExamResults, html);
    QList<OisExamResult> results = co_await std::move(parseTask);
    co_return results;
}

QCoro::Task<QList<OisMessage>> OisClient::fetchMessages() {
    auto http = m_http;
    if (!http)
        throw AppError(ois_text::sessionExpired);
    auto listTask = http->get(QUrl(url(QStringLiteral("/sistem/mesaj/mesajliste/tip/gelen"))));
    const OisResponse listPage = co_await std::move(listTask);
    checkOisResponse(listPage);
    // The id comes from the list page, else the student number stands in; with neither, the field
    // is left out of the form below.
    std::optional<QString> userId = findUserId(listPage.text());
    if (!userId)
        userId = m_studentNo;

    QList<OisMessage> all;
    // Ends after ten pages at the latest. With 50 rows asked for per page, newest first, that
    // comes to 500 messages if the portal keeps to the limit.
    for (int page = 1; page <= 10; ++page) {
        http = m_http;
        if (!http)
            throw AppError(ois_text::sessionExpired);
        OisForm form;
        if (userId)
            form.append({QStringLiteral("kullanici_id"), *userId});
        form.append({QStringLiteral("sidx"), QStringLiteral("tarih")});
        form.append({QStringLiteral("sord"), QStringLiteral("desc")});
        form.append({QStringLiteral("page"), QString::number(page)});
        form.append({QStringLiteral("_limit"), QStringLiteral("50")});
        auto postTask =
            http->post(QUrl(url(QStringLiteral("/sistem/mesaj/ajaxmesajliste"))), form, listPage.url);
        const OisResponse answer = co_await std::move(postTask);
        // Checked ahead of the status, so that an expired session is reported as such and not as
        // an HTTP error or an unreadable list.
        if (answer.url.toString().contains(QStringLiteral("/auth/login")))
            throw AppError(ois_text::sessionExpired);
        if (answer.status >= 400)
            throw AppError(QStringLiteral("OİS hata verdi (HTTP %1).").arg(answer.status));
        auto parseTask = html::onPageWorker(&parseMessageList, answer.text());
        const auto [rows, pageCount] = co_await std::move(parseTask);
        all += rows;
        // With a page count of 3 the loop ends after page 3; an empty page ends it earlier, even
        // if the count promises more.
        if (page >= pageCount || rows.isEmpty())
            break;
    }
    co_return all;
}

QCoro::Task<OisMessageDetail> OisClient::fetchMessage(qint64 id) {
    auto http = m_http;
    if (!http)
        throw AppError(ois_text::sessionExpired);
    auto getTask = http->get(QUrl(url(QStringLiteral("/sistem/mesaj/goruntule/id/%1").arg(id))));
    const OisResponse page = co_await std::move(getTask);
    checkOisResponse(page);
    auto parseTask = html::onPageWorker(&parseMessageDetail, page.text(), page.url);
    OisMessageDetail detail = co_await std::move(parseTask);
    co_return detail;
}

// The address is checked against the portal's base before anything is sent, so the logged-in
// session is not used for a foreign host. A bad answer throws before its body could be taken for
// the file.
QCoro::Task<QByteArray> OisClient::fetchBytes(QString address) {
    const QUrl target(address);
    if (!isPortalUrl(target, m_config.baseUrl))
        throw AppError(QStringLiteral("Bu bağlantı OİS dışına çıkıyor."));
    auto http = m_http;
    if (!http)
        throw AppError(ois_text::sessionExpired);
    auto getTask = http->get(target);
    const OisResponse answer = co_await std::move(getTask);
    checkOisResponse(answer);
    co_return answer.body;
}

} // namespace zv
