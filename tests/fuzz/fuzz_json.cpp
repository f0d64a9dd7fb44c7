// Readers of JSON from outside (portal message list, exam service answers,
// the device PDF list): any text either reads or throws the reader's error.
#include "academics/course_store.h"
#include "core/errors/app_error.h"
#include "platform/json/json_read.h"
#include "portal/exam_plan_client.h"
#include "portal/ois_parsers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = QString::fromUtf8(bytes);
    try {
        (void)zv::parseMessageList(text);
    } catch (const zv::AppError&) {
    }
    try {
        (void)zv::CourseStore::decodeLocalFiles(text);
    } catch (const zv::FormatException&) {
    }
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    if (doc.isObject()) {
        (void)zv::parsePlannedExams(doc.object(), QStringLiteral("20210042"));
        (void)zv::guessProgramAndGrade(doc.object());
    }
    if (doc.isArray())
        (void)zv::findProgramId(doc.array(), QStringLiteral("FIZ"));
    return 0;
}
