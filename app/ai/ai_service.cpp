/*
 * Carries out the AI operations by calling the backend and the local PDF reader. Chat and chunk
 * analysis pass through callFunction and the two quota reads through readQuota, which turn the
 * failures they recognise into AiError. A decoded answer is checked for its shape before it
 * becomes a reply, a quota or an analysis. Calls share nothing but the client pointer and the
 * timeouts, so they need no order among themselves.
 */
#include "ai/ai_service.h"

#include "ai/ai_failures.h"
#include "platform/backend/backend_client.h"
#include "platform/pdf/pdf_text.h"

#include <QJsonArray>

namespace zv {

namespace {

// The function's decoded answer, or the AiError its failure maps to.
QCoro::Task<QJsonValue> callFunction(BackendClient* client, AiFunction function, QJsonObject body,
                                     std::chrono::milliseconds timeout) {
    // The handlers only record the failure and the throw comes after them, so the AiError leaves
    // the coroutine once the backend's exception has been let go. An exception of a type not
    // listed here passes through unchanged, and callers must expect that.
    std::optional<AiError> failure;
    try {
        auto call = client->invokeFunction(aiFunctionName(function), QJsonValue(body), timeout);
        co_return co_await std::move(call);
    } catch (const BackendNotConfiguredError& e) {
        failure.emplace(e.message(), false);
    } catch (const FunctionError& e) {
        failure.emplace(functionStatusError(function, e.status(), e.body()));
    } catch (const BackendTimeoutError&) {
        failure.emplace(functionTimeoutError(function));
    } catch (const BackendNetworkError& e) {
        failure.emplace(functionUnreachableError(e.message()));
    } catch (const AuthRetryableError& e) {
        failure.emplace(functionUnreachableError(e.message()));
    }
    throw *failure;
}

QCoro::Task<AiQuota> readQuota(BackendClient* client, QString procedure) {
    std::optional<AiError> failure;
    QJsonValue answer;
    try {
        auto call = client->rpc(procedure);
        answer = co_await std::move(call);
    } catch (const BackendNotConfiguredError& e) {
        failure.emplace(e.message(), false);
    } catch (const PostgrestError& e) {
        failure.emplace(procedureDatabaseError(e.message()));
    } catch (const std::exception& e) {
        // The broad handler has to stay last. Placed earlier, it would also take the two specific
        // failures above and report them as an unreachable procedure.
        failure.emplace(procedureUnreachableError(errorText(e)));
    }
    if (failure)
        throw *failure;
    if (!answer.isObject())
        throw unreadableAnswerError();
    co_return AiQuota::fromJson(answer.toObject());
}

} // namespace

QCoro::Task<AiChatReply> AiService::chat(QList<AiChatMessage> messages, QString course) {
    QJsonArray list;
    for (const AiChatMessage& m : messages)
        list.append(m.toJson());
    QJsonObject body{{QStringLiteral("messages"), list}, {QStringLiteral("course"), course}};
    auto call = callFunction(m_client, AiFunction::chat, std::move(body), m_timeouts.chat);
    const QJsonValue answer = co_await std::move(call);
    const QJsonValue reply = answer.toObject().value(QLatin1String("reply"));
    // toObject() gives an empty object for an answer of another type, so the lookup above cannot
    // fail. An answer such as {"reply": 5} is refused here, while an empty string counts as a
    // reply.
    if (!answer.isObject() || !reply.isString())
        throw unreadableAnswerError();
    co_return AiChatReply{AiQuota::fromJson(answer.toObject()), reply.toString()};
}

QCoro::Task<AnalysisResult> AiService::analyzeChunk(PdfChunk chunk, QString course, CourseKind kind) {
    QJsonObject body{{QStringLiteral("text"), chunk.text},
                     {QStringLiteral("kind"), courseKindName(kind)},
                     {QStringLiteral("course"), course},
                     {QStringLiteral("pages"), chunk.pageCount}};
    auto call = callFunction(m_client, AiFunction::analyze, std::move(body), m_timeouts.analyze);
    const QJsonValue answer = co_await std::move(call);
    // Only the outer shape is checked here; reading the fields is left to fromAi, which also gets
    // the chunk the answer belongs to.
    if (!answer.isObject())
        throw unreadableAnswerError();
    co_return AnalysisResult::fromAi(answer.toObject(), chunk);
}

QCoro::Task<AiQuota> AiService::chatQuota() {
    return readQuota(m_client, QStringLiteral("chat_quota"));
}

QCoro::Task<AiQuota> AiService::aiQuota() {
    return readQuota(m_client, QStringLiteral("ai_quota"));
}

QCoro::Task<QStringList> AiService::extractPageTexts(QString path) {
    bool unopenable = false;
    try {
        auto read = readPdfPageTexts(std::move(path));
        co_return co_await std::move(read);
    } catch (const PdfOpenError&) {
        // Only a file that cannot be opened gets the message below; other exceptions of the reader
        // reach the caller as they are.
        unopenable = true;
    }
    if (unopenable)
        throw AiError(QStringLiteral("PDF açılamadı (bozuk ya da şifreli olabilir)."), false);
    co_return {};
}

} // namespace zv
