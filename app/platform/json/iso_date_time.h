#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace zv {

// Local date-time without a zone designator: 2026-11-02T09:05:00.000
// (QDateTime holds milliseconds, so the three extra microsecond digits that
// other writers add when they are not zero never appear here).
QString formatIsoLocal(const QDateTime& time);
// The same in UTC followed by "Z".
QString formatIsoUtc(const QDateTime& time);
// A calendar day: 2026-11-02.
QString formatIsoDay(const QDate& day);

// Reads an ISO-8601 date or date-time ("2026-11-02", "2026-11-02T09:05",
// seconds and any number of fraction digits optional, "T" or a blank, an
// optional "Z" or ±hh[:mm] offset) and gives it in local time. A text
// without a zone is a local time. None when the text is not of that form.
std::optional<QDateTime> parseIsoDateTime(const QString& text);

} // namespace zv
