/*
 * Puts the application's QML screens into a real window for a test, over a fake backend and, when
 * asked for, a fake portal. Construction starts the application's services first, so a test can
 * then sign in, load a screen and drive it with mouse, wheel and key events. Input and loading
 * steps end by running the event loop, so bindings and queued signals catch up before the next
 * check. Lookups walk the item tree, and the accessibility checks compare that tree with the one a
 * screen reader gets. One engine and one window serve each kit, and loading a screen replaces the
 * one before it.
 */
#include "support/screen/screen_kit.h"

#include "account/session_controller.h"
#include "core/settings/settings_controller.h"
#include "core/theme/motion.h"
#include "core/theme/theme.h"
#include "support/portal/test_tls.h"
#include "support/qml_warnings.h"
#include "support/run_task.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QInputDevice>
#include <QJsonArray>
#include <QQmlComponent>
#include <QQmlContext>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace zv::test {

const QString ScreenKit::lightTheme = QStringLiteral("indigo");
const QString ScreenKit::darkTheme = QStringLiteral("indigo_dark");

namespace {

// Gives the portal client the test CA as its trust anchor. It is passed as a function pointer in
// start(), so it can capture nothing and takes the certificate from testTls().
QCoro::Task<OisTrustContext> kitPortalTrust() {
    co_return OisTrustContext{{testTls().ca}};
}

// Turns the raw pointer into the owning one. Call it once per store: a second call would make a
// second owner and delete the store twice.
QCoro::Task<std::unique_ptr<PreferencesStore>> handOver(MemoryPreferencesStore* store) {
    co_return std::unique_ptr<PreferencesStore>(store);
}

} // namespace

QString ScreenKit::picturesDir() {
    return QStringLiteral(ZV_PICTURES_DIR);
}

ScreenKit::ScreenKit() : ScreenKit(Options{}) {}

ScreenKit::ScreenKit(Options options)
    : m_ownBackend(std::make_unique<FakeBackend>()), m_backend(m_ownBackend.get()) {
    start(std::move(options));
}

// Shares the other kit's backend and profile rows, so two kits act like two devices on one server.
// m_ownBackend stays empty here, which tells start() to leave the routes alone. The kit that owns
// the backend must outlive this one.
ScreenKit::ScreenKit(ScreenKit& other, Options options)
    : m_backend(other.m_backend), m_profiles(other.m_profiles) {
    start(std::move(options));
}

// The order matters: the screen goes before the theme root it sits in, and both go before the
// application root is disposed and the window closes. The warning check comes last so that QML
// warnings raised by the teardown count too.
ScreenKit::~ScreenKit() {
    delete m_item.data();
    delete m_themeRoot.data();
    if (m_root)
        m_root->dispose();
    m_window.close();
    failOnQmlWarnings();
}

void ScreenKit::start(Options options) {
    // A static initialiser runs once per process, however many kits are made, and here it comes
    // before the kit loads any QML.
    static const bool styled = [] {
        Theme::useMaterialStyle();
        installTurkishLocale();
        return true;
    }();
    (void)styled;
    m_engine.addImportPath(QStringLiteral("qrc:/"));

    // Quiet defaults: nothing announced, the portal flag off, no release
    // (a backend shared with another kit has them already).
    if (m_ownBackend)
        quietDefaults();

    // Seeding comes before prepareApplication() opens the store, so startup already reads the
    // test's values. Ownership passes on through handOver(); m_preferences is a borrowed pointer
    // for looking into the store later.
    auto* prefs = new MemoryPreferencesStore;
    for (auto it = options.preferences.cbegin(); it != options.preferences.cend(); ++it)
        prefs->seed(it.key(), it.value());
    m_preferences = prefs;

    StartupPlatform platform;
    const QString assets = m_dir.path() + QStringLiteral("/assets");
    // The test CA is written under the folder that assetsDir names, and has to be there before
    // prepareApplication() runs.
    m_dir.write(QStringLiteral("assets/certs/cacert.pem"), readFixture(QStringLiteral("support/tls/ca.pem")));
    platform.assetsDir = assets;
    platform.openPreferences = [prefs] { return handOver(prefs); };
    m_secureStore.values.insert(options.secureStore);
    platform.secureStore = &m_secureStore;
    platform.core = &m_core;
    // With noBackend the application gets an empty configuration, though the fake backend still
    // exists. A requestTimeout from the options is applied in either case.
    platform.backend = options.noBackend ? BackendConfig{} : m_backend->config();
    if (options.requestTimeout)
        platform.backend.requestTimeout = *options.requestTimeout;
    platform.loginEmailDomain = QStringLiteral("zelvora.app");
    if (options.portal) {
        m_portal = std::make_unique<FakePortal>();
        platform.portal = OisClientConfig{m_portal->base(), &kitPortalTrust, {}, {}};
        // A login refreshes the exam timetable too: never the build's address.
        m_examService = std::make_unique<FakeExamService>();
        ExamPlanClientConfig examPlan;
        examPlan.baseUrl = m_examService->api();
        examPlan.caCertificates = QList<QSslCertificate>{testTls().ca};
        platform.examPlan = examPlan;
    }
    // Blocks, with the event loop running, until startup ends, so a finished constructor means the
    // services exist. An exception from startup, or TaskTimeout, leaves the constructor.
    m_objects = runTask(prepareApplication(platform));
    m_root = std::make_unique<AppRoot>(m_objects->services(), &m_appearance);
    m_root->build(&m_engine);

    m_window.resize(options.size);
    // Needs both the settings from m_objects and the engine that build() has set up, so it cannot
    // move above them. It runs before show(), so the first frame already has the chosen theme.
    setTheme(options.theme);
    m_window.show();
    settle();
}

void ScreenKit::quietDefaults() {
    m_backend->route(QStringLiteral("GET"), QStringLiteral("/rest/v1/announcements"),
                     [](const RecordedRequest&) { return FakeReply::json(QJsonArray()); });
    m_backend->route(QStringLiteral("GET"), QStringLiteral("/rest/v1/app_flags"),
                     [](const RecordedRequest&) { return FakeReply::json(QJsonArray()); });
    m_backend->route(QStringLiteral("POST"), QStringLiteral("/rest/v1/rpc/latest_release_for"),
                     [](const RecordedRequest&) { return FakeReply::json(QJsonValue()); });
    // The handler keeps its own copy of the handle and looks the row up when a request arrives. A
    // profile added by serveProfile() after this point is therefore served without a new route.
    auto profiles = m_profiles;
    m_backend->route(QStringLiteral("GET"), QStringLiteral("/rest/v1/profiles"),
                     [profiles](const RecordedRequest& r) {
                         // The filter value starts with the three characters "eq.", so "eq.42"
                         // becomes the id "42".
                         const QString id = r.queryValue(QStringLiteral("id")).mid(3); // eq.<id>
                         // An unknown id is answered with an empty list, as a query that matches
                         // no row, and not with an error.
                         if (!profiles->contains(id))
                             return FakeReply::json(QJsonArray());
                         return FakeReply::json(QJsonArray{profiles->value(id)});
                     });
}

MemoryPreferencesStore& ScreenKit::preferences() {
    return *m_preferences;
}

// Builds a full row from defaults and then lays the caller's fields over it, so {"is_admin": true}
// changes that one field and keeps the rest. Serving the same userId again replaces the whole row;
// nothing is merged with the earlier one.
void ScreenKit::serveProfile(const QString& userId, const QString& username, const QJsonObject& profile) {
    QJsonObject row{{QStringLiteral("id"), userId},
                    {QStringLiteral("username"), username},
                    {QStringLiteral("first_name"), QStringLiteral("Ali")},
                    {QStringLiteral("last_name"), QStringLiteral("Veli")},
                    {QStringLiteral("department"), QStringLiteral("Bilgisayar Mühendisliği")},
                    {QStringLiteral("is_admin"), false},
                    {QStringLiteral("badges"), QJsonArray()}};
    for (auto it = profile.begin(); it != profile.end(); ++it)
        row.insert(it.key(), it.value());
    m_profiles->insert(userId, row);
}

// The user and the profile row must exist before the session signs in, because the profile is
// requested as part of it. The email is built with the same domain that start() gives the
// platform, while the session gets the bare username. A profile that does not load records a
// failure, and the id is still returned.
QString ScreenKit::signIn(const QString& username, const QJsonObject& profile, const QString& password) {
    const QString email = username + QStringLiteral("@zelvora.app");
    const QString id = m_backend->addUser(email, password);
    serveProfile(id, username, profile);
    SessionController* session = m_objects->session.get();
    runTask(session->signIn(username, password));
    // The sign-in task can end before the profile has arrived, so the three conditions are waited
    // for together.
    EXPECT_TRUE(waitFor([session] {
        return session->isSignedIn() && session->profileLoaded() && !session->loading();
    })) << "the profile of "
        << username.toStdString() << " did not load";
    return id;
}

// A colon marks a complete URL, which is used as it stands. Anything else is a path in the
// resources: "pages/Home.qml" becomes "qrc:/pages/Home.qml".
static QUrl resourceUrl(const QString& pathOrUrl) {
    return pathOrUrl.contains(QLatin1Char(':')) ? QUrl(pathOrUrl) : QUrl(QStringLiteral("qrc:/") + pathOrUrl);
}

// Replaces the current screen with a new one that fills the window. The theme root is made on the
// first call and reused by later ones, until loadApplication() deletes it. A failure is recorded
// in the test and gives nullptr, with the previous screen already gone, so callers must check the
// result.
QQuickItem* ScreenKit::load(const QString& pathOrUrl, const QVariantMap& properties) {
    delete m_item.data();
    if (!m_themeRoot) {
        QQmlComponent theme(&m_engine);
        theme.setData("import Zelvora.Theme\nThemeRoot {}", QUrl());
        m_themeRoot = qobject_cast<QQuickItem*>(theme.create(m_engine.rootContext()));
        if (!m_themeRoot) {
            ADD_FAILURE() << theme.errorString().toStdString();
            return nullptr;
        }
        m_themeRoot->setParentItem(m_window.contentItem());
        m_themeRoot->setSize(m_window.size());
        // The theme root is the connection's context object, so the connection ends when
        // loadApplication() deletes it and the lambda cannot run on a deleted item.
        QObject::connect(&m_window, &QWindow::widthChanged, m_themeRoot,
                         [this] { m_themeRoot->setWidth(m_window.width()); });
        QObject::connect(&m_window, &QWindow::heightChanged, m_themeRoot,
                         [this] { m_themeRoot->setHeight(m_window.height()); });
    }
    const QUrl url = resourceUrl(pathOrUrl);
    QQmlComponent component(&m_engine, url);
    if (component.isError()) {
        ADD_FAILURE() << component.errorString().toStdString();
        return nullptr;
    }
    // Initial properties are set before creation completes, so required properties are filled and
    // Component.onCompleted sees the test's values.
    QObject* object = component.createWithInitialProperties(properties, m_engine.rootContext());
    auto* item = qobject_cast<QQuickItem*>(object);
    if (item == nullptr) {
        ADD_FAILURE() << "not an item: " << url.toString().toStdString() << " "
                      << component.errorString().toStdString();
        // The object may exist without being a visual item, and then nothing else owns it. When
        // creation failed outright the pointer is null and delete does nothing.
        delete object;
        return nullptr;
    }
    item->setParentItem(m_themeRoot);
    item->setSize(m_window.size());
    QObject::connect(&m_window, &QWindow::widthChanged, item,
                     [this, item] { item->setWidth(m_window.width()); });
    QObject::connect(&m_window, &QWindow::heightChanged, item,
                     [this, item] { item->setHeight(m_window.height()); });
    m_item = item;
    settle();
    return item;
}

// Loads the application's own root component in place of a single screen. It goes straight into
// the window's content item, so the theme root that load() uses is removed first; a later load()
// makes a new one.
QQuickItem* ScreenKit::loadApplication() {
    delete m_item.data();
    delete m_themeRoot.data();
    std::unique_ptr<QQmlComponent> component(createApplicationComponent(&m_engine));
    // Creation is split in two so that the window's size can be set in between: bindings and
    // completion handlers then start from the real size and not from zero.
    QObject* object = component->beginCreate(m_engine.rootContext());
    auto* item = qobject_cast<QQuickItem*>(object);
    if (item == nullptr) {
        ADD_FAILURE() << component->errorString().toStdString();
        delete object;
        return nullptr;
    }
    // As the application starts: complete first, then into the window.
    item->setSize(m_window.size());
    component->completeCreate();
    item->setParentItem(m_window.contentItem());
    QObject::connect(&m_window, &QWindow::widthChanged, item,
                     [this, item] { item->setWidth(m_window.width()); });
    QObject::connect(&m_window, &QWindow::heightChanged, item,
                     [this, item] { item->setHeight(m_window.height()); });
    m_item = item;
    settle();
    return item;
}

// The item is resized directly as well as through the window's signals. The result of the wait is
// dropped, so a platform that refuses the size does not fail the test here.
void ScreenKit::resize(QSize size) {
    m_window.resize(size);
    if (m_item)
        m_item->setSize(size);
    waitFor([&] { return m_window.size() == size; });
    settle();
}

// The id is also kept in m_theme, which picture() puts into the file name. finishTransition()
// comes after the settings change, so that it acts on the change to the new theme.
void ScreenKit::setTheme(const QString& themeId) {
    m_theme = themeId;
    m_objects->settings->setTheme(themeId);
    Theme::of(&m_engine)->finishTransition();
    settle();
}

// Sets both the stored setting and the engine's Motion object. pictures() reads the setting back
// to learn what to restore.
void ScreenKit::setMotion(bool on) {
    m_objects->settings->setAnimations(on);
    Motion::of(&m_engine)->setAnimationsEnabled(on);
    settle();
}

// Tries the plain lookup first and then goes through the window's item tree level by level, so the
// match nearest the root wins. Visibility is not looked at: a hidden item can be returned.
QQuickItem* ScreenKit::findAnywhere(const QString& objectName) const {
    if (QQuickItem* found = find(objectName))
        return found;
    // Repeater and Loader children are only in the item tree; popups hang
    // off the window's overlay.
    QList<QQuickItem*> queue{m_window.contentItem()};
    while (!queue.isEmpty()) {
        QQuickItem* item = queue.takeFirst();
        if (item->objectName() == objectName)
            return item;
        // Covers an item that is an object child of this one without being its visual child, which
        // childItems() would not list.
        if (auto* found = item->findChild<QQuickItem*>(objectName, Qt::FindDirectChildrenOnly))
            return found;
        queue += item->childItems();
    }
    return nullptr;
}

namespace {

// The items at or below root that match, nearest first; only the first when `first`.
QList<QQuickItem*> itemsWhere(QQuickItem* root, const std::function<bool(QQuickItem*)>& match, bool first) {
    QList<QQuickItem*> found;
    QList<QQuickItem*> queue{root};
    while (!queue.isEmpty()) {
        QQuickItem* item = queue.takeFirst();
        // The root is queued unchecked, so a null root is skipped here and the result is an empty
        // list.
        if (item == nullptr)
            continue;
        if (match(item)) {
            found << item;
            if (first)
                break;
        }
        queue += item->childItems();
    }
    return found;
}

} // namespace

// value(0) of an empty list is a null pointer, so both a missing name and a null root give
// nullptr.
QQuickItem* ScreenKit::findIn(QQuickItem* root, const QString& objectName) {
    return itemsWhere(
               root, [&](QQuickItem* item) { return item->objectName() == objectName; }, true)
        .value(0);
}

// Passes over a hidden item of the same name and keeps searching. isVisible() includes the
// ancestors' visibility but not opacity or position; onScreen() checks those.
QQuickItem* ScreenKit::findVisibleIn(QQuickItem* root, const QString& objectName) {
    return itemsWhere(
               root, [&](QQuickItem* item) { return item->objectName() == objectName && item->isVisible(); },
               true)
        .value(0);
}

QList<QQuickItem*> ScreenKit::findAllIn(QQuickItem* root, const QString& objectName) {
    return itemsWhere(
        root, [&](QQuickItem* item) { return item->objectName() == objectName; }, false);
}

// Recognises an entrance by its having both a "finished" and a "progress" property, whatever its
// type. The search starts at the item itself and goes up through its parents.
QQuickItem* ScreenKit::entranceOf(QQuickItem* item) {
    for (; item != nullptr; item = item->parentItem()) {
        if (item->metaObject()->indexOfProperty("finished") >= 0 &&
            item->metaObject()->indexOfProperty("progress") >= 0)
            return item;
    }
    return nullptr;
}

// Requires a shown item of this window with a real size that overlaps the window at least in part.
// Each ancestor's opacity is tested alone, not multiplied: 0.1 inside 0.05 still passes. Being
// covered or clipped by another item is not considered.
bool ScreenKit::onScreen(QQuickItem* item) const {
    if (item == nullptr || !item->isVisible() || item->window() != &m_window || item->width() <= 0 ||
        item->height() <= 0)
        return false;
    for (QQuickItem* p = item; p != nullptr; p = p->parentItem())
        if (p->opacity() <= 0.01)
            return false;
    const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    return box.intersects(QRectF(0, 0, m_window.width(), m_window.height()));
}

// Scrolls the nearest Flickable ancestor so that the item lies `above` pixels below its top edge,
// as far as the content allows. Further Flickables outside that one are not moved, and with none
// found nothing happens.
void ScreenKit::reveal(QQuickItem* item, double above) {
    for (QQuickItem* p = item ? item->parentItem() : nullptr; p; p = p->parentItem()) {
        if (QString(p->metaObject()->className()).contains("Flickable")) {
            QQuickItem* content = p->property("contentItem").value<QQuickItem*>();
            const QPointF at = item->mapToItem(content, QPointF(0, 0));
            // Content shorter than the view would give a negative limit, and std::clamp needs its
            // upper bound not below the lower. With content 1000 high in a view of 600 the limit
            // is 400, so an item at 900 with `above` 100 asks for 800 and gets 400.
            const double maxY = std::max(0.0, p->property("contentHeight").toDouble() - p->height());
            p->setProperty("contentY", std::clamp(at.y() - above, 0.0, maxY));
            settle();
            return;
        }
    }
}

// Presses at the centre of the item, in window coordinates, so whatever lies on top at that point
// receives the click. True means the item was not null, not that it reacted. An item outside the
// view needs reveal() first.
bool ScreenKit::click(QQuickItem* item) {
    if (item == nullptr)
        return false;
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(&m_window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    settle(20);
    return true;
}

// A missing item is recorded as a failure, and the null pointer then makes the other overload
// return false.
bool ScreenKit::click(const QString& objectName) {
    QQuickItem* item = findAnywhere(objectName);
    EXPECT_NE(item, nullptr) << "no item named " << objectName.toStdString();
    return click(item);
}

void ScreenKit::hover(QQuickItem* item) {
    if (item == nullptr)
        return;
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseMove(&m_window, centre.toPoint());
    settle(20);
}

void ScreenKit::wheel(QQuickItem* item, int notches) {
    if (item == nullptr)
        return;
    const QPointF at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    // A view works out the wheel's speed from the time since the pointer's
    // last event, and ignores a wheel that does not come later. QTest's mouse
    // events run on a clock of their own (ahead of the wall clock by a
    // double-click interval per click): the wheel comes 50 ms after the move
    // that brings the pointer over the item.
    struct LastTime : QObject {
        ulong time = 0;
        // Returning false lets the move go on to the window; the filter just notes its time.
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::MouseMove)
                time = static_cast<QInputEvent*>(e)->timestamp();
            return false;
        }
    } last;
    m_window.installEventFilter(&last);
    QTest::mouseMove(&m_window, at.toPoint());
    // The filter is a local object, so it must not stay installed beyond this function.
    m_window.removeEventFilter(&last);
    static ulong previous = 0;
    // Being static, the clock is shared by every kit in the process and moves forward by at least
    // 50 on each call. After a wheel at 1050, a move stamped 980 gives 1100; from the move alone
    // it would be 1030, earlier than the last wheel. If no move is seen, time stays 0 and the old
    // value carries on.
    previous = std::max(previous, last.time) + 50;
    // One notch is an angle delta of 120, and a negative delta scrolls down. So notches = 3 gives
    // -360 and moves towards the end of the content, and a negative count moves back up.
    QWheelEvent event(at, m_window.mapToGlobal(at), QPoint(), QPoint(0, -120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    event.setTimestamp(previous);
    QCoreApplication::sendEvent(&m_window, &event);
    settle(20);
}

void ScreenKit::type(const QString& text) {
    // Each character as a key event carrying its text, so Turkish letters type too.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, &m_window, Qt::Key_unknown, QString(c), Qt::NoModifier);
    settle(10);
}

void ScreenKit::key(int key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(&m_window, Qt::Key(key), modifiers);
    settle(10);
}

bool ScreenKit::waitFor(const std::function<bool()>& condition, int ms) {
    return waitUntil(condition, std::chrono::milliseconds(ms));
}

void ScreenKit::settle(int ms) {
    QTest::qWait(ms);
}

// Activation is a request that the window system may ignore. The wait's result is dropped, so a
// test that depends on focus has to check it itself.
void ScreenKit::activate() {
    m_window.raise();
    m_window.requestActivate();
    waitFor([this] { return m_window.isActive(); });
    settle();
}

// Opens a page through the Navigator singleton, as opposed to load(), which replaces the screen.
// True means that the component loaded and the Navigator was found; whether the page is shown has
// to be seen from topPage().
bool ScreenKit::push(const QString& pathOrUrl, const QVariantMap& properties) {
    // The engine keeps the component for the pages made from it.
    auto* component = new QQmlComponent(&m_engine, resourceUrl(pathOrUrl), &m_engine);
    if (component->isError()) {
        ADD_FAILURE() << component->errorString().toStdString();
        return false;
    }
    QObject* nav = singleton(QStringLiteral("Zelvora.Ui"), QStringLiteral("Navigator"));
    if (nav == nullptr)
        return false;
    // Functions written in QML take their parameters as QVariant, so both arguments are wrapped to
    // match the signature.
    QMetaObject::invokeMethod(nav, "push", Q_ARG(QVariant, QVariant::fromValue<QObject*>(component)),
                              Q_ARG(QVariant, properties));
    settle();
    return true;
}

// Gives nullptr when no screen is loaded, when it has no "pageStack", or when the stack is empty.
QQuickItem* ScreenKit::topPage() const {
    auto* stack = m_item ? m_item->findChild<QQuickItem*>(QStringLiteral("pageStack")) : nullptr;
    return stack ? stack->property("currentItem").value<QQuickItem*>() : nullptr;
}

namespace {

// The QML type of an item as its file names it ("HoverCard_QMLTYPE_12" → "HoverCard").
QString typeName(const QObject* object) {
    static const QRegularExpression suffix(QStringLiteral("_QML(TYPE)?_\\d+$"));
    QString name = QString::fromLatin1(object->metaObject()->className());
    // The suffix goes first and the C++ prefix after it, so "QQuickRectangle_QML_7" ends up as
    // "Rectangle".
    name.remove(suffix);
    if (name.startsWith(QLatin1String("QQuick")))
        name = name.mid(6);
    return name;
}

// The item's objectName, else its type and the nearest named ancestor, so a
// finding can be traced to its file.
QString whereIs(const QQuickItem* item) {
    if (!item->objectName().isEmpty())
        return item->objectName();
    for (const QQuickItem* p = item->parentItem(); p; p = p->parentItem())
        if (!p->objectName().isEmpty())
            return typeName(item) + QStringLiteral(" in ") + p->objectName();
    return typeName(item);
}

QString roleName(QAccessible::Role role) {
    switch (role) {
    case QAccessible::Button:
        return QStringLiteral("Button");
    case QAccessible::CheckBox:
        return QStringLiteral("CheckBox");
    case QAccessible::RadioButton:
        return QStringLiteral("RadioButton");
    case QAccessible::ComboBox:
        return QStringLiteral("ComboBox");
    case QAccessible::MenuItem:
        return QStringLiteral("MenuItem");
    case QAccessible::PageTab:
        return QStringLiteral("PageTab");
    case QAccessible::Link:
        return QStringLiteral("Link");
    case QAccessible::ListItem:
        return QStringLiteral("ListItem");
    case QAccessible::EditableText:
        return QStringLiteral("EditableText");
    case QAccessible::ButtonMenu:
        return QStringLiteral("ButtonMenu");
    case QAccessible::ButtonDropDown:
        return QStringLiteral("ButtonDropDown");
    default:
        // Some pressable roles, such as ButtonDropGrid and Cell, have no case above; their number
        // in hex still identifies them in a finding.
        return QStringLiteral("0x") + QString::number(int(role), 16);
    }
}

bool pressableRole(QAccessibleInterface* iface) {
    switch (iface->role()) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::MenuItem:
    case QAccessible::Link:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::ButtonDropGrid:
        return true;
    case QAccessible::PageTab:
        // A tab button; a Page reports this role too but is no control.
        return iface->object() && iface->object()->inherits("QQuickAbstractButton");
    case QAccessible::ListItem:
    case QAccessible::TreeItem:
    case QAccessible::Cell: {
        // A list row that reacts to a press: a delegate button, or one that
        // offers the press action.
        if (iface->object() && iface->object()->inherits("QQuickAbstractButton"))
            return true;
        QAccessibleActionInterface* actions = iface->actionInterface();
        return actions && actions->actionNames().contains(QAccessibleActionInterface::pressAction());
    }
    default:
        return false;
    }
}

// Whether the item takes a left click or tap from a mouse by itself (a
// MouseArea or a TapHandler), not through a control.
bool takesClicks(const QQuickItem* item) {
    const auto leftMouse = [](const QObject* o) {
        // A disabled area does not count, nor does one for other buttons: accepting just the right
        // button gives 2 & 1 = 0.
        return o->property("enabled").toBool() &&
               (o->property("acceptedButtons").toInt() & Qt::LeftButton) != 0;
    };
    if (item->inherits("QQuickMouseArea"))
        return leftMouse(item);
    // Pointer handlers are plain objects and not items, so they are found among children() and not
    // childItems().
    for (const QObject* child : item->children())
        if (child->inherits("QQuickTapHandler") && leftMouse(child) &&
            (child->property("acceptedDevices").toInt() & int(QInputDevice::DeviceType::Mouse)) != 0)
            return true;
    return false;
}

bool insidePdfPageView(const QQuickItem* item) {
    for (const QQuickItem* p = item; p; p = p->parentItem())
        if (typeName(p).startsWith(QLatin1String("PdfMultiPageView")))
            return true;
    return false;
}

} // namespace

QList<AccessibleControl> ScreenKit::accessibleControls() {
    // With a platform bridge on (a screen reader, or the test's accessibility
    // bus) the tree is complete. Without one, the controls' part of it (roles,
    // states) is made here, and a stock control's text stands in for the name
    // Qt gives it from that text once a bridge is on.
    const bool bridge = QAccessible::isActive();
    if (!bridge)
        QAccessible::setActive(true);
    QList<AccessibleControl> out;
    const std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* iface) {
        if (iface == nullptr || !iface->isValid())
            return;
        auto* item = qobject_cast<QQuickItem*>(iface->object());
        // An item that fails this test is left out, but its children are still walked below, since
        // a child may lie on screen when its parent has no size of its own.
        if (item && !iface->state().invisible && onScreen(item)) {
            AccessibleControl c;
            c.item = item;
            c.role = iface->role();
            c.name = iface->text(QAccessible::Name);
            if (!bridge && c.name.isEmpty() && item->inherits("QQuickAbstractButton"))
                c.name = item->property("text").toString();
            c.description = iface->text(QAccessible::Description);
            c.state = iface->state();
            c.where = whereIs(item);
            c.pressable = pressableRole(iface);
            // Read-only text is not a field to fill in, so it needs no label. The type check keeps
            // out other items that merely report the same role.
            c.field = c.role == QAccessible::EditableText && !c.state.readOnly &&
                      (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"));
            if (c.pressable || c.field)
                out.append(c);
        }
        for (int i = 0; i < iface->childCount(); ++i)
            walk(iface->child(i));
    };
    walk(QAccessible::queryAccessibleInterface(&m_window));
    return out;
}

// Makes two passes over the window. The first looks for controls in the accessibility tree without
// a name; the second goes through the item tree for things that take clicks but are missing from
// the first tree as controls. The screen name just prefixes each finding.
QStringList ScreenKit::accessibilityFindings(const QString& screen) {
    QStringList findings;
    for (const AccessibleControl& c : accessibleControls()) {
        // A name made of spaces counts as no name.
        if (!c.name.trimmed().isEmpty())
            continue;
        findings << QStringLiteral("%1: %2 %3 %4")
                        .arg(screen,
                             c.field ? QStringLiteral("field without a label:")
                                     : QStringLiteral("pressable without a name:"),
                             roleName(c.role), c.where);
    }
    // What takes clicks must be reachable in the tree: itself or an ancestor
    // a screen reader can press.
    QList<QQuickItem*> queue{m_window.contentItem()};
    while (!queue.isEmpty()) {
        QQuickItem* item = queue.takeFirst();
        // Children of a hidden item are hidden as well, so the whole branch can be dropped.
        if (!item->isVisible())
            continue;
        // Children are queued before the checks below, so an item that takes no clicks or lies off
        // screen does not hide its descendants from the search.
        queue += item->childItems();
        if (!takesClicks(item) || !onScreen(item))
            continue;
        // Qt's PDF page view selects text and follows in-page links by
        // pointer; the viewer's own buttons page and zoom.
        if (insidePdfPageView(item))
            continue;
        bool reachable = false;
        // A MouseArea inside a Button is fine, because the climb reaches the Button's pressable
        // role. It stops at the first such ancestor.
        for (QQuickItem* p = item; p && !reachable; p = p->parentItem()) {
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(p);
            reachable = iface && pressableRole(iface);
        }
        if (!reachable)
            findings << QStringLiteral("%1: takes clicks but no screen reader can press it: %2")
                            .arg(screen, whereIs(item));
    }
    return findings;
}

bool ScreenKit::expectAccessible(const QString& screen) {
    const QStringList findings = accessibilityFindings(screen);
    for (const QString& finding : findings)
        ADD_FAILURE() << finding.toStdString();
    return findings.isEmpty();
}

namespace {

// Words as a reader says them: runs of letters and digits, case folded.
QStringList wordsOf(const QString& text) {
    static const QRegularExpression word(QStringLiteral("[\\p{L}\\p{N}]+"),
                                         QRegularExpression::UseUnicodePropertiesOption);
    QStringList out;
    // Punctuation splits words: "Not: 85,5" gives "not", "85" and "5". Both sides of the
    // comparison in readability() go through here, so they split alike.
    for (auto it = word.globalMatch(text); it.hasNext();)
        out << it.next().captured().toLower();
    return out;
}

// What a text item shows: a field its displayed (masked) text.
QString shownText(const QQuickItem* item) {
    if (item->inherits("QQuickTextInput"))
        return item->property("displayText").toString();
    if (item->inherits("QQuickText") || item->inherits("QQuickTextEdit"))
        return item->property("text").toString();
    return {};
}

} // namespace

// Measures how much of the visible text a screen reader can reach. It first gathers the words of
// the accessibility tree into a set, then counts each word shown on screen as read or unread.
// Matching is by word and not by item, so a word that appears twice on screen and once in the tree
// counts as read both times.
ScreenKit::Readability ScreenKit::readability() {
    if (!QAccessible::isActive())
        QAccessible::setActive(true);
    QSet<QString> inTree;
    const std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* iface) {
        // An invisible node ends its whole branch here, unlike in accessibleControls(), where the
        // children are still walked.
        if (iface == nullptr || !iface->isValid() || iface->state().invisible)
            return;
        for (const QAccessible::Text t : {QAccessible::Name, QAccessible::Description, QAccessible::Value})
            for (const QString& w : wordsOf(iface->text(t)))
                inTree.insert(w);
        if (QAccessibleTextInterface* text = iface->textInterface())
            for (const QString& w : wordsOf(text->text(0, text->characterCount())))
                inTree.insert(w);
        for (int i = 0; i < iface->childCount(); ++i)
            walk(iface->child(i));
    };
    walk(QAccessible::queryAccessibleInterface(&m_window));

    Readability r;
    const QRectF windowBox(0, 0, m_window.width(), m_window.height());
    // Depth first, in the screen's order; `clip` is the part of the window
    // the item's clipping ancestors leave.
    const std::function<void(QQuickItem*, QRectF, double)> look = [&](QQuickItem* item, QRectF clip,
                                                                      double opacity) {
        if (!item->isVisible())
            return;
        // Opacity is multiplied down the tree, as it is when drawn: 0.1 inside 0.05 makes 0.005,
        // and the branch is skipped.
        opacity *= item->opacity();
        if (opacity <= 0.01)
            return;
        const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        // Each clipping item narrows what its descendants may show. In a window 800 high, a
        // clipping list from 100 to 400 hides a text at 450, which is then not counted although it
        // lies inside the window.
        if (item->clip())
            clip = clip.intersected(box);
        if (clip.isEmpty())
            return;
        const QString text = shownText(item);
        if (!text.isEmpty() && box.intersects(clip)) {
            for (const QString& w : wordsOf(text)) {
                ++r.seen;
                if (inTree.contains(w))
                    ++r.read;
                else
                    r.unread << QStringLiteral("%1 (%2)").arg(w, whereIs(item));
            }
        }
        // Children are visited even when this item's own box is outside the clip, because an item
        // that does not clip can have children drawn beyond its edges.
        const QList<QQuickItem*> children = item->childItems();
        for (QQuickItem* child : children)
            look(child, clip, opacity);
    };
    look(m_window.contentItem(), windowBox, 1.0);
    return r;
}

// Passes when the share read is at least the one asked for. Otherwise the failure lists the unread
// words with their places.
bool ScreenKit::expectReadable(const QString& screen, double share) {
    const Readability r = readability();
    if (r.share() >= share)
        return true;
    ADD_FAILURE() << screen.toStdString() << ": a screen reader reaches " << r.read << " of the " << r.seen
                  << " words on screen; missing: " << r.unread.join(QStringLiteral(", ")).toStdString();
    return false;
}

QQuickItem* ScreenKit::focusedItem() const {
    return m_window.activeFocusItem();
}

// Reaches a QML singleton from C++ by creating a small object whose property is bound to it:
// "Zelvora.Ui" and "Navigator" become "import Zelvora.Ui" and "target: Navigator". The holder is
// deleted on return, while the singleton belongs to the engine and lives on.
QObject* ScreenKit::singleton(const QString& module, const QString& name) {
    QQmlComponent component(&m_engine);
    component.setData(QStringLiteral("import QtQml\nimport %1\nQtObject { property QtObject target: %2 }")
                          .arg(module, name)
                          .toUtf8(),
                      QUrl());
    std::unique_ptr<QObject> holder(component.create(m_engine.rootContext()));
    if (!holder) {
        ADD_FAILURE() << component.errorString().toStdString();
        return nullptr;
    }
    // A name that the module does not have leaves the property null without a recorded failure, so
    // callers must handle nullptr.
    return holder->property("target").value<QObject*>();
}

// Saves the window under a name made of screen, size and theme, such as home-1280x720-indigo.png.
// A later picture with the same three overwrites it.
QString ScreenKit::picture(const QString& screen) {
    QDir().mkpath(picturesDir());
    settle(100);
    const QImage image = m_window.grabWindow();
    EXPECT_FALSE(image.isNull());
    const QString path = QStringLiteral("%1/%2-%3x%4-%5.png")
                             .arg(picturesDir(), screen)
                             .arg(m_window.width())
                             .arg(m_window.height())
                             .arg(m_theme);
    EXPECT_TRUE(image.save(path)) << path.toStdString();
    return path;
}

// Takes four pictures, two sizes by two themes, with motion off so that each shows a settled
// screen. The previous motion setting comes back at the end, but the window stays at 600 by 800 in
// the dark theme.
void ScreenKit::pictures(const QString& screen, const std::function<void()>& prepare) {
    const bool motion = m_objects->settings->animations();
    setMotion(false);
    // Entrances that started before motion went off run to their end.
    if (motion)
        settle(900);
    for (const QSize size : {QSize(1280, 720), QSize(600, 800)}) {
        for (const QString& theme : {lightTheme, darkTheme}) {
            resize(size);
            setTheme(theme);
            // Runs after the size and theme are set, so that those changes cannot undo its work.
            // It is called once per picture, so it must stand being repeated on the same screen.
            if (prepare)
                prepare();
            picture(screen);
        }
    }
    setMotion(motion);
}

} // namespace zv::test
