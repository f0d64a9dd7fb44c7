#pragma once

#include <QString>

#include <functional>

class QQmlEngine;
class QQuickWindow;

namespace zv {

inline const QString kStartupFailedTitle = QStringLiteral("Zelvora başlatılamadı");

// A small window saying the application could not start, with the reason as
// plain text; `closed` runs once when the user closes it (also when the
// window could not be made at all).
QQuickWindow* showStartupError(QQmlEngine* engine, const QString& reason, std::function<void()> closed);

} // namespace zv
