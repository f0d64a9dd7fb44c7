#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace zv {

// The faculties of the sign-up form, each with its departments, in the order
// the dropdowns show them. The texts are stored in the account as they stand.
struct FacultyDepartments {
    QString faculty;
    QStringList departments;
};

const QList<FacultyDepartments>& facultyDepartments();
QStringList faculties();
// The faculty's departments; empty for an unknown faculty.
QStringList departmentsOf(const QString& faculty);

// The last entry of every department list: the user types the name instead.
inline const QString kDepartmentNotListed = QStringLiteral("Listede yok (elle yaz)");

} // namespace zv
