#pragma once

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace zv {

class BackendClient;

// One condition of an `or`/`and` group: column, operator and value, quoted
// the REST interface's way when the group is written.
struct RestFilter {
    QString column;
    QString op;
    QString value;     // the value text; lists are written already (in)
    bool quote = true; // false for is.null/true/false and written lists

    static RestFilter eq(const QString& column, const QJsonValue& value);
    static RestFilter neq(const QString& column, const QJsonValue& value);
    static RestFilter gt(const QString& column, const QJsonValue& value);
    static RestFilter gte(const QString& column, const QJsonValue& value);
    static RestFilter lt(const QString& column, const QJsonValue& value);
    static RestFilter lte(const QString& column, const QJsonValue& value);
    static RestFilter like(const QString& column, const QString& pattern);
    static RestFilter ilike(const QString& column, const QString& pattern);
    static RestFilter is(const QString& column, const QJsonValue& nullOrBool);
    static RestFilter in(const QString& column, const QJsonArray& values);
    // A nested group: and(a,b) or or(a,b).
    static RestFilter andGroup(const QList<RestFilter>& filters);
    static RestFilter orGroup(const QList<RestFilter>& filters);

    QString text() const; // "col.op.value" as it stands inside a group
};

struct RestOrder {
    bool ascending = true;
    // nulls first / last; none leaves the server's default.
    enum class Nulls { Default, First, Last } nulls = Nulls::Default;
};

// Filter-value helpers, public for the few callers that write raw filters.
namespace rest {
// Text form of a JSON value in a filter (strings as they are, numbers without a
// needless fraction, true/false/null).
QString valueText(const QJsonValue& value);
// A value inside in.(…) or or=(…): wrapped in double quotes with \ and "
// escaped when it holds a reserved character, so it cannot change the filter.
QString quoteListValue(const QString& value);
// Percent-encodes a query part; only unreserved characters stay (a + is %2B).
QByteArray encodeQueryPart(const QString& text);
} // namespace rest

// A fluent request on one table:
//   client.from("profiles").select("*").eq("id", uid).maybeSingle().execute()
// Mutations send return=minimal unless select() asks for the rows back.
class RestQuery {
public:
    RestQuery(BackendClient* client, QString table, bool rpc = false);

    RestQuery& select(const QString& columns = QStringLiteral("*"));
    RestQuery& insert(const QJsonValue& rowOrRows);
    RestQuery& upsert(const QJsonValue& rowOrRows, const QString& onConflict = {},
                      bool ignoreDuplicates = false);
    RestQuery& update(const QJsonObject& values);
    RestQuery& remove();

    RestQuery& eq(const QString& column, const QJsonValue& value);
    RestQuery& neq(const QString& column, const QJsonValue& value);
    RestQuery& gt(const QString& column, const QJsonValue& value);
    RestQuery& gte(const QString& column, const QJsonValue& value);
    RestQuery& lt(const QString& column, const QJsonValue& value);
    RestQuery& lte(const QString& column, const QJsonValue& value);
    RestQuery& like(const QString& column, const QString& pattern);
    RestQuery& ilike(const QString& column, const QString& pattern);
    RestQuery& is(const QString& column, const QJsonValue& nullOrBool);
    RestQuery& in(const QString& column, const QJsonArray& values);
    RestQuery& in(const QString& column, const QStringList& values);
    RestQuery& orWhere(const QList<RestFilter>& filters);
    RestQuery& filter(const RestFilter& f); // column=op.value

    RestQuery& order(const QString& column, RestOrder how = {});
    RestQuery& order(const QString& column, bool ascending) { return order(column, RestOrder{ascending}); }
    RestQuery& limit(int count);
    RestQuery& offset(int count);
    // Exactly one row expected: the answer is that object, else PGRST116.
    RestQuery& single();
    // At most one row: the object, or null when none; PGRST116 when several.
    RestQuery& maybeSingle();

    // Sends the request. Answers the decoded JSON (rows array, object for
    // single, null for an empty answer). Throws PostgrestError for an error
    // answer, BackendNetworkError / BackendTimeoutError when none came.
    QCoro::Task<QJsonValue> execute() const;

    // For tests and logs: the encoded query string as it will be sent.
    QByteArray encodedQuery() const;
    QString method() const { return m_method; }

private:
    friend class BackendClient;
    enum class Pick { All, Single, MaybeSingle };
    BackendClient* m_client;
    QString m_table;
    bool m_rpc = false;
    QString m_method = QStringLiteral("GET");
    QList<QPair<QString, QString>> m_params;
    QStringList m_orders;
    QString m_select;
    bool m_hasSelect = false;
    QString m_resolution;
    QJsonValue m_body{QJsonValue::Undefined};
    Pick m_pick = Pick::All;
};

} // namespace zv
