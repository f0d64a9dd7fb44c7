// The hosted backend's loopback stand-in for the Windows walk, as a program
// of its own: the walk's application runs under wine in another process and
// reaches it at the address its module was built with.
//
//   walk_backend <port>     serves until it is ended; "listening" once ready
#include "support/backend/chat_server.h"
#include "support/backend/fake_backend.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

#include <cstdio>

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
    chat.addProfile(QStringLiteral("bora"), QStringLiteral("Bora"), QStringLiteral("Kaya"), QStringLiteral("bora"));
    chat.add(QStringLiteral("bora"), QJsonValue(), QStringLiteral("genel"), QStringLiteral("Herkese merhaba!"));
    chat.install(fake);
    fake.route(QStringLiteral("POST"), QStringLiteral("/rest/v1/rpc/ai_quota"), [](const zv::test::RecordedRequest&) {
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
