// Triage and summaries of portal messages through the AI.
#include "portal/ois_controller.h"
#include "portal/ois_triage.h"

#include <stdexcept>

namespace zv {

namespace {

QList<OisTriageSubject> subjectsOf(const QList<OisMessage>& messages) {
    QList<OisTriageSubject> out;
    out.reserve(messages.size());
    for (const OisMessage& m : messages)
        out.append(OisTriageSubject{m.id, m.recipients, m.subject});
    return out;
}

QMap<qint64, OisTriage> ratedOf(const QHash<qint64, OisTriage>& triages) {
    QMap<qint64, OisTriage> out;
    for (auto it = triages.constBegin(); it != triages.constEnd(); ++it)
        out.insert(it.key(), it.value());
    return out;
}

// Attachments are passed on by name alone; their contents play no part in the summary.
OisSummarySource summarySource(const OisMessage& message, const OisMessageDetail& detail) {
    OisSummarySource source{message.subject, message.recipients, {}, detail.body};
    for (const OisAttachment& a : detail.attachments)
        source.attachmentNames.append(a.name);
    return source;
}

// The steps run under runBusy; plain functions with explicit arguments, as
// capturing lambdas in coroutines are miscompiled here.
QCoro::Task<int> triageStep(QPointer<OisController> self, AiChat* ai, QList<OisTriageSubject> batch,
                            quint64 generation, std::optional<QString> user) {
    auto request = requestTriage(*ai, std::move(batch));
    const QMap<qint64, OisTriage> parsed = co_await std::move(request);
    // Disconnected or another user meanwhile: the portal data it belonged to is gone.
    if (!self || !self->ownsAiResult(generation, user))
        co_return 0;
    // Merges into a copy of the ratings as they stand after the wait, so what was stored while the
    // request ran is kept. With ids 1 and 2 stored and 2 and 3 parsed, the result holds 1, 2 and
    // 3, and the new rating of 2 replaces the old one.
    QHash<qint64, OisTriage> next = self->triages();
    for (auto it = parsed.constBegin(); it != parsed.constEnd(); ++it)
        next.insert(it.key(), it.value());
    self->setTriages(std::move(next));
    self->save();
    // Counts the ratings that came back, not the size of the batch sent.
    co_return int(parsed.size());
}

QCoro::Task<QString> summaryStep(QPointer<OisController> self, AiChat* ai, qint64 id, OisSummarySource source,
                                 quint64 generation, std::optional<QString> user) {
    auto request = requestSummary(*ai, std::move(source));
    const QString summary = co_await std::move(request);
    // The text is still returned here but not stored; summarize() repeats the check and turns it
    // into no result.
    if (!self || !self->ownsAiResult(generation, user))
        co_return summary;
    QHash<qint64, QString> next = self->summaries();
    next.insert(id, summary);
    self->setSummaries(std::move(next));
    self->save();
    co_return summary;
}

// Gives runBusy a callable whose state is plain members. The call copies them into the coroutine's
// parameters, so a started step no longer depends on this object; `ai` is not owned and has to
// outlive the request.
struct TriageOp {
    QPointer<OisController> self;
    AiChat* ai;
    QList<OisTriageSubject> batch;
    quint64 generation;
    std::optional<QString> user;
    QCoro::Task<int> operator()() const { return triageStep(self, ai, batch, generation, user); }
};

struct SummaryOp {
    QPointer<OisController> self;
    AiChat* ai;
    qint64 id;
    OisSummarySource source;
    quint64 generation;
    std::optional<QString> user;
    QCoro::Task<QString> operator()() const { return summaryStep(self, ai, id, source, generation, user); }
};

} // namespace

void OisController::setAi(AiChat* ai, std::function<std::optional<QString>()> signedInUser) {
    m_ai = ai;
    m_signedInUser = std::move(signedInUser);
}

// With no callback set, both sides of the comparison in ownsAiResult are empty, so the user check
// passes.
std::optional<QString> OisController::signedInUser() const {
    return m_signedInUser ? m_signedInUser() : std::nullopt;
}

// A result belongs to the present session if both values taken before the request still hold: one
// started in generation 4 is dropped once m_generation is 5, even for the same user.
bool OisController::ownsAiResult(quint64 generation, const std::optional<QString>& user) const {
    return generation == m_generation && user == signedInUser();
}

QCoro::Task<std::optional<int>> OisController::triage(QList<OisMessage> messages) {
    if (!m_ai)
        throw std::logic_error("OisController has no AI service");
    // Taken before the first co_await, since the controller may be destroyed during it; afterwards
    // the code goes through `self` and compares with these two values.
    QPointer<OisController> self(this);
    const quint64 generation = m_generation;
    const std::optional<QString> user = signedInUser();
    QList<OisTriageSubject> batch = unratedBatch(subjectsOf(messages), ratedOf(m_triages));
    // Nothing left to rate gives 0 without entering runBusy, which callers can tell from the empty
    // result of a dropped run.
    if (batch.isEmpty())
        co_return 0;
    auto run = runBusy(TriageOp{self, m_ai, std::move(batch), generation, user});
    const std::optional<int> rated = co_await std::move(run);
    // runBusy drops what a disconnect overtook; a change of user is ours to drop.
    if (!rated || !self || !self->ownsAiResult(generation, user))
        co_return std::nullopt;
    co_return rated;
}

QCoro::Task<std::optional<QString>> OisController::summarize(OisMessage message, OisMessageDetail detail) {
    // A stored summary is returned before the AI is looked at, so it is available with no AI set
    // and costs no request.
    const auto stored = m_summaries.constFind(message.id);
    if (stored != m_summaries.constEnd()) {
        const QString copy = *stored;
        co_return copy;
    }
    if (!m_ai)
        throw std::logic_error("OisController has no AI service");
    QPointer<OisController> self(this);
    const quint64 generation = m_generation;
    const std::optional<QString> user = signedInUser();
    auto run = runBusy(SummaryOp{self, m_ai, message.id, summarySource(message, detail), generation, user});
    const std::optional<QString> summary = co_await std::move(run);
    if (!summary || !self || !self->ownsAiResult(generation, user))
        co_return std::nullopt;
    co_return summary;
}

} // namespace zv
