// Pictures of the shared pieces for a person to compare with their drawing
// rules: hover, tooltip and a sheen half-way through its sweep.
#include "support/screen/screen_kit.h"

#include "shell/frame/qml_modules.h"

#include <QJSValue>
#include <QQmlEngine>
#include <QQuickItem>
#include <QUrl>

#include <gtest/gtest.h>

namespace zv {
namespace {

// Hover reacts over the whole card with or without an action; only a card
// with one can be pressed and tapped.
TEST(SharedPieces, HoverCardHoversWithoutAnActionAndTapsWithOne) {
    test::ScreenKit kit;
    ASSERT_NE(kit.load(QUrl::fromLocalFile(QStringLiteral(ZV_GALLERY_DIR "/SharedPieces.qml")).toString()),
              nullptr);
    QQuickItem* plain = kit.find(QStringLiteral("plainCard"));
    QQuickItem* active = kit.find(QStringLiteral("hoveredCard"));
    ASSERT_TRUE(plain && active);
    // The end states, not the easing: a loaded machine may drop frames.
    kit.setMotion(false);
    kit.hover(plain);
    EXPECT_TRUE(plain->property("hovered").toBool());
    EXPECT_TRUE(kit.waitFor([&] { return std::abs(plain->scale() - 1.02) < 1e-6; })) << plain->scale();
    EXPECT_TRUE(kit.click(plain));
    EXPECT_FALSE(plain->property("pressed").toBool());
    EXPECT_TRUE(kit.click(active));
    EXPECT_EQ(active->property("taps").toInt(), 1);
    EXPECT_FALSE(plain->property("hovered").toBool());
}

TEST(SharedPieces, Pictures) {
    test::ScreenKit kit;
    const QString gallery =
        QUrl::fromLocalFile(QStringLiteral(ZV_GALLERY_DIR "/SharedPieces.qml")).toString();
    ASSERT_NE(kit.load(gallery), nullptr);
    kit.pictures(QStringLiteral("shared-pieces"), [&] {
        kit.hover(kit.find(QStringLiteral("galleryButton")));
        kit.settle(700);
    });
    kit.pictures(QStringLiteral("shared-pieces-hover"), [&] {
        kit.hover(kit.find(QStringLiteral("hoveredCard")));
        kit.settle(300);
    });

    // A snack bar with an action, and the confirmation dialog, which must
    // follow each theme change while it stays open.
    QObject* snack = kit.singleton(QStringLiteral("Zelvora.Ui"), QStringLiteral("SnackBar"));
    ASSERT_NE(snack, nullptr);
    QJSValue undo = kit.engine().evaluate(QStringLiteral("(function () {})"));
    QMetaObject::invokeMethod(snack, "showWithAction", Q_ARG(QString, QStringLiteral("\"Fizik\" silindi.")),
                              Q_ARG(QString, QStringLiteral("Geri al")), Q_ARG(QJSValue, undo),
                              Q_ARG(int, 600000));
    QObject* dialogs = kit.singleton(QStringLiteral("Zelvora.Ui"), QStringLiteral("Dialogs"));
    ASSERT_NE(dialogs, nullptr);
    QVariant promise;
    QMetaObject::invokeMethod(
        dialogs, "showConfirmDialog", Q_RETURN_ARG(QVariant, promise),
        Q_ARG(QVariant, QVariant::fromValue<QObject*>(kit.find(QStringLiteral("galleryButton")))),
        Q_ARG(QVariant, QStringLiteral("Dönem silinsin mi?")),
        Q_ARG(QVariant, QStringLiteral("Dönemdeki dersler de silinir.")),
        Q_ARG(QVariant, QStringLiteral("Sil")), Q_ARG(QVariant, true));
    ASSERT_TRUE(kit.waitFor([&] { return kit.findAnywhere(QStringLiteral("cancelButton")) != nullptr; }));
    int shot = 0; // light, dark, light, dark
    kit.pictures(QStringLiteral("shared-pieces-dialog"), [&] {
        // The text button's ink follows the palette of the dialog.
        auto* cancel = kit.findAnywhere(QStringLiteral("cancelButton"));
        auto* label = cancel->findChild<QQuickItem*>(QStringLiteral("buttonLabel"));
        ASSERT_NE(label, nullptr);
        const QColor text = label->property("color").value<QColor>();
        const bool dark = shot++ % 2 == 1;
        EXPECT_EQ(text.lightnessF() > 0.5, dark) << text.name().toStdString();
    });
    ASSERT_TRUE(kit.click(kit.findAnywhere(QStringLiteral("cancelButton"))));
    EXPECT_TRUE(kit.waitFor([&] { return kit.findAnywhere(QStringLiteral("cancelButton")) == nullptr; }));
    QMetaObject::invokeMethod(snack, "hide");

    // The sweep runs only with motion on: a third of the way through.
    kit.resize(QSize(1280, 720));
    kit.setTheme(test::ScreenKit::lightTheme);
    kit.setMotion(true);
    ASSERT_NE(kit.load(gallery), nullptr);
    kit.settle(330);
    kit.picture(QStringLiteral("shared-pieces-sheen"));
}

} // namespace
} // namespace zv
