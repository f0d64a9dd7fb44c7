#include "core/ui/wheel_steps.h"

#include "core/theme/motion.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStyleHints>
#include <QWheelEvent>

#include <algorithm>

namespace zv {
namespace {

// Qt Quick's own distance for one notch: the platform's lines per notch, 24 each.
constexpr double kPixelsPerLine = 24;

bool motionOff(QQuickItem* item) {
    QQmlEngine* engine = qmlEngine(item);
    return engine != nullptr && Motion::of(engine)->disabled();
}

// Ends the glide a wheel notch set off and moves the view by the notch's step.
void stepAt(QQuickItem* view, const char* position, const char* extent, double delta) {
    const bool vertical = qstrcmp(position, "contentY") == 0;
    QMetaObject::invokeMethod(view, "cancelFlick");
    const double origin = view->property(vertical ? "originY" : "originX").toDouble();
    const double before = view->property(vertical ? "topMargin" : "leftMargin").toDouble();
    const double after = view->property(vertical ? "bottomMargin" : "rightMargin").toDouble();
    const double size = vertical ? view->height() : view->width();
    const double first = origin - before;
    const double last = std::max(first, origin + view->property(extent).toDouble() + after - size);
    const double to = std::clamp(view->property(position).toDouble() + delta, first, last);
    view->setProperty(position, to);
}

// Every view below root that a wheel notch has just set gliding.
void stepGliding(QQuickItem* root, const QWheelEvent& wheel) {
    const QList<QQuickItem*> children = root->childItems();
    for (QQuickItem* child : children)
        stepGliding(child, wheel);
    if (!root->inherits("QQuickFlickable") || !motionOff(root))
        return;
    const double step = QGuiApplication::styleHints()->wheelScrollLines() * kPixelsPerLine / 120.0;
    const QPoint notches = wheel.inverted() ? -wheel.angleDelta() : wheel.angleDelta();
    if (root->property("flickingVertically").toBool())
        stepAt(root, "contentY", "contentHeight", -notches.y() * step);
    if (root->property("flickingHorizontally").toBool())
        stepAt(root, "contentX", "contentWidth", -(notches.x() != 0 ? notches.x() : notches.y()) * step);
}

// Lets Qt Quick deliver the notch (it knows which view is under the pointer,
// over popups and modal dialogs too), then turns the glide it started into
// the step.
class WheelSteps : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Wheel || m_delivering || !watched->isWindowType())
            return false;
        auto* window = qobject_cast<QQuickWindow*>(watched);
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (window == nullptr || !wheel->pixelDelta().isNull() || wheel->phase() != Qt::NoScrollPhase)
            return false;
        m_delivering = true;
        QCoreApplication::sendEvent(window, event);
        m_delivering = false;
        stepGliding(window->contentItem(), *wheel);
        return true;
    }

private:
    bool m_delivering = false;
};

} // namespace

void installWheelSteps() {
    // Kept for the whole process, as the application it watches.
    static WheelSteps* const steps = [] {
        auto* filter = new WheelSteps;
        QCoreApplication::instance()->installEventFilter(filter);
        return filter;
    }();
    (void)steps;
}

} // namespace zv
