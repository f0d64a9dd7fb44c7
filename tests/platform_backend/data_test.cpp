/*
 * Runs a BackendClient against a FakeBackend and checks both ends of each exchange: the request
 * the fake recorded and the value or exception the caller gets. A test puts the answer in place
 * with enqueue or route, drives the coroutine to its end with runTask, then reads the request back
 * with lastRequestTo. The answer has to be set up first, because runTask returns only once the
 * call is over. The later tests are about time-outs, transfers cut part way and a server that
 * cannot be reached, where what counts is which error type comes out.
 */
#include "platform/backend/backend_client.h"
#include "support/backend/fake_backend.h"
#include "support/backend/memory_session_storage.h"
#include "support/backend/signed_in_backend.h"
#include "support/run_task.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QNetworkReply>

#include <gtest/gtest.h>

using namespace zv;
using namespace zv::test;

namespace {

// Member order matters: client is built from fake.config() and the address of storage, so both
// must be constructed before it. Destruction runs the other way, so the client goes while the fake
// and the storage still exist.
class DataTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so a fake that could not open its
    // port gives one clear failure instead of many misleading network errors.
    void SetUp() override { ASSERT_TRUE(fake.isListening()); }
    FakeBackend fake;
    MemorySessionStorage storage;
    BackendClient client{fake.config(), &storage};
};

TEST_F(DataTest, SelectWithFiltersOrderAndLimit) {
    fake.enqueue("GET", "/rest/v1/announcements", FakeReply::json(QJsonArray{QJsonObject{{"id", 1}}}));
    const QJsonValue rows = runTask(client.from("announcements")
                                        .select("id, title,body")
                                        .eq("active", true)
                                        .order("created_at", RestOrder{false, RestOrder::Nulls::Last})
                                        .limit(20)
                                        .execute());
    EXPECT_EQ(rows.toArray().size(), 1);
    const RecordedRequest r = fake.lastRequestTo("GET", "/rest/v1/announcements");
    // The whole list is compared, so an extra or missing parameter fails too. Limit is expected
    // before order although the calls come the other way round, and the space in "id, title,body"
    // must be gone. RestOrder{false, Last} turns into "desc.nullslast".
    EXPECT_EQ(r.queryItems(), (QList<QPair<QString, QString>>{{"select", "id,title,body"},
                                                              {"active", "eq.true"},
                                                              {"limit", "20"},
                                                              {"order", "created_at.desc.nullslast"}}));
    // A plain read has no preference to state; the mutations further down do send this header.
    EXPECT_FALSE(r.hasHeader("prefer"));
}

// Each case is checked twice: the decoded parameter must equal the expected filter, and the
// encoded text must hold no raw character that could end the value or start another condition.
TEST_F(DataTest, HostileFilterValuesCannotChangeTheFilter) {
    struct Case {
        const char* name;
        std::function<void(RestQuery&)> apply;
        QString param;
        QString expected; // as the REST interface decodes it
    };
    // The first two cases show that a lone eq leaves its text unquoted, even with commas and
    // brackets in it: the value runs to the end of the parameter, so percent encoding is enough.
    // Lists and groups below need quotes as well, since there a comma or bracket has a meaning
    // after decoding.
    const QList<Case> cases = {
        {"eq keeps the whole text", [](RestQuery& q) { q.eq("username", "a,b(c).d\"e"); }, "username",
         "eq.a,b(c).d\"e"},
        {"plus and percent", [](RestQuery& q) { q.eq("code", "C++ 100%"); }, "code", "eq.C++ 100%"},
        {"in quotes reserved characters",
         [](RestQuery& q) {
             // Only elements with reserved characters get quotes: "a,b" would otherwise read as
             // two elements, while p+q and plain stay bare. Inside the quotes a quote or backslash
             // gets a backslash in front, so x"y is sent as "x\"y".
             q.in("name", QStringList{"a,b", "x\"y", "p+q", "(z)", "back\\slash", "plain", ""});
         },
         "name", R"x(in.("a,b","x\"y",p+q,"(z)","back\\slash",plain,""))x"},
        {"in with numbers",
         [](RestQuery& q) {
             // Whole numbers stay bare, but 2.5 is quoted because the dot is a separator in this
             // filter syntax.
             q.in("id", QJsonArray{1, 2.5, 3});
         },
         "id", "in.(1,\"2.5\",3)"},
        {"or group quotes every value",
         [](RestQuery& q) {
             // Inside a group a raw comma would start the next condition and a raw bracket would
             // close the group, so *a,b)* must be quoted. Here eq quotes its text as well, unlike
             // the lone eq above, and a null QJsonValue passed to is becomes x.is.null.
             q.orWhere({RestFilter::ilike("title", "*a,b)*"), RestFilter::eq("id", 5),
                        RestFilter::is("x", QJsonValue()), RestFilter::eq("note", "say \"hi\"")});
         },
         "or", R"x((title.ilike."*a,b)*",id.eq.5,x.is.null,note.eq."say \"hi\""))x"},
        {"nested and inside or",
         [](RestQuery& q) {
             // The inner group is written as and(...) with no dot after the word, and it counts as
             // one member of the outer list. The room value is quoted as it holds a colon, a space
             // and a dot; u1 and u2 need nothing.
             q.orWhere(
                 {RestFilter::andGroup({RestFilter::eq("sender", "u1"), RestFilter::eq("recipient", "u2")}),
                  RestFilter::eq("room", "dept:Bilgisayar Müh.")});
         },
         "or", R"x((and(sender.eq.u1,recipient.eq.u2),room.eq."dept:Bilgisayar Müh."))x"},
        {"is true", [](RestQuery& q) { q.is("active", true); }, "active", "is.true"},
        {"like keeps wildcards", [](RestQuery& q) { q.like("body", "%ab_"); }, "body", "like.%ab_"},
    };
    // One route serves all the cases, where enqueue would have to be repeated before each request.
    fake.route("GET", "/rest/v1/t", [](const RecordedRequest&) { return FakeReply::json(QJsonArray()); });
    for (const Case& c : cases) {
        // A new query for each case, so that filters of earlier cases do not pile up in it.
        RestQuery q = client.from("t");
        c.apply(q);
        runTask(q.execute());
        const RecordedRequest r = fake.lastRequestTo("GET", "/rest/v1/t");
        EXPECT_EQ(r.queryValue(c.param), c.expected) << c.name;
        // Nothing the interface treats as structure travels raw.
        const QByteArray value = r.rawQuery.mid(r.rawQuery.indexOf('=') + 1);
        // The text checked is all that follows the first '=', so finding no '&' also shows that
        // the filter is the only parameter. The plus matters because form decoding turns a raw one
        // into a space: "C++ 100%" would arrive as "C   100%". The percent sign is not in the
        // list, since the encoding itself uses it.
        for (char raw : {'+', ',', '(', ')', '"', ' ', '&', '='})
            EXPECT_FALSE(value.contains(raw)) << c.name << " raw " << raw << " in " << r.rawQuery.constData();
    }
}

TEST_F(DataTest, SingleAndMaybeSingle) {
    const QJsonObject row{{"id", "u1"}};
    fake.enqueue("GET", "/rest/v1/profiles", FakeReply::json(QJsonArray{row}));
    EXPECT_EQ(runTask(client.from("profiles").select("*").eq("id", "u1").maybeSingle().execute()),
              QJsonValue(row));
    // No row is a normal outcome for maybeSingle and gives null; the same empty answer makes
    // single throw further down.
    fake.enqueue("GET", "/rest/v1/profiles", FakeReply::json(QJsonArray()));
    EXPECT_TRUE(runTask(client.from("profiles").select("*").maybeSingle().execute()).isNull());
    // Two rows are an error even for maybeSingle, so a filter that was thought to be unique does
    // not quietly return the first match.
    fake.enqueue("GET", "/rest/v1/profiles", FakeReply::json(QJsonArray{row, row}));
    try {
        runTask(client.from("profiles").maybeSingle().execute());
        // FAIL records the failure and returns from the test, so the handler below does not
        // swallow it.
        FAIL();
    } catch (const PostgrestError& e) {
        EXPECT_EQ(e.code(), QStringLiteral("PGRST116"));
    }
    fake.enqueue("GET", "/rest/v1/profiles", FakeReply::json(QJsonArray()));
    EXPECT_THROW(runTask(client.from("profiles").single().execute()), PostgrestError);
    fake.enqueue("GET", "/rest/v1/profiles", FakeReply::json(row)); // an object answer counts as one row
    EXPECT_EQ(runTask(client.from("profiles").single().execute()), QJsonValue(row));
}

TEST_F(DataTest, MutationsSendTheirMethodBodyAndPreferences) {
    // The POST route sends the body back inside an array, as a server does that returns the
    // inserted rows. That is what lets single() below hand back the very row that was inserted.
    fake.route("POST", "/rest/v1/course_data",
               [](const RecordedRequest& r) { return FakeReply::json(QJsonArray{r.json()}, 201); });
    fake.route("PATCH", "/rest/v1/course_data",
               [](const RecordedRequest&) { return FakeReply::json(QJsonArray{}); });
    fake.route("DELETE", "/rest/v1/course_data",
               [](const RecordedRequest&) { return FakeReply::empty(204); });

    const QJsonObject row{{"course_code", "BLM101"}, {"notes", "x"}};
    // The fake answers with rows whatever was preferred, so the result here is an array even
    // though the request asked for a minimal answer. The header is what shows the client's choice.
    EXPECT_TRUE(runTask(client.from("course_data").insert(row).execute()).isArray());
    RecordedRequest r = fake.lastRequestTo("POST", "/rest/v1/course_data");
    EXPECT_EQ(r.header("prefer"), "return=minimal");
    EXPECT_EQ(r.json(), QJsonValue(row));
    EXPECT_EQ(r.header("content-type"), "application/json");

    // Calling select after insert changes the preference from minimal to representation, and with
    // no column list it asks for "*".
    const QJsonValue back = runTask(client.from("course_data").insert(row).select().single().execute());
    EXPECT_EQ(back, QJsonValue(row));
    EXPECT_EQ(fake.lastRequestTo("POST", "/rest/v1/course_data").header("prefer"), "return=representation");
    EXPECT_EQ(fake.lastRequestTo("POST", "/rest/v1/course_data").queryValue("select"), QStringLiteral("*"));

    // The conflict columns travel in the query, not in the body. The preference header joins two
    // parts with a comma, the merge rule first, and an array of rows stays an array even with a
    // single row in it.
    runTask(client.from("course_data").upsert(QJsonArray{row}, "user_id,course_code").execute());
    r = fake.lastRequestTo("POST", "/rest/v1/course_data");
    EXPECT_EQ(r.header("prefer"), "resolution=merge-duplicates,return=minimal");
    EXPECT_EQ(r.queryValue("on_conflict"), QStringLiteral("user_id,course_code"));
    EXPECT_TRUE(r.json().isArray());

    // The new values go into the body and the filter into the query. The trailing select asks for
    // the changed rows, which is what makes an update that matched nothing visible as an empty
    // array.
    const QJsonValue changed = runTask(client.from("course_data")
                                           .update({{"notes", "y"}})
                                           .eq("course_code", "BLM101")
                                           .select("id")
                                           .execute());
    EXPECT_EQ(changed, QJsonValue(QJsonArray{})); // no row changed: the caller can tell
    r = fake.lastRequestTo("PATCH", "/rest/v1/course_data");
    EXPECT_EQ(r.queryValue("course_code"), QStringLiteral("eq.BLM101"));
    EXPECT_EQ(r.header("prefer"), "return=representation");

    // A 204 answer has no body and comes back as null. The filter must reach the query, as it is
    // the only thing that limits which rows are deleted.
    EXPECT_TRUE(runTask(client.from("course_data").remove().eq("course_code", "BLM101").execute()).isNull());
    EXPECT_EQ(fake.lastRequestTo("DELETE", "/rest/v1/course_data").queryValue("course_code"),
              QStringLiteral("eq.BLM101"));
}

TEST_F(DataTest, RestErrorsKeepCodeMessageDetailsAndHint) {
    // A JSON error answer is taken apart, and each field has its own accessor on the exception
    // next to the HTTP status.
    fake.enqueue("GET", "/rest/v1/nope",
                 FakeReply::restError(404, "42P01", "relation \"nope\" does not exist", "d", "h"));
    try {
        runTask(client.from("nope").execute());
        FAIL();
    } catch (const PostgrestError& e) {
        EXPECT_EQ(e.code(), QStringLiteral("42P01"));
        EXPECT_EQ(e.message(), QStringLiteral("relation \"nope\" does not exist"));
        EXPECT_EQ(e.details(), QStringLiteral("d"));
        EXPECT_EQ(e.hint(), QStringLiteral("h"));
        EXPECT_EQ(e.status(), 404);
    }
    // A gateway page is not JSON, so there are no fields to read. The raw text then becomes the
    // message and the code stays empty, while the status 502 still tells the caller what happened.
    fake.enqueue("GET", "/rest/v1/nope", FakeReply::text("<html>Bad gateway</html>", 502, "text/html"));
    try {
        runTask(client.from("nope").execute());
        FAIL();
    } catch (const PostgrestError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("<html>Bad gateway</html>"));
        EXPECT_TRUE(e.code().isEmpty());
        EXPECT_EQ(e.status(), 502);
    }
}

TEST_F(DataTest, ProceduresTakeNamedArgumentsAndAnswerAnyJson) {
    fake.enqueue("POST", "/rest/v1/rpc/request_password_reset", FakeReply::empty(204));
    // The arguments are sent as one JSON object keyed by parameter name, so their order does not
    // matter. The empty 204 answer is read as null.
    EXPECT_TRUE(runTask(client.rpc("request_password_reset", {{"p_username", "Ayse.K"}, {"p_contact", "x"}}))
                    .isNull());
    const RecordedRequest r = fake.lastRequestTo("POST", "/rest/v1/rpc/request_password_reset");
    EXPECT_EQ(r.json(), QJsonValue(QJsonObject{{"p_username", "Ayse.K"}, {"p_contact", "x"}}));
    EXPECT_FALSE(r.hasHeader("prefer"));

    fake.enqueue("POST", "/rest/v1/rpc/chat_quota", FakeReply::json(7));
    // An answer may be a bare number and is not wrapped in a row or array. A call without
    // arguments still sends an empty object as its body.
    EXPECT_EQ(runTask(client.rpc("chat_quota")), QJsonValue(7));
    EXPECT_EQ(fake.lastRequestTo("POST", "/rest/v1/rpc/chat_quota").json(), QJsonValue(QJsonObject()));

    // A procedure that fails raises the same PostgrestError as a table request, with the server's
    // own message and code.
    fake.enqueue("POST", "/rest/v1/rpc/admin_stats", FakeReply::restError(400, "42501", "yetkisiz"));
    try {
        runTask(client.rpc("admin_stats"));
        FAIL();
    } catch (const PostgrestError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("yetkisiz"));
        EXPECT_EQ(e.code(), QStringLiteral("42501"));
    }
}

TEST_F(DataTest, EdgeFunctionsDecodeAnswersAndTellErrorsApart) {
    fake.enqueue("POST", "/functions/v1/ai-chat", FakeReply::json(QJsonObject{{"reply", "Merhaba"}}));
    EXPECT_EQ(runTask(client.invokeFunction("ai-chat", QJsonObject{{"message", "selam"}}))
                  .toObject()
                  .value("reply"),
              QJsonValue("Merhaba"));
    EXPECT_EQ(fake.lastRequestTo("POST", "/functions/v1/ai-chat").json(),
              QJsonValue(QJsonObject{{"message", "selam"}}));

    // Text that does not parse as JSON is no error when the status is a success; it is returned as
    // a string value.
    fake.enqueue("POST", "/functions/v1/ai", FakeReply::text("plain words", 200));
    EXPECT_EQ(runTask(client.invokeFunction("ai")), QJsonValue("plain words"));

    fake.enqueue("POST", "/functions/v1/ai",
                 FakeReply::json(QJsonObject{{"error", "Günlük limit doldu"}}, 429));
    // Handlers are tried in order, so the relay type has to come before the more general
    // FunctionError, or a relay error derived from it would go unnoticed here. The decoded body
    // stays available on the exception, which lets a caller show the function's own error text.
    try {
        runTask(client.invokeFunction("ai"));
        FAIL();
    } catch (const FunctionRelayError&) {
        FAIL() << "not a relay error";
    } catch (const FunctionError& e) {
        EXPECT_EQ(e.status(), 429);
        EXPECT_EQ(e.body().toObject().value("error"), QJsonValue("Günlük limit doldu"));
    }

    // The header makes this a relay error, not the status or the body: the answer is ordinary
    // JSON, much like the 429 above.
    FakeReply relay = FakeReply::json(QJsonObject{{"message", "boot failure"}}, 503);
    relay.withHeader("x-relay-error", "true");
    fake.enqueue("POST", "/functions/v1/ai", relay);
    try {
        runTask(client.invokeFunction("ai"));
        FAIL();
    } catch (const FunctionRelayError& e) {
        EXPECT_EQ(e.status(), 503);
        EXPECT_EQ(e.typeName(), QStringLiteral("FunctionRelayException"));
    }
}

TEST_F(DataTest, StorageEncodesPathsAndReportsStatus) {
    // Answers with the object path it was sent to, taken from behind the common prefix. The key
    // returned by upload can then be compared with the path that really arrived.
    fake.route("POST", "/storage/v1/object/*", [](const RecordedRequest& r) {
        return FakeReply::json(
            QJsonObject{{"Key", r.path.mid(QStringLiteral("/storage/v1/object/").size())}});
    });
    const QString key =
        runTask(client.storage("course-pdfs").upload("u1/ders notu#1.pdf", "%PDF-1.4", "application/pdf"));
    RecordedRequest r = fake.lastRequestTo("POST", "/storage/v1/object/*");
    // The space and the '#' have to be encoded on the way out. A raw '#' would start the URL
    // fragment, and the server would see the path end at "ders notu".
    EXPECT_EQ(r.path, QStringLiteral("/storage/v1/object/course-pdfs/u1/ders notu#1.pdf"));
    EXPECT_EQ(key, QStringLiteral("course-pdfs/u1/ders notu#1.pdf"));
    EXPECT_EQ(r.header("content-type"), "application/pdf");
    // With the last two arguments left out, upload does not overwrite and asks for a cache time of
    // 3600 seconds.
    EXPECT_EQ(r.header("x-upsert"), "false");
    EXPECT_EQ(r.header("cache-control"), "max-age=3600");
    EXPECT_EQ(r.body, "%PDF-1.4");

    runTask(client.storage("course-pdfs").upload("u1/a.pdf", "x", "application/pdf", true, "60"));
    r = fake.lastRequestTo("POST", "/storage/v1/object/*");
    EXPECT_EQ(r.header("x-upsert"), "true");
    EXPECT_EQ(r.header("cache-control"), "max-age=60");
    // A null cache time leaves the header out altogether instead of sending an empty max-age.
    runTask(client.storage("course-pdfs").upload("u1/b.pdf", "x", "application/pdf", false, QString()));
    EXPECT_FALSE(fake.lastRequestTo("POST", "/storage/v1/object/*").hasHeader("cache-control"));

    fake.enqueue("GET", "/storage/v1/object/course-pdfs/u1/a.pdf",
                 FakeReply::text("bytes\0here", 200, "application/pdf"));
    EXPECT_EQ(runTask(client.storage("course-pdfs").download("u1/a.pdf")), QByteArray("bytes\0here"));

    fake.enqueue("DELETE", "/storage/v1/object/course-pdfs",
                 FakeReply::json(QJsonArray{QJsonObject{{"name", "a.pdf"}}}));
    // Removing several objects takes one request to the bucket itself; the paths go into the body
    // under "prefixes" and not into the URL.
    runTask(client.storage("course-pdfs").remove({"u1/a.pdf", "u1/b.pdf"}));
    EXPECT_EQ(fake.lastRequestTo("DELETE", "/storage/v1/object/course-pdfs").json(),
              QJsonValue(QJsonObject{{"prefixes", QJsonArray{"u1/a.pdf", "u1/b.pdf"}}}));

    // The wildcard route from the start of the test matches this path as well, but the queued
    // answer is used first.
    fake.enqueue("POST", "/storage/v1/object/course-pdfs/u1/c.pdf",
                 FakeReply::json(QJsonObject{{"statusCode", "409"},
                                             {"error", "Duplicate"},
                                             {"message", "The resource already exists"}},
                                 409));
    try {
        runTask(client.storage("course-pdfs").upload("u1/c.pdf", "x"));
        FAIL();
    } catch (const StorageError& e) {
        EXPECT_EQ(e.status(), 409);
        EXPECT_EQ(e.message(), QStringLiteral("The resource already exists"));
    }

    // Refusals come as HTTP 400 with the real status in the body.
    const QList<QPair<QJsonValue, int>> bodyStatuses = {
        {"403", 403}, {413, 413}, {"Unauthorized", 400}, {QJsonValue(), 400}, {"9999", 400}};
    // A status in the body replaces the HTTP 400 if it is a usable number, whether sent as text
    // ("403" gives 403) or as a number (413). A word, a missing field or an impossible value such
    // as "9999" falls back to 400.
    for (const auto& [code, expected] : bodyStatuses) {
        QJsonObject body{{"error", "x"}, {"message", "refused"}};
        // The null entry stands for an answer without the field, so nothing is inserted for it.
        if (!code.isNull())
            body.insert("statusCode", code);
        fake.enqueue("POST", "/storage/v1/object/course-pdfs/u1/d.pdf", FakeReply::json(body, 400));
        try {
            runTask(client.storage("course-pdfs").upload("u1/d.pdf", "x"));
            // ADD_FAILURE does not leave the test, so the remaining statuses are still tried.
            ADD_FAILURE() << "a refused upload must fail";
        } catch (const StorageError& e) {
            EXPECT_EQ(e.status(), expected) << code.toVariant().toString().toStdString();
        }
    }

    // The public address is put together without a request, so no runTask is needed. Slashes in
    // the object name stay path separators, while the space becomes %20.
    EXPECT_EQ(client.storage("releases").publicUrl("1.0.10/Zelvora Setup.exe"),
              fake.url().toString() + "/storage/v1/object/public/releases/1.0.10/Zelvora%20Setup.exe");
}

TEST_F(DataTest, AFunctionCallsOwnTimeOutReplacesTheClientsOne) {
    using namespace std::chrono_literals;
    // Shorter than the client's: the call is given up early.
    FakeReply hang;
    hang.hang = true;
    fake.enqueue("POST", "/functions/v1/ai-chat", hang);
    QElapsedTimer clock;
    clock.start();
    EXPECT_THROW(runTask(client.invokeFunction("ai-chat", QJsonObject(), 200ms)), BackendTimeoutError);
    // The exception alone would not tell which limit ended the call. The elapsed time does: it
    // must stay below the client's own limit.
    EXPECT_LT(clock.elapsed(), fake.config().requestTimeout.count());

    // Longer than the client's: a slow answer still arrives.
    BackendConfig impatient = fake.config();
    // The answer takes 600 ms, so the client's 200 ms would end the call too early and only the 3
    // s given to the call itself lets it through. The second call has the same delay but no limit
    // of its own and must therefore time out.
    impatient.requestTimeout = 200ms;
    BackendClient quick(impatient, &storage);
    fake.enqueue("POST", "/functions/v1/ai", FakeReply::json(QJsonObject{{"ok", true}}).delayed(600ms));
    EXPECT_EQ(runTask(quick.invokeFunction("ai", QJsonObject(), 3s)), QJsonValue(QJsonObject{{"ok", true}}));
    fake.enqueue("POST", "/functions/v1/ai", FakeReply::json(QJsonObject{{"ok", true}}).delayed(600ms));
    EXPECT_THROW(runTask(quick.invokeFunction("ai")), BackendTimeoutError);
}

// For each kind of call the answer is cut in every way the fake knows, and the caller must see a
// network failure. The danger is a body that still parses after the cut, or an error status that
// is read as the server's considered answer.
TEST_F(DataTest, ABrokenTransferIsANetworkFailureNeverData) {
    const QString userId = fake.addUser("ali@zelvora.test", "gizli123");
    const QJsonObject session = fake.issueSession(userId);
    struct Surface {
        const char* name;
        QString method, path;
        FakeReply whole; // parses as a good answer even when cut short
        std::function<QCoro::Task<void>()> call;
    };
    // The calls return tasks of different result types; awaiting them here gives all of them the
    // type Task<void>, so one table can hold them. The task is a parameter and so lives in the
    // coroutine frame, and the lambda captures nothing that could be gone when the coroutine
    // resumes.
    const auto done = [](auto task) -> QCoro::Task<void> { co_await std::move(task); };
    const QList<Surface> surfaces = {
        {"table read", "GET", "/rest/v1/messages", FakeReply::json(QJsonArray{}),
         [&] { return done(client.from("messages").select("id").execute()); }},
        {"table error", "GET", "/rest/v1/messages", FakeReply::restError(400, "22P02", "bozuk"),
         [&] { return done(client.from("messages").select("id").execute()); }},
        {"procedure", "POST", "/rest/v1/rpc/chat_quota", FakeReply::json(QJsonObject{{"used", 1}}),
         [&] { return done(client.rpc("chat_quota")); }},
        {"function", "POST", "/functions/v1/ai-chat", FakeReply::json(QJsonObject{{"reply", "x"}}),
         [&] { return done(client.invokeFunction("ai-chat")); }},
        {"function error", "POST", "/functions/v1/ai-chat",
         FakeReply::json(QJsonObject{{"error", "yoğun"}}, 503),
         [&] { return done(client.invokeFunction("ai-chat")); }},
        {"storage", "GET", "/storage/v1/object/course-pdfs/u/a.json", FakeReply::json(QJsonObject{{"a", 1}}),
         [&] { return done(client.storage("course-pdfs").download("u/a.json")); }},
        {"auth", "POST", "/auth/v1/token", FakeReply::json(session),
         [&] { return done(client.signInWithPassword("ali@zelvora.test", "gizli123")); }},
    };
    runTask(client.initialize());
    for (const Surface& s : surfaces) {
        // Sign-in reports a lost connection as AuthRetryableError, the other surfaces as
        // BackendNetworkError. Either type on the wrong surface is counted as a mistake.
        const bool isAuth = s.path.startsWith("/auth/");
        // Mistakes are counted for each kind of cut and judged after the loop, so the message can
        // name both the surface and the cut.
        QMap<FakeReply::Cut, int> wrong;
        QString seen;
        fake.everyCut(s.method, s.path, s.whole, [&](FakeReply::Cut cut) {
            try {
                runTask(s.call());
                // Getting here means that a cut answer was taken for a complete one.
                ++wrong[cut];
                seen = "success";
            } catch (const BackendNetworkError& e) {
                if (isAuth)
                    ++wrong[cut];
                EXPECT_TRUE(e.message().startsWith("Connection ")) << e.message().toStdString();
            } catch (const AuthRetryableError& e) {
                // Status 0 means that no HTTP status was taken over. A sign-in error with a real
                // status would mean that the broken answer had been believed.
                if (!isAuth || e.status() != 0)
                    ++wrong[cut];
            } catch (const Error& e) {
                // The base class comes last and catches what is left, for example a PostgrestError
                // built from the cut body of the "table error" case.
                ++wrong[cut];
                seen = e.typeName() + ": " + e.message();
            }
        });
        for (FakeReply::Cut cut : kTransferCuts)
            EXPECT_EQ(wrong.value(cut), 0) << s.name << ", " << cutName(cut) << ": " << seen.toStdString();
        // The control: the same answer sent whole.
        fake.enqueue(s.method, s.path, s.whole);
        // Sent whole, only an answer with status 400 or above may fail: "function error" with 503
        // must throw, "procedure" must not. Without this check, a client that reported a network
        // failure every time would pass the loop above.
        const bool errorAnswer = s.whole.status >= 400;
        bool failed = false;
        try {
            runTask(s.call());
        } catch (const BackendNetworkError&) {
            ADD_FAILURE() << s.name << ": a whole answer is no network failure";
        } catch (const Error&) {
            failed = true;
        }
        EXPECT_EQ(failed, errorAnswer) << s.name;
    }
}

TEST_F(DataTest, ATimedOutFunctionCallIsLeftToFinishUnseenAndCutOffAtTheLimit) {
    using namespace std::chrono_literals;
    BackendConfig config = fake.config();
    // Has to be longer than the 150 ms given to the calls below, so that there is a time in which
    // the call has ended for the caller but its reply is still alive.
    config.abandonedFunctionLimit = 600ms;
    BackendClient patient(config, &storage);
    // Counts the replies that still exist under the client. An object passed to deleteLater stays
    // a child until its DeferredDelete event is handled, so those events are delivered first;
    // otherwise a finished reply would be counted as live.
    const auto liveReplies = [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return patient.findChildren<QNetworkReply*>().size();
    };

    // Not cancelled at the time-out: the server still answers, and nobody sees it.
    fake.hold("POST", "/functions/v1/ai");
    EXPECT_THROW(runTask(patient.invokeFunction("ai", QJsonObject(), 150ms)), BackendTimeoutError);
    EXPECT_EQ(liveReplies(), 1);
    // The request must have reached the fake before it is released, or there would be nothing held
    // to answer.
    ASSERT_TRUE(waitUntil([&] { return fake.heldCount("POST", "/functions/v1/ai") == 1; }));
    EXPECT_EQ(fake.releaseHeld("POST", "/functions/v1/ai"), 1);
    EXPECT_TRUE(waitUntil([&] { return liveReplies() == 0; }));

    // An answer that never comes is cut off after the upper limit.
    FakeReply hang;
    hang.hang = true;
    fake.enqueue("POST", "/functions/v1/ai", hang);
    EXPECT_THROW(runTask(patient.invokeFunction("ai", QJsonObject(), 150ms)), BackendTimeoutError);
    // The caller's 150 ms are over but the 600 ms limit is not, so the reply still exists. This
    // time no answer comes, so the wait below can only end through that limit.
    EXPECT_EQ(liveReplies(), 1);
    EXPECT_TRUE(waitUntil([&] { return liveReplies() == 0; }));

    // Other requests are aborted at their time-out.
    fake.enqueue("GET", "/rest/v1/t", hang);
    BackendConfig quick = config;
    quick.requestTimeout = 150ms;
    BackendClient impatient(quick, &storage);
    EXPECT_THROW(runTask(impatient.from("t").execute()), BackendTimeoutError);
    // The liveReplies helper looks at the other client, so the pending deletions are flushed here
    // again. The count must be 0 at once, with no waiting, because this request is not left
    // running.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(impatient.findChildren<QNetworkReply*>().size(), 0);
}

TEST_F(DataTest, NoAnswerIsANetworkError) {
    BackendConfig dead = fake.config();
    // Nothing is expected to listen on port 1 of the local machine, so the connection is refused
    // and no HTTP status exists. Table requests and function calls must both report that as a
    // network error.
    dead.url = QUrl(QStringLiteral("http://127.0.0.1:1"));
    BackendClient offline(dead, &storage);
    EXPECT_THROW(runTask(offline.from("t").execute()), BackendNetworkError);
    EXPECT_THROW(runTask(offline.invokeFunction("f")), BackendNetworkError);
}

} // namespace
