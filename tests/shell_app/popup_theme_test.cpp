// Popups live on the window's overlay, outside the application's themed
// root: they must still be drawn in the current palette and follow a change
// of it while they stay open.
#include "support/screen/screen_kit.h"

#include "academics/course_store.h"
#include "academics/gpa_store.h"
#include "account/session_controller.h"
#include "core/theme/theme_palette.h"
#include "support/run_task.h"

#include <QColor>
#include <QJsonArray>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQuickItem>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace zv {
namespace {

using test::ScreenKit;

// Reads the Material values an object received (its attached properties).
class MaterialProbe {
public:
    explicit MaterialProbe(ScreenKit& kit) {
        QQmlComponent component(&kit.engine());
        component.setData(R"(import QtQuick
import QtQuick.Controls.Material
QtObject {
    function theme(o) { return o.Material.theme }
    function accent(o) { return o.Material.accent }
    function primary(o) { return o.Material.primary }
    function background(o) { return o.Material.background }
    function foreground(o) { return o.Material.foreground }
})",
                          QUrl());
        m_probe.reset(component.create());
        EXPECT_NE(m_probe, nullptr) << component.errorString().toStdString();
    }

    QVariant read(const char* what, QObject* target) const {
        QVariant out;
        QMetaObject::invokeMethod(m_probe.get(), what, Q_RETURN_ARG(QVariant, out),
                                  Q_ARG(QVariant, QVariant::fromValue(target)));
        return out;
    }
    // Theme, accent, primary, background and foreground as one comparable text.
    QString values(QObject* target) const {
        return QStringLiteral("%1 %2 %3 %4 %5")
            .arg(read("theme", target).toInt())
            .arg(read("accent", target).value<QColor>().name(),
                 read("primary", target).value<QColor>().name(),
                 read("background", target).value<QColor>().name(),
                 read("foreground", target).value<QColor>().name());
    }

private:
    std::unique_ptr<QObject> m_probe;
};

// What popups take from the window: the palette's theme, accent and primary,
// the dialog surface as their background, on-surface as their foreground.
QString expected(const QString& paletteId) {
    const ThemeData& t = themeFor(paletteId);
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(t.dark ? 1 : 0)
        .arg(t.colors.primary.name(), t.colors.primary.name(), t.dialog.color.name(),
             t.colors.onSurface.name());
}

TEST(PopupTheme, ADialogOfTheApplicationIsDrawnInThePaletteAndFollowsAChangeWhileOpen) {
    ScreenKit kit;
    kit.signIn();
    ASSERT_NE(kit.loadApplication(), nullptr);
    kit.setTheme(QStringLiteral("midnight"));
    MaterialProbe probe(kit);
    // The window carries the palette; the stock controls under it follow.
    EXPECT_EQ(probe.values(&kit.window()), expected(QStringLiteral("midnight")));

    QQuickItem* shell = kit.findAnywhere(QStringLiteral("navShell"));
    ASSERT_NE(shell, nullptr);
    ASSERT_TRUE(kit.click(kit.findAnywhere(QStringLiteral("railEntry2"))));
    ASSERT_TRUE(kit.waitFor([&] { return shell->property("current").toInt() == 2; }));
    ASSERT_TRUE(kit.waitFor([&] {
        QQuickItem* add = kit.findAnywhere(QStringLiteral("coursesAdd"));
        return add != nullptr && kit.onScreen(add);
    }));
    ASSERT_TRUE(kit.click(QStringLiteral("coursesAdd")));
    QQuickItem* field = nullptr;
    ASSERT_TRUE(kit.waitFor([&] {
        field = kit.findAnywhere(QStringLiteral("addCourseCode"));
        return field != nullptr && kit.onScreen(field);
    }));
    EXPECT_EQ(probe.values(field), expected(QStringLiteral("midnight")));

    // A palette change reaches the open dialog.
    kit.setTheme(QStringLiteral("sakura"));
    EXPECT_EQ(probe.values(field), expected(QStringLiteral("sakura")));
    kit.setTheme(QStringLiteral("forest"));
    EXPECT_EQ(probe.values(field), expected(QStringLiteral("forest")));

    kit.pictures(QStringLiteral("popup-add-course"), [&] { kit.settle(300); });
    kit.setTheme(QStringLiteral("midnight"));
    kit.picture(QStringLiteral("popup-add-course"));
}

// Reads the first item of that name a person sees, waiting for it.
QQuickItem* shown(ScreenKit& kit, const char* name) {
    QQuickItem* item = nullptr;
    EXPECT_TRUE(kit.waitFor([&] {
        item = kit.findAnywhere(QString::fromLatin1(name));
        return item != nullptr && kit.onScreen(item);
    })) << name;
    return item;
}

// The planner's course suggestions and the date picker, opened in a dark
// palette: their stock parts carry it.
TEST(PopupTheme, CourseSuggestionsAndTheDatePickerInADarkPalette) {
    ScreenKit kit;
    // One course of the user's own, for the suggestions.
    kit.backend().route("GET", QStringLiteral("/rest/v1/course_data"), [](const test::RecordedRequest&) {
        return test::FakeReply::json(QJsonArray{QJsonObject{{"course_code", "MAT101"},
                                                            {"course_name", "Matematik I"},
                                                            {"manual", true},
                                                            {"notes", ""},
                                                            {"absence", 0}}});
    });
    for (const char* table : {"/rest/v1/course_files", "/rest/v1/course_analyses"})
        kit.backend().route("GET", QString::fromLatin1(table),
                            [](const test::RecordedRequest&) { return test::FakeReply::json(QJsonArray{}); });
    kit.signIn();
    ASSERT_NE(kit.loadApplication(), nullptr);
    kit.objects().courseStore->refreshItem();
    ASSERT_TRUE(kit.waitFor([&] {
        return kit.objects().courseStore->courses().contains(QStringLiteral("MAT101"));
    })) << kit.objects().courseStore->errorText().toStdString();
    kit.setMotion(false);
    kit.setTheme(QStringLiteral("midnight"));
    MaterialProbe probe(kit);
    const QString midnight = expected(QStringLiteral("midnight"));

    ASSERT_TRUE(kit.push(QStringLiteral("Zelvora/Ai/StudyPlannerScreen.qml")));
    ASSERT_TRUE(kit.click(shown(kit, "plannerAddExam")));
    QQuickItem* course = shown(kit, "addExamCourse");
    ASSERT_NE(course, nullptr);
    ASSERT_TRUE(kit.click(course));
    kit.type(QStringLiteral("m"));
    QQuickItem* options = shown(kit, "addExamOptions");
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(probe.values(options), midnight);
    kit.settle(300);
    kit.picture(QStringLiteral("popup-course-suggestions"));
    ASSERT_TRUE(kit.click(shown(kit, "addExamOption0")));
    kit.settle(300);

    ASSERT_TRUE(kit.click(shown(kit, "addExamDate")));
    QQuickItem* ok = shown(kit, "dateOk");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(probe.values(ok), midnight);
    kit.settle(300);
    kit.picture(QStringLiteral("popup-date-picker"));
}

// The GPA calculator's term menu and grade table in a dark palette.
TEST(PopupTheme, TermMenuAndGradeTableInADarkPalette) {
    ScreenKit kit;
    ASSERT_NE(kit.loadApplication(), nullptr);
    kit.setMotion(false);
    kit.setTheme(QStringLiteral("forest"));
    MaterialProbe probe(kit);
    kit.objects().gpaStore->addTerm();
    ASSERT_TRUE(kit.push(QStringLiteral("Zelvora/Academics/GpaCalculatorScreen.qml")));
    QQuickItem* menu = shown(kit, "gpaTermMenu");
    kit.settle(500); // the card's entrance
    ASSERT_TRUE(kit.click(menu));
    QQuickItem* remove = shown(kit, "gpaTermDelete");
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(probe.values(remove), expected(QStringLiteral("forest")));
    kit.settle(300);
    kit.picture(QStringLiteral("popup-term-menu"));
    kit.key(Qt::Key_Escape);
    kit.settle(300);

    ASSERT_TRUE(kit.click(shown(kit, "gradeTableButton")));
    // The dialog's title, on the overlay.
    QQuickItem* title = nullptr;
    ASSERT_TRUE(kit.waitFor([&] {
        QList<QQuickItem*> queue{kit.window().contentItem()};
        while (!queue.isEmpty() && title == nullptr) {
            QQuickItem* item = queue.takeFirst();
            if (item->property("text").toString() == QStringLiteral("Harf notları") && kit.onScreen(item))
                title = item;
            queue << item->childItems();
        }
        return title != nullptr;
    }));
    EXPECT_EQ(probe.values(title), expected(QStringLiteral("forest")));
    kit.settle(300);
    kit.picture(QStringLiteral("popup-grade-table"));
}

// The analysis screen's course list, opened and chosen in a dark palette:
// the list carries the palette, and the field keeps its label over the
// chosen value ("Derse kaydetme" at first, then the course).
TEST(PopupTheme, TheAnalysisCourseListInADarkPaletteKeepsItsLabel) {
    ScreenKit kit;
    kit.backend().route("GET", QStringLiteral("/rest/v1/course_data"), [](const test::RecordedRequest&) {
        return test::FakeReply::json(QJsonArray{QJsonObject{{"course_code", "MAT101"},
                                                            {"course_name", "Matematik I"},
                                                            {"manual", true},
                                                            {"notes", ""},
                                                            {"absence", 0}}});
    });
    for (const char* table : {"/rest/v1/course_files", "/rest/v1/course_analyses"})
        kit.backend().route("GET", QString::fromLatin1(table),
                            [](const test::RecordedRequest&) { return test::FakeReply::json(QJsonArray{}); });
    // A user who agreed to the AI's use of the text, so the page opens on its form.
    const QString id = kit.backend().addUser(QStringLiteral("ayse@zelvora.app"), QStringLiteral("gizli123"),
                                             QJsonObject{{QStringLiteral("consent_ai"), true}});
    kit.serveProfile(id, QStringLiteral("ayse"));
    SessionController* session = kit.objects().session.get();
    test::runTask(session->signIn(QStringLiteral("ayse"), QStringLiteral("gizli123")));
    ASSERT_TRUE(kit.waitFor(
        [&] { return session->isSignedIn() && session->profileLoaded() && !session->loading(); }));
    ASSERT_NE(kit.loadApplication(), nullptr);
    kit.objects().courseStore->refreshItem();
    ASSERT_TRUE(kit.waitFor([&] {
        return kit.objects().courseStore->courses().contains(QStringLiteral("MAT101"));
    })) << kit.objects().courseStore->errorText().toStdString();
    kit.setMotion(false);
    kit.setTheme(QStringLiteral("midnight"));
    MaterialProbe probe(kit);

    ASSERT_TRUE(kit.push(QStringLiteral("Zelvora/Ai/PdfAnalysisScreen.qml")));
    QQuickItem* course = shown(kit, "analysisCourse");
    QQuickItem* name = shown(kit, "analysisCourseName");
    ASSERT_TRUE(course && name);
    const auto label = [](QQuickItem* field) {
        QQuickItem* l = field->findChild<QQuickItem*>(QStringLiteral("fieldLabel"));
        return l != nullptr && l->isVisible() ? l->property("text").toString() : QString();
    };
    EXPECT_EQ(course->property("displayText").toString(), QStringLiteral("Derse kaydetme"));
    EXPECT_EQ(label(course), QStringLiteral("Hangi ders? (Derslerim'e kaydedilir)"));

    ASSERT_TRUE(kit.click(course));
    QQuickItem* list = nullptr;
    ASSERT_TRUE(kit.waitFor([&] {
        auto* popup = course->property("popup").value<QObject*>();
        list = popup != nullptr ? popup->property("contentItem").value<QQuickItem*>() : nullptr;
        return popup != nullptr && popup->property("opened").toBool();
    }));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(probe.values(list), expected(QStringLiteral("midnight")));
    kit.settle(300);
    kit.picture(QStringLiteral("popup-analysis-courses"));

    kit.key(Qt::Key_Down);
    kit.key(Qt::Key_Return);
    ASSERT_TRUE(kit.waitFor([&] { return course->property("currentIndex").toInt() == 1; }));
    kit.settle(300);
    EXPECT_EQ(label(course), QStringLiteral("Hangi ders? (Derslerim'e kaydedilir)"));
    EXPECT_EQ(name->property("text").toString(), QStringLiteral("Matematik I"));
    EXPECT_EQ(label(name), QStringLiteral("Ders adı (isteğe bağlı)"));
    kit.picture(QStringLiteral("popup-analysis-course-chosen"));
}

// The item a popup draws in (the parent of its content), or null.
QQuickItem* popupItemAround(QQuickItem* inside) {
    for (QQuickItem* p = inside; p; p = p->parentItem())
        if (QByteArray(p->metaObject()->className()).contains("PopupItem"))
            return p;
    return nullptr;
}

// How far an entrance or exit has come: opacity, scale and place of what it moves.
// A page slides too: its place counts.
QString pose(const QQuickItem* item, bool slides) {
    if (item == nullptr)
        return QStringLiteral("-");
    QString out =
        QStringLiteral("opacity %1 scale %2").arg(item->opacity(), 0, 'f', 2).arg(item->scale(), 0, 'f', 2);
    if (slides)
        out += QStringLiteral(" x %1").arg(item->x(), 0, 'f', 0);
    return out;
}

// Motion off: a dialog, a tooltip and a pushed page stand at rest the
// moment they open, and leave at once; with motion on each is still moving
// a few milliseconds in.
TEST(PopupMotion, MotionOffOpensDialogsTooltipsAndPagesAtOnce) {
    ScreenKit kit;
    kit.signIn();
    ASSERT_NE(kit.loadApplication(), nullptr);
    kit.settle(900);
    QObject* dialogs = kit.singleton(QStringLiteral("Zelvora.Ui"), QStringLiteral("Dialogs"));
    QObject* navigator = kit.singleton(QStringLiteral("Zelvora.Ui"), QStringLiteral("Navigator"));
    ASSERT_TRUE(dialogs && navigator);

    struct Case {
        const char* what;
        bool slides;
        // Opens it; returns the item that moves.
        std::function<QQuickItem*()> open;
        std::function<void()> close;
        // Whether it is gone.
        std::function<bool()> gone;
        // What moves, while it is there (null otherwise).
        std::function<QQuickItem*()> moving;
    };
    QQuickItem* chip = kit.findAnywhere(QStringLiteral("coreChip"));
    ASSERT_NE(chip, nullptr);
    QObject* tip = chip->findChild<QObject*>(QStringLiteral("tip"));
    ASSERT_NE(tip, nullptr);
    const Case cases[] = {
        {"confirm dialog", false,
         [&] {
             QVariant promise;
             QMetaObject::invokeMethod(dialogs, "showConfirmDialog", Q_RETURN_ARG(QVariant, promise),
                                       Q_ARG(QVariant, QVariant::fromValue<QObject*>(chip)),
                                       Q_ARG(QVariant, QStringLiteral("Silinsin mi?")),
                                       Q_ARG(QVariant, QStringLiteral("Geri alınamaz.")),
                                       Q_ARG(QVariant, QStringLiteral("Sil")), Q_ARG(QVariant, true));
             QQuickItem* item = nullptr;
             kit.waitFor([&] {
                 item = popupItemAround(kit.findAnywhere(QStringLiteral("cancelButton")));
                 return item && item->isVisible();
             });
             return item;
         },
         [&] { kit.click(kit.findAnywhere(QStringLiteral("cancelButton"))); },
         [&] { return kit.findAnywhere(QStringLiteral("cancelButton")) == nullptr; },
         [&] { return popupItemAround(kit.findAnywhere(QStringLiteral("cancelButton"))); }},
        {"tooltip", false,
         [&] {
             QMetaObject::invokeMethod(tip, "open");
             QQuickItem* item = nullptr;
             kit.waitFor([&] {
                 item = popupItemAround(tip->property("contentItem").value<QQuickItem*>());
                 return item && item->isVisible();
             });
             return item;
         },
         [&] { QMetaObject::invokeMethod(tip, "close"); }, [&] { return !tip->property("visible").toBool(); },
         [&] { return popupItemAround(tip->property("contentItem").value<QQuickItem*>()); }},
        {"page", true,
         [&] {
             EXPECT_TRUE(kit.push(QStringLiteral("Zelvora/Academics/GpaCalculatorScreen.qml")));
             EXPECT_TRUE(kit.push(QStringLiteral("Zelvora/Academics/GpaCalculatorScreen.qml")));
             return kit.topPage();
         },
         [&] {
             QMetaObject::invokeMethod(navigator, "pop");
             QMetaObject::invokeMethod(navigator, "pop");
         },
         [&] { return kit.topPage() == nullptr; }, [&] { return kit.topPage(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString atRest = c.slides ? QStringLiteral("opacity 1.00 scale 1.00 x 0")
                                        : QStringLiteral("opacity 1.00 scale 1.00");
        kit.setMotion(false);
        QQuickItem* opened = c.open();
        kit.settle(30);
        EXPECT_EQ(pose(opened, c.slides), atRest);
        c.close();
        kit.settle(30);
        EXPECT_TRUE(c.gone());

        kit.setMotion(true);
        // Every frame's pose while it opens: a busy machine can outlast the
        // whole transition between two reads of one.
        QStringList poses;
        const QMetaObject::Connection recorder =
            QObject::connect(&kit.window(), &QQuickWindow::afterAnimating, [&] {
                if (QQuickItem* item = c.moving(); item && item->isVisible())
                    poses << pose(item, c.slides);
            });
        QQuickItem* opening = c.open();
        EXPECT_TRUE(kit.waitFor([&] { return pose(opening, c.slides) == atRest; }));
        QObject::disconnect(recorder);
        EXPECT_TRUE(std::any_of(poses.cbegin(), poses.cend(), [&](const QString& p) { return p != atRest; }))
            << "no transition with motion on";
        c.close();
        EXPECT_TRUE(kit.waitFor(c.gone));
        kit.settle(300);
    }
}

} // namespace
} // namespace zv
