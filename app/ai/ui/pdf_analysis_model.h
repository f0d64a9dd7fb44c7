#pragma once

#include "academics/analysis_result.h"
#include "academics/course_types.h"
#include "ai/pdf_analysis_controller.h"
#include "platform/async/account_guard.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace zv {

class CourseStore;
class OisController;
class SessionController;

// Where an analysis is saved: the course store, or a script in tests. Each
// call gives the failure text (none on success) the store reported.
class AnalysisSaveTarget {
public:
    virtual ~AnalysisSaveTarget() = default;
    virtual QCoro::Task<std::optional<QString>> addPdf(QString code, QString path, QString name,
                                                       bool cloud) = 0;
    virtual QCoro::Task<std::optional<QString>> deleteAnalysis(QString id) = 0;
    // The saved row's id, or the failure text.
    struct Saved {
        std::optional<QString> id;
        std::optional<QString> error;
    };
    virtual QCoro::Task<Saved> saveAnalysis(QString code, QString fileName, AnalysisResult result) = 0;
};

// The course store as the page's save target.
std::unique_ptr<AnalysisSaveTarget> courseStoreTarget(CourseStore* store);

// The mock exam's answers, by question position; the first choice of a
// question is final until reset().
class QuizState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList questions READ questions WRITE setQuestions NOTIFY changed)
    Q_PROPERTY(int answered READ answered NOTIFY changed)
    Q_PROPERTY(int correct READ correct NOTIFY changed)
    Q_PROPERTY(bool finished READ finished NOTIFY changed)
    Q_PROPERTY(QString header READ header NOTIFY changed)

public:
    using QObject::QObject;

    QVariantList questions() const { return m_questions; }
    void setQuestions(const QVariantList& questions);
    int answered() const { return int(m_answers.size()); }
    int correct() const;
    bool finished() const { return !m_questions.isEmpty() && answered() >= m_questions.size(); }
    QString header() const;

    // -1 while the question is open.
    Q_INVOKABLE int chosen(int question) const { return m_answers.value(question, -1); }
    Q_INVOKABLE void answer(int question, int option);
    Q_INVOKABLE void reset();
    // "Doğru! …" or "Doğru cevap B. …" after an answer with an explanation, else "".
    Q_INVOKABLE QString feedback(int question) const;

Q_SIGNALS:
    void changed();

private:
    QVariantList m_questions;
    QHash<int, int> m_answers;
};

// The PDF analysis page: the file, the course it belongs to, the runs of its
// controller and saving the result to the course. When another account signs
// in the page starts over empty: the run is stopped, result, file and credits
// go (the credits are read for the new account), and the course it was opened
// from stays its target only while that account lists the course too.
class PdfAnalysisModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(bool openOnQuestions MEMBER m_openOnQuestions NOTIFY changed)
    Q_PROPERTY(QString initialFileName MEMBER m_initialName NOTIFY changed)
    Q_PROPERTY(QString initialFilePath MEMBER m_initialPath NOTIFY changed)
    Q_PROPERTY(QString courseCode MEMBER m_courseCode NOTIFY changed)
    Q_PROPERTY(QString courseName MEMBER m_courseParamName NOTIFY changed)
    Q_PROPERTY(QString courseText READ courseText WRITE setCourseText NOTIFY changed)
    Q_PROPERTY(int kind READ kindValue WRITE setKindValue NOTIFY changed)
    Q_PROPERTY(QVariantList kinds READ kinds CONSTANT)
    // The chosen course's code; empty for none, or once it left the list or its account signed out.
    Q_PROPERTY(QString selectedCourse READ selectedCourse NOTIFY selectionChanged)
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY changed)
    Q_PROPERTY(bool hasInitialFile READ hasInitialFile NOTIFY changed)
    Q_PROPERTY(QVariantList courseOptions READ courseOptions NOTIFY coursesChanged)
    // "Derse kaydetme" first, then the options; notified only when the list itself changes.
    Q_PROPERTY(QVariantList courseChoices READ courseChoices NOTIFY coursesChanged)
    Q_PROPERTY(int step READ stepValue NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString fileTitle READ fileTitle NOTIFY changed)
    Q_PROPERTY(QString fileSubtitle READ fileSubtitle NOTIFY changed)
    Q_PROPERTY(bool quotaKnown READ quotaKnown NOTIFY changed)
    Q_PROPERTY(QString quotaText READ quotaText NOTIFY changed)
    Q_PROPERTY(QString creditWarning READ creditWarning NOTIFY changed)
    Q_PROPERTY(bool canAnalyze READ canAnalyze NOTIFY changed)
    Q_PROPERTY(QString analyzeLabel READ analyzeLabel NOTIFY changed)
    Q_PROPERTY(QString error READ errorText NOTIFY changed)
    Q_PROPERTY(bool showCompleteButton READ showCompleteButton NOTIFY changed)
    Q_PROPERTY(bool canComplete READ canComplete NOTIFY changed)
    Q_PROPERTY(QString completeLabel READ completeLabel NOTIFY changed)
    Q_PROPERTY(bool running READ running NOTIFY changed)
    Q_PROPERTY(QString progressText READ progressText NOTIFY changed)
    Q_PROPERTY(double progress READ progress NOTIFY changed)
    Q_PROPERTY(bool hasResult READ hasResult NOTIFY changed)
    Q_PROPERTY(QVariantList summaries READ summaries NOTIFY changed)
    Q_PROPERTY(QVariantList formulas READ formulas NOTIFY changed)
    Q_PROPERTY(QVariantList terms READ terms NOTIFY changed)
    Q_PROPERTY(QVariantList questions READ questions NOTIFY changed)

public:
    explicit PdfAnalysisModel(QObject* parent = nullptr);
    ~PdfAnalysisModel() override;

    struct Services {
        PdfAnalyzer* analyzer = nullptr;
        std::shared_ptr<RetryWaiter> waiter;
        AnalysisSaveTarget* target = nullptr; // none: nothing is saved
        CourseStore* courses = nullptr;       // the course list and its first refresh
        OisController* ois = nullptr;
        std::function<QString()> userId; // empty: signed out
        std::function<bool()> isAdmin;
        std::function<bool()> portalVisible;
        std::function<void(const QString&)> notify; // the snack bar
    };
    // Tests: everything the page needs, then init().
    void setServices(Services services);
    // The page's start: the controller, the course name, the first read.
    void init();

    PdfAnalysisController* controller() const { return m_controller.get(); }
    const std::optional<QString>& savedAnalysisId() const { return m_savedAnalysisId; }
    bool pdfUploaded() const { return m_pdfUploaded; }

    QString courseText() const { return m_courseText; }
    void setCourseText(const QString& text);
    CourseKind kind() const { return m_kind; }
    int kindValue() const { return int(m_kind); }
    void setKindValue(int kind);
    static QVariantList kinds();
    QString selectedCourse() const;
    bool signedIn() const;
    bool hasInitialFile() const { return !m_initialPath.isEmpty(); }
    QVariantList courseOptions() const;
    QVariantList courseChoices() const;
    // The course list or the account changed: a selection that no longer fits is
    // dropped, and another account starts the page over.
    void sourcesChanged();
    QList<CourseEntry> courseEntryList() const;
    static QVariantList optionsOf(const QList<CourseEntry>& entries);
    int stepValue() const;
    bool busy() const;
    QString fileTitle() const;
    QString fileSubtitle() const;
    bool quotaKnown() const;
    QString quotaText() const;
    QString creditWarning() const;
    bool canAnalyze() const;
    QString analyzeLabel() const;
    QString errorText() const;
    bool showCompleteButton() const;
    bool canComplete() const;
    QString completeLabel() const;
    bool running() const;
    QString progressText() const;
    double progress() const;
    bool hasResult() const;
    QVariantList summaries() const;
    QVariantList formulas() const;
    QVariantList terms() const;
    QVariantList questions() const;

    // The file the picker gave (name, path).
    Q_INVOKABLE void filePicked(const QString& name, const QString& path);
    // The file dialog's URL, named by the platform's own path rules ("C:/…"
    // from "file:///C:/…" on Windows, with "/" or "\" before the name).
    Q_INVOKABLE void fileUrlPicked(const QUrl& file);
    QCoro::Task<void> pickFile(QString name, QString path);
    // An empty code: "Derse kaydetme".
    Q_INVOKABLE void selectCourse(const QString& code);
    void selectCourseEntry(const CourseEntry& entry);
    Q_INVOKABLE void analyze(bool onlyFailed = false);
    QCoro::Task<void> analyzeTask(bool onlyFailed = false);
    Q_INVOKABLE void stop();
    QCoro::Task<void> saveToCourse(QString runUser);

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void changed();
    void selectionChanged();
    void coursesChanged();

private:
    QString currentUser() const;
    void startOverForAccount();
    void makeController();
    // The page's course parameter, while it is a course of the signed-in account.
    bool courseParamFits() const;
    std::optional<CourseEntry> targetCourse() const;
    std::optional<CourseEntry> validSelection() const;

    Services m_services;
    std::unique_ptr<AnalysisSaveTarget> m_ownTarget;
    std::unique_ptr<PdfAnalysisController> m_controller;
    QPointer<SessionController> m_session;
    AccountGuard m_account;
    AccountGuard::Ticket m_openedFor; // the account the page was opened for
    bool m_initialized = false;
    bool m_openOnQuestions = false;
    QString m_initialName;
    QString m_initialPath;
    QString m_courseCode;
    QString m_courseParamName;
    QString m_courseText;
    CourseKind m_kind = CourseKind::karma;
    std::optional<QPair<QString, QString>> m_picked; // name, path
    std::optional<CourseEntry> m_selected;
    QString m_selectedUser; // the account the selection was made for
    QVariantList m_lastOptions;
    std::optional<QString> m_savedAnalysisId;
    bool m_pdfUploaded = false;
};

} // namespace zv
