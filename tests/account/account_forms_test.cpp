// The account forms' rules and what they send, over the real session
// controller and the loopback backend.
#include "support/screen/screen_kit.h"

#include "account/session_controller.h"
#include "account/ui/faculty_departments.h"
#include "account/ui/legal_documents.h"
#include "account/ui/password_forms.h"
#include "account/ui/sign_in_form.h"
#include "core/settings/settings_controller.h"
#include "support/run_task.h"
#include "zelvora/build_config.h"

#include <QJsonObject>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace zv {
namespace {

using test::ScreenKit;

// A set of values that passes every sign-up rule, so a test can spoil one field and know where the
// error comes from. The department is taken from the chosen faculty's own list, and departmentText
// can stay empty because that department is a listed one.
SignInForm::Values signUpValues() {
    SignInForm::Values v;
    v.username = QStringLiteral("ali.veli");
    v.password = QStringLiteral("gizli123");
    v.passwordRepeat = v.password;
    v.firstName = QStringLiteral("Ali");
    v.lastName = QStringLiteral("Veli");
    v.faculty = facultyDepartments().at(4).faculty;
    v.department = facultyDepartments().at(4).departments.at(2);
    v.noticeRead = true;
    v.transferConsent = true;
    return v;
}

// A field without an error is absent from the map and reads as an empty string, so {} in a table
// of cases means that the field is accepted.
QString errorOf(const QVariantMap& errors, const char* field) {
    return errors.value(QLatin1String(field)).toString();
}

TEST(SignInValidation, UsernameRulesAtSignUp) {
    // Blanks around the name are dropped before it is judged, and capitals are accepted. The
    // length may run from 3 to 24. A blank inside or a letter such as ğ breaks the pattern, while
    // a name of blanks alone counts as missing and gets the other message.
    const struct {
        const char* name;
        QString expected;
    } cases[] = {
        {"Ali.Veli", {}},
        {"  ali_veli-2  ", {}},
        {"abc", {}},
        {"ali veli", sign_in_text::usernamePattern},
        {"doğan", sign_in_text::usernamePattern},
        {"ab", sign_in_text::usernamePattern},
        {"abcdefghijklmnopqrstuvwxy", sign_in_text::usernamePattern}, // 25
        {"abcdefghijklmnopqrstuvwx", {}},                             // 24
        {"   ", sign_in_text::usernameRequired},
        {"", sign_in_text::usernameRequired},
    };
    for (const auto& c : cases) {
        // Starts from valid values in each round, so only the name differs between the cases.
        SignInForm::Values v = signUpValues();
        v.username = QString::fromUtf8(c.name);
        EXPECT_EQ(errorOf(SignInForm::validate(v, true), "username"), c.expected) << c.name;
    }
    // Sign-in takes any non-blank name.
    SignInForm::Values v;
    v.password = QStringLiteral("x");
    v.username = QStringLiteral("doğan veli");
    EXPECT_TRUE(SignInForm::validate(v, false).isEmpty());
    // A blank name at sign-in gives the general message, not the one used at sign-up.
    v.username = QStringLiteral("  ");
    EXPECT_EQ(errorOf(SignInForm::validate(v, false), "username"), sign_in_text::required);
}

TEST(SignInValidation, PasswordRulesDependOnTheMode) {
    SignInForm::Values v = signUpValues();
    // Passwords are not trimmed, so blanks count towards the minimum of six.
    v.password = v.passwordRepeat = QStringLiteral("      ");
    EXPECT_TRUE(SignInForm::validate(v, true).isEmpty()) << "six blanks are six characters";
    v.password = v.passwordRepeat = QStringLiteral("12345");
    EXPECT_EQ(errorOf(SignInForm::validate(v, true), "password"), sign_in_text::passwordShort);
    // The same five characters pass at sign-in, where the length rule does not apply. An empty
    // password is refused in both modes and is reported as missing, not as short.
    EXPECT_TRUE(SignInForm::validate(v, false).isEmpty());
    v.password = v.passwordRepeat = QString();
    EXPECT_EQ(errorOf(SignInForm::validate(v, true), "password"), sign_in_text::passwordRequired);
    EXPECT_EQ(errorOf(SignInForm::validate(v, false), "password"), sign_in_text::passwordRequired);
    // The values are reset because the password was emptied above. One blank at the end is enough
    // for the two entries to differ.
    v = signUpValues();
    v.passwordRepeat = v.password + QLatin1Char(' ');
    EXPECT_EQ(errorOf(SignInForm::validate(v, true), "passwordRepeat"), sign_in_text::passwordsDiffer);
}

TEST(SignInValidation, NamesFacultyDepartmentAndConsents) {
    SignInForm::Values v = signUpValues();
    // Several fields are spoiled at once to show that validate() collects an error for each
    // instead of stopping at the first. The last name is still filled and so has no entry.
    v.firstName = QStringLiteral("  ");
    v.faculty.clear();
    v.department.clear();
    v.noticeRead = false;
    v.transferConsent = false;
    const QVariantMap errors = SignInForm::validate(v, true);
    EXPECT_EQ(errorOf(errors, "firstName"), sign_in_text::required);
    EXPECT_FALSE(errors.contains(QStringLiteral("lastName")));
    EXPECT_EQ(errorOf(errors, "faculty"), sign_in_text::chooseFaculty);
    EXPECT_EQ(errorOf(errors, "department"), sign_in_text::chooseDepartment);
    EXPECT_EQ(errorOf(errors, "notice"), sign_in_text::consentRequired);
    EXPECT_EQ(errorOf(errors, "transfer"), sign_in_text::consentRequired);
    // None of it is checked at sign-in.
    EXPECT_TRUE(SignInForm::validate(v, false).isEmpty());

    v = signUpValues();
    // This special choice makes departmentText required, and blanks alone do not fill it.
    // requestDepartment() then returns the typed text, trimmed, in place of the choice itself.
    v.department = kDepartmentNotListed;
    v.departmentText = QStringLiteral("   ");
    EXPECT_EQ(errorOf(SignInForm::validate(v, true), "departmentText"), sign_in_text::required);
    v.departmentText = QStringLiteral("  Felsefe ");
    EXPECT_TRUE(SignInForm::validate(v, true).isEmpty());
    EXPECT_EQ(SignInForm::requestDepartment(v), QStringLiteral("Felsefe"));
}

TEST(SignInValidation, FacultyTableAndChoosingAFacultyEmptiesTheDepartment) {
    // These totals pin the table, so adding or removing a faculty or department means changing
    // them too.
    EXPECT_EQ(facultyDepartments().size(), 8);
    int departments = 0;
    for (const auto& f : facultyDepartments())
        departments += f.departments.size();
    EXPECT_EQ(departments, 46);

    // Null controllers are enough here, because the form is never submitted.
    SignInForm form(nullptr, nullptr);
    EXPECT_TRUE(form.departments().isEmpty());
    const QString faculty = facultyDepartments().at(2).faculty;
    form.chooseFaculty(faculty);
    // The list offered is the faculty's own departments with the "not listed" choice at the end.
    EXPECT_EQ(form.departments(), departmentsOf(faculty) << kDepartmentNotListed);
    form.setProperty("department", form.departments().first());
    // Choosing the same faculty again also empties the department, so the reset does not depend on
    // the value changing.
    form.chooseFaculty(faculty);
    EXPECT_TRUE(form.property("department").toString().isEmpty());
}

// The faculty must be chosen before the department is set, because chooseFaculty() empties the
// department. The properties are set by name: Qt gives no compile error for a wrong name, it only
// adds a dynamic property, and the form's field would stay unset.
void fillSignUp(SignInForm& form, const SignInForm::Values& v, bool aiConsent) {
    form.setSignUpMode(true);
    form.setProperty("username", v.username);
    form.setProperty("password", v.password);
    form.setProperty("passwordRepeat", v.passwordRepeat);
    form.setProperty("firstName", v.firstName);
    form.setProperty("lastName", v.lastName);
    form.chooseFaculty(v.faculty);
    form.setProperty("department", v.department);
    form.setProperty("departmentText", v.departmentText);
    form.setProperty("noticeRead", v.noticeRead);
    form.setProperty("transferConsent", v.transferConsent);
    form.setProperty("aiConsent", aiConsent);
}

TEST(SignInSubmit, SignUpSendsTheTypedDepartmentAndTheConsents) {
    ScreenKit kit;
    SignInForm form(kit.objects().session.get(), kit.objects().settings.get());
    QSignalSpy closed(&form, &SignInForm::closeRequested);
    SignInForm::Values v = signUpValues();
    // Typed with blanks and capitals to show that the name is sent trimmed and in lower case, both
    // as the username and inside the address built from it.
    v.username = QStringLiteral(" Ali.Veli ");
    v.department = kDepartmentNotListed;
    v.departmentText = QStringLiteral("  Felsefe  ");
    fillSignUp(form, v, false);
    // Runs the submission to its end, so the request is already recorded when it is read below.
    test::runTask(form.submitTask());

    const QJsonObject body = kit.backend()
                                 .lastRequestTo(QStringLiteral("POST"), QStringLiteral("/auth/v1/signup"))
                                 .json()
                                 .toObject();
    const QJsonObject data = body.value(QStringLiteral("data")).toObject();
    EXPECT_EQ(body.value(QStringLiteral("email")).toString(), QStringLiteral("ali.veli@zelvora.app"));
    EXPECT_EQ(data.value(QStringLiteral("username")).toString(), QStringLiteral("ali.veli"));
    EXPECT_EQ(data.value(QStringLiteral("department")).toString(), QStringLiteral("Felsefe"));
    EXPECT_EQ(data.value(QStringLiteral("faculty")).toString(), v.faculty);
    // The fallback of toBool() is the opposite of what is expected in both consent checks. A
    // consent missing from the request therefore fails the test instead of passing as the expected
    // value.
    EXPECT_EQ(data.value(QStringLiteral("consent_transfer")).toBool(), true);
    EXPECT_EQ(data.value(QStringLiteral("consent_ai")).toBool(true), false);
    EXPECT_EQ(closed.size(), 1) << "the backend opened a session";
    EXPECT_TRUE(kit.objects().session->isSignedIn());
}

TEST(SignInSubmit, MissingRequiredConsentSendsNothing) {
    ScreenKit kit;
    SignInForm form(kit.objects().session.get(), kit.objects().settings.get());
    SignInForm::Values v = signUpValues();
    v.transferConsent = false;
    fillSignUp(form, v, true);
    // Validation fails first, so the submission ends with messages on the form and the backend
    // sees no sign-up request.
    test::runTask(form.submitTask());
    EXPECT_EQ(form.errors().value(QStringLiteral("transfer")).toString(), sign_in_text::consentRequired);
    EXPECT_FALSE(form.errors().contains(QStringLiteral("notice")));
    EXPECT_TRUE(
        kit.backend().requestsTo(QStringLiteral("POST"), QStringLiteral("/auth/v1/signup")).isEmpty());
    // Ticking does not clear the message before the next submission.
    form.setProperty("transferConsent", true);
    EXPECT_TRUE(form.errors().contains(QStringLiteral("transfer")));
}

TEST(SignInSubmit, SignUpWithoutASessionReturnsToSignInWithTheFieldsKept) {
    ScreenKit kit;
    // Sign-up now creates the account without signing the user in. This must be set before the
    // form is submitted.
    kit.backend().setSignUpOpensSession(false);
    SignInForm form(kit.objects().session.get(), kit.objects().settings.get());
    QSignalSpy closed(&form, &SignInForm::closeRequested);
    fillSignUp(form, signUpValues(), true);
    test::runTask(form.submitTask());
    // The form has switched itself to sign-in mode and kept the name and password. The next
    // submitTask() therefore takes the sign-in path with no further typing.
    EXPECT_FALSE(form.signUpMode());
    EXPECT_EQ(form.infoText(), sign_in_text::accountCreated);
    EXPECT_TRUE(form.errorText().isEmpty());
    EXPECT_EQ(form.property("username").toString(), QStringLiteral("ali.veli"));
    EXPECT_EQ(form.property("password").toString(), QStringLiteral("gizli123"));
    EXPECT_EQ(closed.size(), 0);
    EXPECT_FALSE(form.busy());

    // Signing in straight away works and closes the page.
    test::runTask(form.submitTask());
    EXPECT_EQ(closed.size(), 1);
    EXPECT_TRUE(kit.objects().session->isSignedIn());
}

TEST(SignInSubmit, FailedSignInShowsTheErrorAndStillSavesRememberMe) {
    ScreenKit kit;
    // The account is stored under a full address, while the form is given just the name in front
    // of it, from which the address is built.
    kit.backend().addUser(QStringLiteral("ali@zelvora.app"), QStringLiteral("gizli123"));
    // The setting must start as true, or finding it false afterwards would prove nothing.
    ASSERT_TRUE(kit.objects().settings->rememberMe());
    SignInForm form(kit.objects().session.get(), kit.objects().settings.get());
    QSignalSpy closed(&form, &SignInForm::closeRequested);
    form.setProperty("username", QStringLiteral("ali"));
    form.setProperty("password", QStringLiteral("yanlis"));
    form.setProperty("rememberMe", false);
    test::runTask(form.submitTask());
    EXPECT_EQ(form.errorText(), QStringLiteral("Kullanıcı adı veya şifre hatalı."));
    // Checked in two places: the live setting and the stored preference, which is kept as text.
    // Both change although the sign-in was refused.
    EXPECT_FALSE(kit.objects().settings->rememberMe());
    EXPECT_EQ(kit.preferences().value(settings_keys::rememberMe).toString(), QStringLiteral("false"));
    EXPECT_EQ(closed.size(), 0);
    EXPECT_FALSE(form.busy());
    EXPECT_EQ(form.property("password").toString(), QStringLiteral("yanlis"));

    // A mode switch clears the message.
    form.setSignUpMode(true);
    EXPECT_TRUE(form.errorText().isEmpty());
}

TEST(PasswordChange, ChecksInOrderWithoutTrimming) {
    // The checks run in a fixed order and the first failure is reported: current password missing,
    // new one under 8 characters, repeat differs, same as the current one. In the second row the
    // new password has 7 characters and its repeat differs, and the length is named. In the fifth
    // the repeat error comes before the sameness. Blanks count: "   1234 " has 8 characters and
    // passes, "  123  " has 7 and does not.
    const struct {
        const char *current, *next, *repeat;
        QString expected;
    } cases[] = {
        {"", "", "", password_text::currentMissing},
        {"eski", "1234567", "farkli", password_text::tooShort},
        {"eski", "12345678", "1234567x", password_text::repeatDiffers},
        {"12345678", "12345678", "12345678", password_text::sameAsCurrent},
        {"12345678", "12345678", "x", password_text::repeatDiffers},
        {"eski", "   1234 ", "   1234 ", {}},
        {"eski", "  123  ", "  123  ", password_text::tooShort},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PasswordChangeForm::check(QString::fromUtf8(c.current), QString::fromUtf8(c.next),
                                            QString::fromUtf8(c.repeat)),
                  c.expected)
            << c.current << "/" << c.next << "/" << c.repeat;
}

// The repeat always equals the new password, so the form's own checks pass and the outcome depends
// on the current password.
void fillChange(PasswordChangeForm& form, ScreenKit& kit, const QString& current, const QString& next) {
    form.setSession(kit.objects().session.get());
    form.setProperty("current", current);
    form.setProperty("next", next);
    form.setProperty("repeat", next);
}

TEST(PasswordChange, WrongCurrentPasswordShowsTheServiceTextAndSuccessCloses) {
    ScreenKit kit;
    // The id is kept to read the account's password from the backend at the end.
    const QString id = kit.signIn();
    PasswordChangeForm form;
    fillChange(form, kit, QStringLiteral("yanlis12"), QStringLiteral("yenisifre1"));
    QSignalSpy finished(&form, &PasswordFormBase::finished);
    test::runTask(form.submitTask());
    EXPECT_EQ(form.errorText(), QStringLiteral("Mevcut şifre yanlış."));
    EXPECT_TRUE(finished.isEmpty());

    // Only the current password is corrected. The new one and its repeat are still there from the
    // first attempt, which shows that a refusal does not clear the form.
    form.setProperty("current", QStringLiteral("gizli123"));
    test::runTask(form.submitTask());
    ASSERT_EQ(finished.size(), 1);
    // The signal's argument is true when the password was changed and false after a cancel.
    EXPECT_TRUE(finished.first().first().toBool());
    EXPECT_EQ(kit.backend().userPassword(id), QStringLiteral("yenisifre1"));
}

TEST(PasswordChange, CancelWhileBusyDropsTheOutcome) {
    ScreenKit kit;
    kit.signIn();
    // Held after the sign-in, so that the one request counted below is the form's own check of the
    // current password.
    kit.backend().hold(QStringLiteral("POST"), QStringLiteral("/auth/v1/token"));
    PasswordChangeForm form;
    fillChange(form, kit, QStringLiteral("yanlis12"), QStringLiteral("yenisifre1"));
    QSignalSpy finished(&form, &PasswordFormBase::finished);
    // Started without waiting for the end: the answer is being held, so running the task to
    // completion here would not return.
    form.submit();
    ASSERT_TRUE(kit.waitFor([&] {
        return kit.backend().heldCount(QStringLiteral("POST"), QStringLiteral("/auth/v1/token")) == 1;
    }));
    EXPECT_TRUE(form.busy());
    // Cancelling ends the form at once, while its request is still unanswered.
    form.cancel();
    ASSERT_EQ(finished.size(), 1);
    EXPECT_FALSE(finished.first().first().toBool());
    // The answer now arrives, and it is a refusal because the current password is wrong. The pause
    // gives it time to come through; a second signal or an error text would mean that the
    // cancelled form still reacts to it.
    kit.backend().releaseHeld(QStringLiteral("POST"), QStringLiteral("/auth/v1/token"));
    kit.settle(300);
    EXPECT_EQ(finished.size(), 1);
    EXPECT_TRUE(form.errorText().isEmpty()) << "the late failure is dropped";
}

TEST(PasswordReset, CanSendNeedsANameAndFiveContactCharacters) {
    // Both fields are judged without their outer blanks: "  a  " has five characters but only one
    // that counts. Blanks inside do count, so " 05 55 " is five long and passes.
    const struct {
        const char *username, *contact;
        bool expected;
    } cases[] = {
        {"ali", "abcd", false}, {"ali", "  a  ", false},  {"ali", "abcde", true},
        {"  ", "abcde", false}, {"ali", " 05 55 ", true}, {"ali", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PasswordResetForm::canSend(QString::fromUtf8(c.username), QString::fromUtf8(c.contact)),
                  c.expected)
            << c.username << "/" << c.contact;

    PasswordResetForm form;
    // Text over the limit is cut, not refused: of 201 characters the first 200 stay.
    form.setContact(QString(201, QLatin1Char('x')));
    EXPECT_EQ(form.contact().size(), 200);
}

TEST(PasswordReset, SendsOnlyTheNameAndTheContactAsTyped) {
    ScreenKit kit;
    // The answer is set up before sending. A 204 has no body, so the form must take success from
    // the status alone.
    kit.backend().route(QStringLiteral("POST"), QStringLiteral("/rest/v1/rpc/request_password_reset"),
                        [](const test::RecordedRequest&) { return test::FakeReply::empty(204); });
    PasswordResetForm form;
    form.setSession(kit.objects().session.get());
    QSignalSpy finished(&form, &PasswordFormBase::finished);
    // The outer blanks go but the capitals stay, unlike at sign-up, where the name is put in lower
    // case.
    form.setUsername(QStringLiteral(" Ayse.K "));
    form.setContact(QStringLiteral(" ayse@okul.edu.tr "));
    test::runTask(form.sendTask());
    ASSERT_EQ(finished.size(), 1);
    const QJsonObject body =
        kit.backend()
            .lastRequestTo(QStringLiteral("POST"), QStringLiteral("/rest/v1/rpc/request_password_reset"))
            .json()
            .toObject();
    // The whole object is compared, so any extra field in the request would fail the test.
    EXPECT_EQ(body, (QJsonObject{{QStringLiteral("p_username"), QStringLiteral("Ayse.K")},
                                 {QStringLiteral("p_contact"), QStringLiteral("ayse@okul.edu.tr")}}));
}

TEST(LegalTextsTest, HeadingRuleAndTheThreeDocuments) {
    // Each line that is not blank becomes a paragraph, trimmed. A heading is a line that starts
    // with a number, a dot and a blank, judged before trimming: "12. y" is one, while " 1. x"
    // starts with a blank, "1.x" has none after the dot and the last line starts with a bullet.
    const QList<LegalParagraph> p =
        legalParagraphs(QStringLiteral("\n Giriş\n 1. x\n12. y\n1.x\n\n   \n• 3. z\n"));
    ASSERT_EQ(p.size(), 5);
    EXPECT_EQ(p[0], (LegalParagraph{QStringLiteral("Giriş"), false}));
    EXPECT_EQ(p[1], (LegalParagraph{QStringLiteral("1. x"), false})) << "a blank before the number";
    EXPECT_EQ(p[2], (LegalParagraph{QStringLiteral("12. y"), true}));
    EXPECT_EQ(p[3], (LegalParagraph{QStringLiteral("1.x"), false}));
    EXPECT_EQ(p[4], (LegalParagraph{QStringLiteral("• 3. z"), false}));

    QStringList headings;
    for (const LegalParagraph& para : legalParagraphs(kvkkNoticeDocument().body))
        if (para.heading)
            headings << para.text;
    // Stops here on a wrong count, since first() and last() need a list that is not empty.
    ASSERT_EQ(headings.size(), 7);
    EXPECT_EQ(headings.first(), QStringLiteral("1. Veri sorumlusu"));
    EXPECT_EQ(headings.last(), QStringLiteral("7. Haklarınız (KVKK md. 11)"));
    // The notice opens with plain text before its first numbered heading.
    EXPECT_FALSE(legalParagraphs(kvkkNoticeDocument().body).first().heading);
    // The two consent texts must stay free of lines that look like numbered headings, or they
    // would be shown as such.
    for (const LegalDocument& d : {transferConsentDocument(), aiConsentDocument()})
        for (const LegalParagraph& para : legalParagraphs(d.body))
            EXPECT_FALSE(para.heading) << para.text.toStdString();
    // The contact comes from the build configuration, so the notice has to follow when that value
    // changes.
    EXPECT_TRUE(kvkkNoticeDocument().body.contains(QString::fromUtf8(build::developerContact)));
}

} // namespace
} // namespace zv
