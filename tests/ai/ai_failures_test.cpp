/*
 * Checks how a failed AI call is turned into an AiError with a text for the user and a flag saying
 * whether trying again makes sense. The functions under test take plain values, so no backend or
 * event loop is needed. The status decides first whether a retry could help, and a text that
 * speaks of a limit or of the session then takes that chance away. Timeouts and unreachable
 * servers have functions of their own, tested last.
 */
#include "ai/ai_failures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace zv;

namespace {

// Takes any JSON value, so the cases can also put a number or an array where a text is expected.
QJsonValue errorBody(const QJsonValue& error) {
    return QJsonObject{{"error", error}};
}

} // namespace

// The server's own text wins when it is a string; otherwise the status is named, as in "(503)". A
// chat 404 is the exception and gives the setup text even with a body. A 429, 502 or 503 is
// retryable unless the text names a limit or the session: "Yoğunluk var" with 503 is, "Günlük
// limit doldu" with 503 is not. The word inside an array does not count.
TEST(AiFailures, StatusAndBodyGiveTextAndRetryFlag) {
    const QString setup =
        "Sunucuda sohbet fonksiyonu (ai-chat) henüz kurulmamış. Bkz. docs/yapay-zeka-sohbet.md";
    const struct {
        AiFunction function;
        int status;
        QJsonValue body;
        QString message;
        bool retryable;
    } cases[] = {
        {AiFunction::chat, 404, errorBody("yok"), setup, false},
        {AiFunction::analyze, 404, QJsonValue(), "Yapay zekâ hatası (404).", false},
        {AiFunction::analyze, 404, errorBody("Fonksiyon yok"), "Fonksiyon yok", false},
        {AiFunction::chat, 503, errorBody("Günlük limit doldu"), "Günlük limit doldu", false},
        {AiFunction::chat, 503, errorBody("Yoğunluk var"), "Yoğunluk var", true},
        {AiFunction::analyze, 503, QJsonValue(), "Yapay zekâ hatası (503).", true},
        {AiFunction::analyze, 429, errorBody("Çok hızlı"), "Çok hızlı", true},
        {AiFunction::chat, 502, errorBody("Oturum süresi doldu"), "Oturum süresi doldu", false},
        {AiFunction::chat, 429, errorBody("Önce GIRIŞ yap"), "Önce GIRIŞ yap", false},
        {AiFunction::chat, 429, errorBody("Önce GİRİŞ yap"), "Önce GİRİŞ yap", true},
        {AiFunction::analyze, 503, errorBody("LİMİT aşıldı"), "LİMİT aşıldı", true},
        {AiFunction::analyze, 503, errorBody("lımıt"), "lımıt", true},
        {AiFunction::chat, 500, errorBody("Model hatası"), "Model hatası", false},
        {AiFunction::chat, 500, "plain text body", "Yapay zekâ hatası (500).", false},
        {AiFunction::chat, 503, errorBody(7), "Yapay zekâ hatası (503).", true},
        {AiFunction::chat, 503, errorBody(QJsonArray{"limit"}), "Yapay zekâ hatası (503).", true},
        {AiFunction::chat, 401, errorBody("Yetkisiz"), "Yetkisiz", false},
    };
    for (const auto& c : cases) {
        const AiError e = functionStatusError(c.function, c.status, c.body);
        EXPECT_EQ(e.message(), c.message) << c.status << " " << c.message.toStdString();
        EXPECT_EQ(e.retryable(), c.retryable) << c.status << " " << c.message.toStdString();
    }
}

TEST(AiFailures, WordsMatchCaseInsensitivelyButNeverAcrossScripts) {
    const struct {
        QString text;
        bool matches;
    } cases[] = {
        {"LIMIT", true},    {"Limitiniz", true},      {"OTURUM", true}, {"giriş", true},
        {"GİRİŞ", false},   {"GIRIŞ", true},          {"GIRIS", false}, {"lİmİt", false},
        {"oturu m", false}, {"Günlük hakkın", false}, {"", false},      {"xxoTuRuMxx", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mentionsLimitOrSession(c.text), c.matches) << c.text.toStdString();
}

TEST(AiFailures, TimeOutAndUnreachableTexts) {
    EXPECT_EQ(functionTimeoutError(AiFunction::chat).message(), "Yapay zekâ yanıt vermedi, tekrar dene.");
    EXPECT_EQ(functionTimeoutError(AiFunction::analyze).message(), "Yapay zekâ yanıt vermedi.");
    EXPECT_TRUE(functionTimeoutError(AiFunction::analyze).retryable());
    EXPECT_EQ(functionUnreachableError("Connection refused").message(),
              "Sunucuya ulaşılamadı: Connection refused");
    EXPECT_TRUE(functionUnreachableError("x").retryable());
    // The same network failure is retryable for a function but not for a database procedure.
    EXPECT_FALSE(procedureUnreachableError("x").retryable());
    EXPECT_FALSE(procedureDatabaseError("permission denied").retryable());
}
