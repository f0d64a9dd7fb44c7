/*
 * Hosts inline QML in a real window so a test can load it, look items up by object name, click
 * them and let the event loop run. load() comes first: it fills the item list that find() searches
 * and shows the window that click() sends its events to.
 */
#pragma once

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace zv::test {

// A window with a QML engine that sees our modules; loads inline QML into
// the window's content item.
class QmlHarness {
public:
    QmlHarness(int width = 800, int height = 600) {
        m_engine.addImportPath(QStringLiteral("qrc:/"));
        m_window.resize(width, height);
    }

    QQmlEngine& engine() { return m_engine; }
    QQuickWindow& window() { return m_window; }

    QQuickItem* load(const QByteArray& qml) {
        auto component = std::make_unique<QQmlComponent>(&m_engine);
        component->setData(qml, QUrl(QStringLiteral("qrc:/test/Inline.qml")));
        QObject* obj = component->create();
        if (!obj) {
            ADD_FAILURE() << component->errorString().toStdString();
            return nullptr;
        }
        auto* item = qobject_cast<QQuickItem*>(obj);
        item->setParentItem(m_window.contentItem());
        item->setSize(m_window.size());
        m_items.emplace_back(item);
        m_window.show();
        return item;
    }

    // findChild follows QObject parents, not the visual tree, and skips the loaded root itself.
    // The content item is searched last; null means no match.
    template <typename T = QQuickItem> T* find(const QString& name) {
        for (auto& item : m_items)
            if (auto* found = item->findChild<T*>(name))
                return found;
        return m_window.contentItem()->findChild<T*>(name);
    }

    void click(QQuickItem* item) {
        ASSERT_NE(item, nullptr);
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(&m_window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }

    void settle(int ms = 50) { QTest::qWait(ms); }

private:
    // Members are destroyed in reverse order: the loaded items go first, then the window, and the
    // engine that created the items last.
    QQmlEngine m_engine;
    QQuickWindow m_window;
    std::vector<std::unique_ptr<QQuickItem>> m_items;
};

} // namespace zv::test
