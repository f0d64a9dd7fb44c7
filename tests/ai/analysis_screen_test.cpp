// The PDF analysis page's file tile and the result view's section switch,
// in a real window with motion on.
#include "ai_screen_helpers.h"

#include "../messaging_screens/item_tree.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace zv {
namespace {

using test::itemsNamed;
using test::ScreenKit;

const char* kResultHarness = R"qml(
import QtQuick
import Zelvora.Ui
import Zelvora.Ai

Rectangle {
    color: Style.pageBackground
    AnalysisResultView {
        objectName: "view"
        x: 24
        y: 24
        width: parent.width - 48
        summaries: [{ page: 1, body: "Limitin tanımı ve süreklilik." },
                    { page: 2, body: "Türevin geometrik anlamı: teğetin eğimi." },
                    { page: 3, body: "Zincir kuralı ile bileşke fonksiyonların türevi." }]
        formulas: [{ page: 2, title: "Türev", formula: "f'(x) = lim h→0 (f(x+h) − f(x)) / h", body: "Anlık değişim hızı." }]
        terms: []
        questions: [{ question: "x² fonksiyonunun türevi nedir?", options: ["x", "2x", "x²", "2"], answer: 1, explanation: "", page: 2 }]
    }
}
)qml";

const char* kScreenHarness = R"qml(
import QtQuick
import Zelvora.Ai

PdfAnalysisScreen {
    property int picks: 0
    filePicker: function () { picks += 1; return null }
}
)qml";

class AnalysisScreen : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QQuickItem* loadHarness(const char* name, const char* text) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        f.close();
        return kit.load(QUrl::fromLocalFile(f.fileName()).toString());
    }
    // The section bodies drawn now (a body that has left is hidden until it is deleted).
    QList<QQuickItem*> bodies() {
        QList<QQuickItem*> out;
        for (QQuickItem* b : itemsNamed(kit.item(), QStringLiteral("analysisSectionBody")))
            if (b->isVisible())
                out << b;
        return out;
    }

    ScreenKit kit;
    QTemporaryDir dir;
};

// A switch of section cross-fades: for 250 ms the old body fades out while
// the new one fades in over it; then only the new one is left, and the view
// takes its height.
TEST_F(AnalysisScreen, SectionsCrossFade) {
    kit.setMotion(true);
    ASSERT_NE(loadHarness("Result.qml", kResultHarness), nullptr);
    QQuickItem* view = kit.find(QStringLiteral("view"));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(kit.waitFor([&] { return bodies().size() == 1 && bodies().first()->opacity() >= 1.0; }));
    QPointer<QQuickItem> summary = bodies().first();
    EXPECT_EQ(summary->property("section").toInt(), 0);
    kit.settle(700);
    const double summaryHeight = view->height();

    // Read at every frame of the fade: both bodies at once, the old one
    // going, the new one coming. A busy machine draws fewer frames, never
    // wrong ones (the animation clock follows the frames).
    QList<QPair<double, double>> halfway;
    const QMetaObject::Connection recorder =
        QObject::connect(&kit.window(), &QQuickWindow::afterAnimating, [&] {
            const QList<QQuickItem*> now = bodies();
            if (now.size() != 2 || summary.isNull())
                return;
            QQuickItem* formulas = now.first() == summary ? now.last() : now.first();
            if (summary->opacity() > 0.05 && summary->opacity() < 0.95 && formulas->opacity() > 0.05 &&
                formulas->opacity() < 0.95)
                halfway.append({summary->opacity(), formulas->opacity()});
        });
    ASSERT_TRUE(kit.click(kit.findAnywhere(QStringLiteral("analysisSection1"))));
    EXPECT_TRUE(kit.waitFor([&] { return summary.isNull() || !summary->isVisible(); }))
        << "the old body stays";
    QObject::disconnect(recorder);
    EXPECT_GE(halfway.size(), 2) << "no frames with both bodies part-way";
    for (const auto& [going, coming] : std::as_const(halfway))
        EXPECT_NEAR(going + coming, 1.0, 0.15) << "not a cross-fade: " << going << " " << coming;
    EXPECT_TRUE(summary.isNull() || !summary->isVisible()) << "the old body stays";
    ASSERT_EQ(bodies().size(), 1);
    EXPECT_EQ(bodies().first()->property("section").toInt(), 1);
    EXPECT_TRUE(kit.waitFor([&] { return bodies().first()->opacity() >= 1.0; }));
    ASSERT_NE(kit.findAnywhere(QStringLiteral("analysisFormula")), nullptr);
    EXPECT_TRUE(kit.waitFor([&] { return view->height() < summaryHeight; }))
        << "the view keeps the old body's height";

    // The old body takes no clicks while it leaves: the quiz answered right
    // after the switch is the new body's.
    ASSERT_TRUE(kit.click(kit.findAnywhere(QStringLiteral("analysisSection3"))));
    ASSERT_TRUE(kit.waitFor([&] { return kit.findAnywhere(QStringLiteral("quizHeader")) != nullptr; }));
    EXPECT_TRUE(kit.waitFor([&] { return bodies().size() == 1; }));

    // Without motion the switch is at once.
    kit.setMotion(false);
    ASSERT_TRUE(kit.click(kit.findAnywhere(QStringLiteral("analysisSection0"))));
    kit.settle(20);
    ASSERT_EQ(bodies().size(), 1);
    EXPECT_EQ(bodies().first()->property("section").toInt(), 0);
    EXPECT_DOUBLE_EQ(bodies().first()->opacity(), 1.0);
}

// A finished quiz: every question answered, the header counts the right
// answers and "Baştan" offers a new round.
TEST_F(AnalysisScreen, FinishedQuizPictures) {
    kit.setMotion(false);
    ASSERT_NE(loadHarness("Result.qml", kResultHarness), nullptr);
    ASSERT_TRUE(kit.click(kit.findAnywhere(QStringLiteral("analysisSection3"))));
    ASSERT_TRUE(kit.waitFor([&] { return kit.findAnywhere(QStringLiteral("quizOption0_1")) != nullptr; }));
    ASSERT_TRUE(kit.click(kit.findAnywhere(QStringLiteral("quizOption0_1"))));
    ASSERT_TRUE(kit.waitFor([&] { return kit.onScreen(kit.findAnywhere(QStringLiteral("quizRestart"))); }));
    kit.pictures(QStringLiteral("analysis-quiz-finished"), [&] {
        QQuickItem* restart = kit.findAnywhere(QStringLiteral("quizRestart"));
        EXPECT_TRUE(kit.onScreen(restart));
        EXPECT_EQ(restart->property("iconName").toString(), QStringLiteral("replay"));
        EXPECT_EQ(kit.findAnywhere(QStringLiteral("quizHeader"))->property("text").toString(),
                  QStringLiteral("Bitti! 1 / 1 doğru 🎉"));
    });
}

// The file tile is the shell's hover card: it lifts on hover, opens the
// picker on a click and ends in the folder icon.
TEST_F(AnalysisScreen, TheFileTileIsAHoverCard) {
    kit.setMotion(false);
    test::signInWith(kit, QStringLiteral("ali"), test::consented());
    QQuickItem* page = loadHarness("Screen.qml", kScreenHarness);
    ASSERT_NE(page, nullptr);
    QQuickItem* tile = nullptr;
    ASSERT_TRUE(kit.waitFor([&] {
        tile = kit.findVisibleIn(page, QStringLiteral("analysisPickFile"));
        return tile && kit.onScreen(tile);
    }));
    EXPECT_NE(kit.findIn(tile, QStringLiteral("cardSurface")), nullptr) << "not a HoverCard";
    EXPECT_TRUE(kit.onScreen(kit.findIn(tile, QStringLiteral("analysisFolder"))));
    EXPECT_FALSE(kit.findIn(tile, QStringLiteral("analysisReading"))->isVisible());
    EXPECT_EQ(kit.findIn(tile, QStringLiteral("analysisFileTitle"))->property("text").toString(),
              QStringLiteral("Ders notu PDF'ini seç"));
    EXPECT_DOUBLE_EQ(tile->scale(), 1.0);
    kit.hover(tile);
    EXPECT_TRUE(kit.waitFor([&] { return qAbs(tile->scale() - 1.02) < 1e-6; })) << tile->scale();
    kit.pictures(QStringLiteral("analysis-file-tile-hovered"), [&] { kit.hover(tile); });
    ASSERT_TRUE(kit.click(tile));
    EXPECT_TRUE(kit.waitFor([&] { return page->property("picks").toInt() == 1; }));
}

} // namespace
} // namespace zv
