/*
 * Computes the home page's greeting, layout numbers and summary cards from values passed in, the
 * current time among them, and keeps no state between calls. The cards are built in independent
 * blocks, so missing data in one does not affect the others. Each block starts from a dash or a
 * prompt and replaces it when its input has something to show. The order in which the blocks
 * append is the order on the page.
 */
#include "shell/nav/home_logic.h"

#include "core/ui/date_format.h"

#include <algorithm>

namespace zv {

namespace {

// Pads with a leading zero, so 9 becomes "09"; exam times rely on it.
QString twoDigits(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

// The ranges are whole hours with both ends included: 11:59 is still morning and 12:00 is day.
// Hours 22 to 5 match no range and fall through to the last greeting.
QString greetingForHour(const QDateTime& now) {
    const int h = now.time().hour();
    if (h >= 6 && h <= 11)
        return QStringLiteral("Günaydın");
    if (h >= 12 && h <= 17)
        return QStringLiteral("İyi günler");
    if (h >= 18 && h <= 21)
        return QStringLiteral("İyi akşamlar");
    return QStringLiteral("İyi geceler");
}

QString greetingLine(const QDateTime& now, const QString& firstName) {
    const QString name = firstName.trimmed();
    // A name of spaces only counts as no name, which avoids a dangling comma.
    if (name.isEmpty())
        return greetingForHour(now) + QLatin1Char(' ');
    return greetingForHour(now) + QStringLiteral(", ") + name + QLatin1Char(' ');
}

QString greetingDateLine(const QDateTime& now) {
    // QString::toUpper() ignores the locale and would turn the "i" of "Nisan" into an undotted
    // capital.
    return turkishUpperCase(formatDateWithWeekday(now));
}

double sectionPageMargin(double width) {
    return width >= 600 ? 32 : 16;
}

int summaryColumns(double width) {
    // The wider limit is tested first: 900 gives 4, 899 gives 2 and 479 gives 1.
    return width >= 900 ? 4 : width >= 480 ? 2 : 1;
}

QList<SummaryCardData> summaryCards(const SummaryInputs& in) {
    QList<SummaryCardData> cards;
    const QString dash = QStringLiteral("—");

    // Today's classes.
    {
        SummaryCardData c{QStringLiteral("today"),
                          QStringLiteral("#3B82F6"),
                          QStringLiteral("Bugünkü dersler"),
                          dash,
                          {},
                          Section::schedule,
                          {}};
        // A missing schedule and an empty one are treated alike, and both lead to the prompt to
        // connect.
        const QList<OisSlot> slots = in.schedule ? in.schedule->slots : QList<OisSlot>();
        if (!in.oisVisible) {
            c.subtitle = QStringLiteral("OİS bağlantısı yakında");
        } else if (slots.isEmpty()) {
            c.subtitle = QStringLiteral("OİS'e bağlanmak için dokun");
        } else {
            // The number counts today's slots only, while the line below names the next class out
            // of all slots, so the card may show 0 and still name a class.
            c.value = QString::number(slotsOfDay(slots, in.now.date()).size());
            const auto next = nextClass(slots, in.now);
            if (!next)
                c.subtitle = QStringLiteral("Bu hafta ders yok");
            else
                c.subtitle = QStringLiteral("Sıradaki: ") +
                             (next->slot.name.isEmpty() ? next->slot.code : next->slot.name);
        }
        cards.append(c);
    }

    // The next exam or exam date.
    {
        SummaryCardData c{QStringLiteral("event"),
                          QStringLiteral("#F59E0B"),
                          QStringLiteral("Yaklaşan sınav"),
                          dash,
                          {},
                          Section::exams,
                          {}};
        if (!in.oisVisible) {
            c.subtitle = QStringLiteral("Sınav takvimi yakında");
        } else {
            const PlannedExam* exam = nullptr;
            for (const PlannedExam& e : in.plannedExams) {
                // An exam stays on the card until it ends: one of 60 minutes from 10:00 is shown
                // at 10:59 and gone at 11:00. The loop stops at the first match, so the list must
                // be in date order for this to be the nearest exam. Widening before the
                // multiplication keeps the seconds from overflowing an int.
                if (e.start.addSecs(qint64(e.minutes) * 60) > in.now) {
                    exam = &e;
                    break;
                }
            }
            // The next date: the exam, else the calendar's next exam date.
            struct NextDate {
                QDateTime date;
                QString title;
            };
            // A planned exam wins over the calendar even when the calendar's date is earlier.
            // Calendar events carry no time, so they count from midnight.
            std::optional<NextDate> next;
            if (exam)
                next = NextDate{exam->start, exam->name};
            else if (!in.calendarEvents.isEmpty())
                next = NextDate{QDateTime(in.calendarEvents.first().date, QTime(0, 0)),
                                in.calendarEvents.first().title};
            if (next)
                c.value = relativeDayText(next->date, in.now);
            QStringList lines;
            // The parts are name, date with time, and room if there is one, as in "name · date
            // 09:05 · room". A calendar event shows no time, since its midnight is only a filler.
            if (exam) {
                QString line = exam->name + QStringLiteral(" · ") + formatDate(exam->start) +
                               QLatin1Char(' ') + twoDigits(exam->start.time().hour()) + QLatin1Char(':') +
                               twoDigits(exam->start.time().minute());
                if (!exam->room.isEmpty())
                    line += QStringLiteral(" · ") + exam->room;
                lines.append(line);
            } else if (next) {
                lines.append(next->title + QStringLiteral(" · ") + formatDate(next->date.date()));
            } else {
                lines.append(QStringLiteral("Takvim için Sınavlar'a dokun"));
            }
            if (!in.exams.isEmpty()) {
                // A result counts as announced once it has at least one entry: 3 such results out
                // of 5 give "3/5". With no results the line is left out, so the subtitle has one
                // or two lines.
                const auto announced =
                    std::count_if(in.exams.begin(), in.exams.end(),
                                  [](const OisExamResult& r) { return !r.entries.isEmpty(); });
                lines.append(QString::number(announced) + QLatin1Char('/') +
                             QString::number(in.exams.size()) + QStringLiteral(" not açıklandı"));
            }
            c.subtitle = lines.join(QLatin1Char('\n'));
        }
        cards.append(c);
    }

    // The overall GPA.
    {
        // This card leads to a page instead of a section, so the section stays empty. The value
        // depends on the average and the subtitle on the course count, each checked on its own.
        SummaryCardData c{QStringLiteral("trending"),
                          QStringLiteral("#10B981"),
                          QStringLiteral("Genel ortalama"),
                          in.gpa.average ? formatGpa(*in.gpa.average) : dash,
                          {},
                          std::nullopt,
                          QStringLiteral("gpa")};
        c.subtitle = in.gpa.count > 0 ? QString::number(in.gpa.count) + QStringLiteral(" ders · ") +
                                            formatCredits(in.gpa.credits) + QStringLiteral(" kredi")
                                      : QStringLiteral("Hesaplamak için dokun");
        cards.append(c);
    }

    // Unread messages.
    {
        SummaryCardData c{QStringLiteral("unread"),
                          QStringLiteral("#EC4899"),
                          QStringLiteral("Yeni mesaj"),
                          dash,
                          {},
                          Section::messages,
                          {}};
        // Only the ready state writes a number; in the others the dash stays, so an unread count
        // that is not yet valid is not shown. Leaving out a default case lets the compiler point
        // out a state added later.
        switch (in.chat) {
        case ChatState::SignedOut:
            c.subtitle = QStringLiteral("Mesajlaşmak için giriş yap");
            break;
        case ChatState::Loading:
            c.subtitle = QStringLiteral("Yükleniyor…");
            break;
        case ChatState::Ready:
            c.value = QString::number(in.unread);
            c.subtitle =
                in.unread > 0 ? QStringLiteral("Okumak için dokun") : QStringLiteral("Okunmamış mesaj yok");
            break;
        case ChatState::Error:
            c.subtitle = QStringLiteral("Mesajlara ulaşılamadı");
            break;
        }
        cards.append(c);
    }
    return cards;
}

} // namespace zv
