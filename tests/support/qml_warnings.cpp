/*
 * Hooks Qt's message handler to collect QML warnings and turn them into GoogleTest failures. The
 * gate sorts each message by type, category and text, stores the matching ones with the running
 * test's name, and passes every message on to the earlier handler. A listener keeps that name
 * current, and an environment reports what is left when the run ends.
 */
#include "support/qml_warnings.h"

#include <QMutex>
#include <QRegularExpression>
#include <QtGlobal>

#include <gtest/gtest.h>

namespace zv::test {

namespace {

// Guards pending and currentTest, since Qt may call the message handler from any thread.
QMutex mutex;
QStringList pending;
QtMessageHandler previous = nullptr;

// What Qt itself writes without a fault of ours; each with its reason.
bool tolerated(const QString& text) {
    static const QList<QRegularExpression> known = {
        // The QML debugger/profiler port, when a developer turns it on.
        QRegularExpression(QStringLiteral("^QML Debugger: ")),
    };
    for (const QRegularExpression& re : known)
        if (re.match(text).hasMatch())
            return true;
    return false;
}

QString currentTest;

void gate(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtDebugMsg && type != QtInfoMsg &&
        isQmlWarning(QString::fromLatin1(context.category ? context.category : ""), text)) {
        QMutexLocker lock(&mutex);
        pending.append(
            currentTest.isEmpty() ? text : text + QStringLiteral(" (in ") + currentTest + QLatin1Char(')'));
    }
    // Runs after the lock is released, and for messages of every kind, so normal log output stays
    // complete.
    if (previous)
        previous(type, context, text);
}

class EndOfRun : public ::testing::Environment {
public:
    void TearDown() override { failOnQmlWarnings(); }
};

// Names the running test in each warning, for the failure at the run's end.
class TestNames : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo& info) override {
        QMutexLocker lock(&mutex);
        currentTest =
            QString::fromLatin1(info.test_suite_name()) + QLatin1Char('.') + QString::fromLatin1(info.name());
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        QMutexLocker lock(&mutex);
        // Messages that arrive between tests are stored without a name.
        currentTest.clear();
    }
};

} // namespace

// The tolerated list is checked first and wins over the category. Other categories are judged by
// text: "qrc:/Main.qml:12: TypeError" counts whatever its category.
bool isQmlWarning(const QString& category, const QString& text) {
    if (tolerated(text))
        return false;
    if (category == QLatin1String("qml") || category == QLatin1String("js") ||
        category.startsWith(QLatin1String("qt.qml")))
        return true;
    static const QRegularExpression patterns(QStringLiteral(
        "qrc:/|\\.qml:\\d|TypeError|ReferenceError|SyntaxError|RangeError|Cannot assign|Unable to assign|"
        "Binding loop|is not a type|is not installed|Cannot read property|Could not set initial property|"
        "QML [A-Za-z]+:|Type error|Invalid property assignment|Cannot anchor|non-existent property"));
    return patterns.match(text).hasMatch();
}

// Call once, before RUN_ALL_TESTS: a second call would store gate as its own previous handler and
// recurse without end. GoogleTest owns and deletes both objects.
void installQmlWarningGate() {
    previous = qInstallMessageHandler(gate);
    ::testing::AddGlobalTestEnvironment(new EndOfRun);
    ::testing::UnitTest::GetInstance()->listeners().Append(new TestNames);
}

QStringList takeQmlWarnings() {
    QMutexLocker lock(&mutex);
    QStringList out;
    // The test name is part of the text, so one warning raised in two tests stays as two entries.
    for (const QString& w : std::as_const(pending))
        if (!out.contains(w))
            out.append(w);
    pending.clear();
    return out;
}

void failOnQmlWarnings() {
    for (const QString& warning : takeQmlWarnings())
        ADD_FAILURE() << "QML wrote a warning: " << warning.toStdString();
}

} // namespace zv::test
