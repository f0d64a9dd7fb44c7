// The hosted backend's loopback stand-in for the Windows walk, as a program
// of its own: the walk's application runs under wine in another process and
// reaches it at the address its module was built with.
//
//   walk_backend <port>     serves until it is ended; "listening" once ready
//
// The Windows checks, in other processes, drive its realtime side over HTTP:
//   GET  /walk/v1/realtime             {connections, topics, closeCodes}
//   POST /walk/v1/realtime/push        {schema, table, record, repeatBody}: an insert to
//                                      every joined binding (the body repeated, for a
//                                      long message); answers {sent}
//   POST /walk/v1/realtime/close       {drop}: every connection closed (1000), or cut
//   POST /walk/v1/direct-message       {body}: Deniz writes to Ali, on the feed; answers
//                                      {sender, sent}
#include "support/backend/chat_server.h"
#include "support/backend/fake_backend.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

#include <cstdio>

namespace {

using zv::test::FakeReply;
using zv::test::RecordedRequest;

void installControl(zv::test::FakeBackend& fake, zv::test::ChatServer& chat, const QString& ali,
                    const QString& deniz) {
    fake.route(QStringLiteral("GET"), QStringLiteral("/walk/v1/realtime"), [&fake](const RecordedRequest&) {
        QJsonArray codes;
        for (const int code : fake.realtimeCloseCodes())
            codes.append(code);
        return FakeReply::json(QJsonObject{{"connections", fake.realtimeConnectionCount()},
                                           {"topics", QJsonArray::fromStringList(fake.joinedTopics())},
                                           {"closeCodes", codes}});
    });
    fake.route(QStringLiteral("POST"), QStringLiteral("/walk/v1/realtime/push"),
               [&fake](const RecordedRequest& r) {
                   const QJsonObject ask = r.json().toObject();
                   QJsonObject record = ask.value("record").toObject();
                   const int repeat = ask.value("repeatBody").toInt(1);
                   if (repeat > 1)
                       record.insert("body", record.value("body").toString().repeated(repeat));
                   const int sent = fake.pushInsert(ask.value("schema").toString(QStringLiteral("public")),
                                                    ask.value("table").toString(), record);
                   return FakeReply::json(QJsonObject{{"sent", sent}});
               });
    fake.route(QStringLiteral("POST"), QStringLiteral("/walk/v1/realtime/close"),
               [&fake](const RecordedRequest& r) {
                   if (r.json().toObject().value("drop").toBool())
                       fake.dropRealtimeConnections();
                   else
                       fake.closeRealtimeConnections();
                   return FakeReply::empty(204);
               });
    fake.route(QStringLiteral("POST"), QStringLiteral("/walk/v1/direct-message"),
               [&fake, &chat, ali, deniz](const RecordedRequest& r) {
                   chat.add(deniz, ali, QJsonValue(), r.json().toObject().value("body").toString());
                   chat.messages.last().insert("created_at",
                                               QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
                   const int sent = fake.pushInsert("public", "messages", chat.messages.last());
                   return FakeReply::json(QJsonObject{{"sender", deniz}, {"sent", sent}});
               });
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const quint16 port = argc > 1 ? static_cast<quint16>(QByteArray(argv[1]).toUInt()) : 0;
    zv::test::FakeBackend fake(nullptr, port);
    if (!fake.isListening()) {
        std::fprintf(stderr, "walk_backend: cannot listen on port %u\n", unsigned(port));
        return 1;
    }
    const QString ali = fake.addUser(QStringLiteral("ali@zelvora.app"), QStringLiteral("gizli123"));
    zv::test::ChatServer chat;
    chat.addProfile(ali, QStringLiteral("Ali"), QStringLiteral("Demir"), QStringLiteral("ali"));
    chat.profiles.last().insert(QStringLiteral("department"), QStringLiteral("Bilgisayar Mühendisliği"));
    chat.profiles.last().insert(QStringLiteral("is_admin"), false);
    chat.profiles.last().insert(QStringLiteral("badges"), QJsonArray());
    chat.addProfile(QStringLiteral("bora"), QStringLiteral("Bora"), QStringLiteral("Kaya"),
                    QStringLiteral("bora"));
    chat.add(QStringLiteral("bora"), QJsonValue(), QStringLiteral("genel"),
             QStringLiteral("Herkese merhaba!"));
    const QString deniz = fake.addUser(QStringLiteral("deniz@zelvora.app"), QStringLiteral("gizli456"));
    chat.addProfile(deniz, QStringLiteral("Deniz"), QStringLiteral("Arslan"), QStringLiteral("deniz"));
    chat.install(fake);
    installControl(fake, chat, ali, deniz);
    fake.route(QStringLiteral("POST"), QStringLiteral("/rest/v1/rpc/ai_quota"),
               [](const zv::test::RecordedRequest&) {
                   return zv::test::FakeReply::json(QJsonObject{{"used", 1}, {"limit", 30}});
               });
    // One course of the signed-in user, for its detail page and PDF viewer.
    fake.route(QStringLiteral("GET"), QStringLiteral("/rest/v1/course_data"),
               [](const zv::test::RecordedRequest&) {
                   return zv::test::FakeReply::json(QJsonArray{QJsonObject{{"course_code", "MAT101"},
                                                                           {"course_name", "Matematik I"},
                                                                           {"manual", true},
                                                                           {"notes", ""},
                                                                           {"absence", 0}}});
               });
    fake.route(QStringLiteral("POST"), QStringLiteral("/rest/v1/course_data"),
               [](const zv::test::RecordedRequest&) { return zv::test::FakeReply::empty(201); });
    for (const char* table : {"/rest/v1/course_files", "/rest/v1/course_analyses"})
        fake.route(QStringLiteral("GET"), QString::fromLatin1(table),
                   [](const zv::test::RecordedRequest&) { return zv::test::FakeReply::json(QJsonArray{}); });
    // The analysis of a chunk: each page's summary is the first line of the
    // text the program read from it, so the walk sees what was extracted.
    fake.route(QStringLiteral("POST"), QStringLiteral("/functions/v1/ai"),
               [](const zv::test::RecordedRequest& r) {
                   const QString text = r.json().toObject().value("text").toString();
                   QJsonArray summaries;
                   const QStringList parts = text.split(QStringLiteral("=== Sayfa "), Qt::SkipEmptyParts);
                   for (const QString& part : parts) {
                       const QStringList lines = part.split(u'\n');
                       const int page = lines.first().section(u' ', 0, 0).toInt();
                       summaries.append(QJsonObject{{"page", page}, {"summary", lines.value(1).trimmed()}});
                   }
                   return zv::test::FakeReply::json(QJsonObject{{"pages", summaries},
                                                                {"formulas", QJsonArray{}},
                                                                {"terms", QJsonArray{}},
                                                                {"questions", QJsonArray{}}});
               });
    std::printf("listening on %s\n", qPrintable(fake.url().toString()));
    std::fflush(stdout);
    return app.exec();
}
