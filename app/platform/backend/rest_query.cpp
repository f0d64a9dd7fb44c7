/*
 * Builds and sends requests to a PostgREST interface. The chained setters gather method, body,
 * filters and ordering in the query object; execute() turns them into path, headers and body and
 * hands these to a coroutine that checks the answer and returns JSON or throws. A condition has
 * two written forms: as its own URL parameter the value stays raw, while inside a group or list it
 * is quoted, because commas and brackets separate items there. Percent-encoding comes last, over
 * whole names and values.
 */
#include "platform/backend/rest_query.h"

#include "platform/backend/backend_client.h"
#include "platform/backend/http_transport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <cmath>

namespace zv {

namespace rest {

QString valueText(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        const double d = value.toDouble();
        // Whole numbers lose their fraction, so 3.0 gives 3. The limit lies below 2^53, where a
        // double holds each whole number exactly, and it keeps the cast within range.
        if (std::isfinite(d) && std::floor(d) == d && std::fabs(d) < 9.0e15)
            return QString::number(static_cast<qint64>(d));
        // Seventeen digits are enough to read the same double back, at the price of longer text:
        // 0.1 becomes 0.10000000000000001.
        return QString::number(d, 'g', 17);
    }
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return QStringLiteral("null");
    // Arrays come out as JSON, such as [1,2]. The bracketed list that in() needs is written by
    // listText() instead.
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    }
    return {};
}

QString quoteListValue(const QString& value) {
    static const QString reserved = QStringLiteral(",.:()\"\\");
    // An empty value needs quotes too, or it would leave nothing between two commas.
    bool needsQuotes = value.isEmpty() || value.trimmed() != value;
    for (const QChar c : value) {
        if (needsQuotes)
            break;
        if (reserved.contains(c) || c.isSpace())
            needsQuotes = true;
    }
    if (!needsQuotes)
        return value;
    QString escaped = value;
    // Backslashes go first. In the other order the backslash added before a quote would itself be
    // doubled, and the quote would end the value early.
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QByteArray encodeQueryPart(const QString& text) {
    return QUrl::toPercentEncoding(text);
}

} // namespace rest

namespace {

// Quotes each item separately: the values 1 and a,b give (1,"a,b"), still two items. An empty
// array gives ().
QString listText(const QJsonArray& values) {
    QStringList parts;
    for (const QJsonValue& v : values)
        parts << rest::quoteListValue(rest::valueText(v));
    return QLatin1Char('(') + parts.join(QLatin1Char(',')) + QLatin1Char(')');
}

// Whatever is not a boolean becomes null, including the string "true".
QString isText(const QJsonValue& v) {
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return QStringLiteral("null");
}

QString groupText(const QList<RestFilter>& filters) {
    QStringList parts;
    for (const RestFilter& f : filters)
        parts << f.text();
    return QLatin1Char('(') + parts.join(QLatin1Char(',')) + QLatin1Char(')');
}

// The value is kept unquoted with the quote flag set, since filter() needs it raw and text()
// quotes it when it is written into a group.
RestFilter make(const QString& column, const char* op, const QJsonValue& value) {
    return RestFilter{column, QString::fromLatin1(op), rest::valueText(value), true};
}

} // namespace

RestFilter RestFilter::eq(const QString& c, const QJsonValue& v) {
    return make(c, "eq", v);
}
RestFilter RestFilter::neq(const QString& c, const QJsonValue& v) {
    return make(c, "neq", v);
}
RestFilter RestFilter::gt(const QString& c, const QJsonValue& v) {
    return make(c, "gt", v);
}
RestFilter RestFilter::gte(const QString& c, const QJsonValue& v) {
    return make(c, "gte", v);
}
RestFilter RestFilter::lt(const QString& c, const QJsonValue& v) {
    return make(c, "lt", v);
}
RestFilter RestFilter::lte(const QString& c, const QJsonValue& v) {
    return make(c, "lte", v);
}
RestFilter RestFilter::like(const QString& c, const QString& p) {
    return make(c, "like", p);
}
RestFilter RestFilter::ilike(const QString& c, const QString& p) {
    return make(c, "ilike", p);
}
// Must not be quoted later: null, true and false are keywords here, not text.
RestFilter RestFilter::is(const QString& c, const QJsonValue& v) {
    return RestFilter{c, QStringLiteral("is"), isText(v), false};
}
// The items are quoted already. Quoting the finished list again would turn it into one string, as
// its brackets are reserved characters.
RestFilter RestFilter::in(const QString& c, const QJsonArray& values) {
    return RestFilter{c, QStringLiteral("in"), listText(values), false};
}
// The empty column marks a group, and text() then writes and(...) without dots. Groups may nest,
// because groupText() calls text() on each member.
RestFilter RestFilter::andGroup(const QList<RestFilter>& filters) {
    return RestFilter{QString(), QStringLiteral("and"), groupText(filters), false};
}
RestFilter RestFilter::orGroup(const QList<RestFilter>& filters) {
    return RestFilter{QString(), QStringLiteral("or"), groupText(filters), false};
}

// Column name, operator eq and value a.b give name.eq."a.b", while an or group of two conditions
// gives or(a.eq.1,b.eq.2).
QString RestFilter::text() const {
    if (column.isEmpty()) // nested group
        return op + value;
    return column + QLatin1Char('.') + op + QLatin1Char('.') + (quote ? rest::quoteListValue(value) : value);
}

RestQuery::RestQuery(BackendClient* client, QString table, bool rpc)
    : m_client(client), m_table(std::move(table)), m_rpc(rpc) {
    if (rpc)
        m_method = QStringLiteral("POST");
}

// Besides naming the columns, this makes a later insert, update or delete ask for the changed rows
// back. The text id, "my col" is stored as id,"my col": the space within quotes stays.
RestQuery& RestQuery::select(const QString& columns) {
    // Spaces outside quotes are dropped as the REST interface expects.
    QString cleaned;
    bool quoted = false;
    for (const QChar c : columns) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        if (c.isSpace() && !quoted)
            continue;
        cleaned += c;
    }
    m_select = cleaned;
    m_hasSelect = true;
    return *this;
}

RestQuery& RestQuery::insert(const QJsonValue& rows) {
    m_method = QStringLiteral("POST");
    m_body = rows;
    return *this;
}

// Differs from insert() by the resolution, which travels in the Prefer header, and by the conflict
// columns, which travel as a URL parameter.
RestQuery& RestQuery::upsert(const QJsonValue& rows, const QString& onConflict, bool ignoreDuplicates) {
    m_method = QStringLiteral("POST");
    m_body = rows;
    m_resolution = ignoreDuplicates ? QStringLiteral("resolution=ignore-duplicates")
                                    : QStringLiteral("resolution=merge-duplicates");
    if (!onConflict.isEmpty())
        m_params.append({QStringLiteral("on_conflict"), onConflict});
    return *this;
}

// Filters alone choose the rows, here and in remove(); without one the request addresses the whole
// table.
RestQuery& RestQuery::update(const QJsonObject& values) {
    m_method = QStringLiteral("PATCH");
    m_body = values;
    return *this;
}

RestQuery& RestQuery::remove() {
    m_method = QStringLiteral("DELETE");
    return *this;
}

// Needs a filter with a column; groups go through orWhere(). The value is not quoted, because a
// comma does not separate anything in a parameter of its own. Calls add up: age=gte.18 and
// age=lt.65 are both sent, and the server requires both.
RestQuery& RestQuery::filter(const RestFilter& f) {
    m_params.append({f.column, f.op + QLatin1Char('.') + f.value});
    return *this;
}

RestQuery& RestQuery::eq(const QString& c, const QJsonValue& v) {
    return filter(make(c, "eq", v));
}
RestQuery& RestQuery::neq(const QString& c, const QJsonValue& v) {
    return filter(make(c, "neq", v));
}
RestQuery& RestQuery::gt(const QString& c, const QJsonValue& v) {
    return filter(make(c, "gt", v));
}
RestQuery& RestQuery::gte(const QString& c, const QJsonValue& v) {
    return filter(make(c, "gte", v));
}
RestQuery& RestQuery::lt(const QString& c, const QJsonValue& v) {
    return filter(make(c, "lt", v));
}
RestQuery& RestQuery::lte(const QString& c, const QJsonValue& v) {
    return filter(make(c, "lte", v));
}
RestQuery& RestQuery::like(const QString& c, const QString& p) {
    return filter(make(c, "like", p));
}
RestQuery& RestQuery::ilike(const QString& c, const QString& p) {
    return filter(make(c, "ilike", p));
}
RestQuery& RestQuery::is(const QString& c, const QJsonValue& v) {
    return filter(RestFilter::is(c, v));
}
RestQuery& RestQuery::in(const QString& c, const QJsonArray& values) {
    return filter(RestFilter::in(c, values));
}
RestQuery& RestQuery::in(const QString& c, const QStringList& values) {
    return filter(RestFilter::in(c, QJsonArray::fromStringList(values)));
}

RestQuery& RestQuery::orWhere(const QList<RestFilter>& filters) {
    m_params.append({QStringLiteral("or"), groupText(filters)});
    return *this;
}

// Parts are kept apart from the other parameters because they share a single order parameter, the
// first call ranking highest. Descending with nulls last gives name.desc.nullslast.
RestQuery& RestQuery::order(const QString& column, RestOrder how) {
    QString part = column + (how.ascending ? QStringLiteral(".asc") : QStringLiteral(".desc"));
    if (how.nulls == RestOrder::Nulls::First)
        part += QStringLiteral(".nullsfirst");
    else if (how.nulls == RestOrder::Nulls::Last)
        part += QStringLiteral(".nullslast");
    m_orders << part;
    return *this;
}

// Appends a parameter without replacing an earlier one, so call it once per query; the same goes
// for offset().
RestQuery& RestQuery::limit(int count) {
    m_params.append({QStringLiteral("limit"), QString::number(count)});
    return *this;
}

RestQuery& RestQuery::offset(int count) {
    m_params.append({QStringLiteral("offset"), QString::number(count)});
    return *this;
}

// Adds nothing to the request. The server returns all matching rows, and runRest() counts them
// afterwards.
RestQuery& RestQuery::single() {
    m_pick = Pick::Single;
    return *this;
}

RestQuery& RestQuery::maybeSingle() {
    m_pick = Pick::MaybeSingle;
    return *this;
}

// Writes select first, then the parameters in call order, then the ordering. Selecting * with id
// equal to 5 gives select=%2A&id=eq.5.
QByteArray RestQuery::encodedQuery() const {
    QList<QPair<QString, QString>> params;
    if (m_hasSelect)
        params.append({QStringLiteral("select"), m_select});
    params += m_params;
    if (!m_orders.isEmpty())
        params.append({QStringLiteral("order"), m_orders.join(QLatin1Char(','))});
    QByteArray out;
    for (const auto& [name, value] : params) {
        if (!out.isEmpty())
            out += '&';
        out += rest::encodeQueryPart(name) + '=' + rest::encodeQueryPart(value);
    }
    return out;
}

namespace {

// Fields missing from a JSON error object become empty strings. A body that is no object serves as
// the message itself, and an empty one with status 502 gives "HTTP 502".
PostgrestError restError(const backend_detail::HttpResponse& r) {
    const QJsonValue parsed = backend_detail::parseJsonValue(r.body);
    if (parsed.isObject()) {
        const QJsonObject o = parsed.toObject();
        return PostgrestError(
            o.value(QLatin1String("message")).toString(), r.status, o.value(QLatin1String("code")).toString(),
            o.value(QLatin1String("details")).toString(), o.value(QLatin1String("hint")).toString());
    }
    QString text = QString::fromUtf8(r.body);
    if (text.isEmpty())
        text = QStringLiteral("HTTP %1").arg(r.status);
    return PostgrestError(text, r.status, QString(), QString(), QString());
}

// Raised on this side after a successful answer, so the 406 status is set here and is not the one
// received.
PostgrestError notOneRow(qsizetype rows) {
    return PostgrestError(QStringLiteral("JSON object requested, multiple (or no) rows returned"), 406,
                          QStringLiteral("PGRST116"), QStringLiteral("The result contains %1 rows").arg(rows),
                          QString());
}

// Holds copies of all the request needs, so the coroutine does not depend on the query object. The
// pick is a plain number because RestQuery's own enum is private.
struct RestCall {
    QByteArray verb;
    QString pathAndQuery;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    int pick = 0; // 0 all, 1 single, 2 maybe single
};

// The call is taken by value so that it lives in the coroutine frame across the wait; a reference
// to the local in execute() would dangle.
QCoro::Task<QJsonValue> runRest(BackendClient* client, RestCall call) {
    const backend_detail::HttpResponse r = co_await client->request(
        BackendClient::Service::Rest, call.verb, call.pathAndQuery, call.headers, call.body);
    if (!r.isSuccess())
        throw restError(r);
    // An empty body is a valid answer, as for a write with return=minimal, and becomes null.
    // Undefined stands for a body that could not be read.
    QJsonValue value =
        r.body.trimmed().isEmpty() ? QJsonValue(QJsonValue::Null) : backend_detail::parseJsonValue(r.body);
    if (value.isUndefined())
        throw PostgrestError(unreadableAnswerText, r.status, QStringLiteral("PGRST102"), QString(),
                             QString());
    if (call.pick != 0) {
        // A lone object counts as one row. Null is wrapped as well, giving size 1, which is why it
        // is tested separately: single() then reports 0 rows and maybeSingle() returns null. Two
        // rows fail for both.
        const QJsonArray rows = value.isArray() ? value.toArray() : QJsonArray{value};
        if (rows.size() > 1 || (call.pick == 1 && rows.isEmpty()) || (value.isNull() && call.pick == 1))
            throw notOneRow(value.isNull() ? 0 : rows.size());
        co_return rows.isEmpty() || value.isNull() ? QJsonValue(QJsonValue::Null) : rows.at(0);
    }
    co_return value;
}

} // namespace

// Not a coroutine itself: it builds the call at once and returns runRest()'s task, so the query
// may be a temporary that is gone before the answer comes.
QCoro::Task<QJsonValue> RestQuery::execute() const {
    RestCall call;
    call.verb = m_method.toLatin1();
    call.pathAndQuery = (m_rpc ? QStringLiteral("/rpc/") : QStringLiteral("/")) +
                        QString::fromLatin1(QUrl::toPercentEncoding(m_table));
    const QByteArray query = encodedQuery();
    if (!query.isEmpty())
        call.pathAndQuery += QLatin1Char('?') + QString::fromLatin1(query);
    QStringList prefer;
    if (!m_resolution.isEmpty())
        prefer << m_resolution;
    // Reads and function calls send no return preference. An upsert with select() sends
    // resolution=merge-duplicates,return=representation.
    if (m_method != QLatin1String("GET") && !m_rpc)
        prefer << (m_hasSelect ? QStringLiteral("return=representation") : QStringLiteral("return=minimal"));
    if (!prefer.isEmpty())
        call.headers.append(qMakePair(QByteArray("Prefer"), prefer.join(QLatin1Char(',')).toLatin1()));
    if (!m_body.isUndefined() || m_rpc) {
        call.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
        // A function call without arguments sends {}. Rows must be an array or an object, since
        // toObject() turns other values into an empty object.
        const QJsonValue body = m_body.isUndefined() ? QJsonValue(QJsonObject()) : m_body;
        call.body = body.isArray() ? QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact)
                                   : QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact);
    }
    call.pick = m_pick == Pick::All ? 0 : (m_pick == Pick::Single ? 1 : 2);
    return runRest(m_client, std::move(call));
}

} // namespace zv
