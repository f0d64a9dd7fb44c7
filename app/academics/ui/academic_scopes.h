#pragma once

#include "academics/course_store.h"
#include "academics/gpa_store.h"
#include "core/ui/scopes.h"

#include <QQmlEngine>

namespace zv {

// GpaScope in QML: the engine's GPA store.
struct GpaScopeForeign {
    Q_GADGET
    QML_FOREIGN(zv::GpaStore)
    QML_NAMED_ELEMENT(GpaScope)
    QML_SINGLETON

public:
    static GpaStore* create(QQmlEngine* engine, QJSEngine*) {
        return scopeSingleton<GpaStore>(engine, scope_names::gpa);
    }
};

// CourseScope in QML: the engine's course store.
struct CourseScopeForeign {
    Q_GADGET
    QML_FOREIGN(zv::CourseStore)
    QML_NAMED_ELEMENT(CourseScope)
    QML_SINGLETON

public:
    static CourseStore* create(QQmlEngine* engine, QJSEngine*) {
        return scopeSingleton<CourseStore>(engine, scope_names::course);
    }
};

} // namespace zv
