// The whole program on Windows as a person walks it: the host, the real
// engine, plug-ins and application module, with a walker in the process
// that clicks through the window the host shows. It checks what only the
// running process can see (the view embedded in the host window, the scale,
// the title bar's decision), writes pictures of the host window as the
// screen shows it, and ends by closing the window as a person would.
//
//   zelvora_walk.exe <script> <pictures folder>
//
// Scripts: "walk" (every section, every tools tile, the sign-in on the
// loopback backend, a direct message over the realtime feed, dialogs and
// menus, the PDF analysis signed in, a course PDF in the viewer, a GPA edit
// closed at once),
// "verify" (the GPA record written by "walk" is back after the restart),
// "nocore" (started without the crypto core), "dpi" (the view's scale at the
// system DPI, the theme before and after Windows switches it). The exit code
// is 0 when every check held;
// each failure is one line on standard error.
#include "backend_control.h"
#include "engine_window.h"
#include "host_main.h"
#include "screen_pixels.h"

#include "zelvora/engine_qt.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QStringList>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <windows.h>

#include <shellapi.h>

#include <atomic>
#include <cstdio>
#include <cwchar>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The title bar's attribute calls of this process land here (wine's DWM
// accepts them and does nothing), so the host's decision can be checked.
static std::vector<BOOL> g_darkTitleBar;
extern "C" HRESULT WINAPI DwmSetWindowAttribute(HWND, DWORD attribute, LPCVOID value, DWORD size) {
    if (attribute == 20 && size == sizeof(BOOL))
        g_darkTitleBar.push_back(*static_cast<const BOOL*>(value));
    return S_OK;
}

namespace {

std::vector<std::string> g_failures;
QStringList g_qmlWarnings;
QtMessageHandler g_previousHandler = nullptr;

void fail(const std::string& what) {
    std::fprintf(stderr, "walk: FAILED: %s\n", what.c_str());
    std::fflush(stderr);
    g_failures.push_back(what);
}

void note(const std::string& what) {
    std::fprintf(stderr, "walk: %s\n", what.c_str());
    std::fflush(stderr);
}

void collectWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    const bool qml = QByteArray(context.category ? context.category : "").startsWith("qml") ||
                     text.contains(QLatin1String(".qml:")) || text.contains(QLatin1String("qrc:/"));
    if (type != QtDebugMsg && type != QtInfoMsg && qml)
        g_qmlWarnings << text;
    if (g_previousHandler != nullptr)
        g_previousHandler(type, context, text);
}

class Walker {
public:
    Walker(zv::host::EngineWindow& host, QString script, QString pictures)
        : m_host(host), m_script(std::move(script)), m_pictures(std::move(pictures)) {}

    void run() {
        m_window = zv::engine::window(m_host.engine());
        if (m_window == nullptr) {
            fail("the engine has no window");
            return close();
        }
        QObject::connect(
            m_window, &QQuickWindow::frameSwapped, m_window, [this] { ++m_frames; }, Qt::DirectConnection);
        if (!waitFor([&] { return shell() != nullptr && shown(QStringLiteral("greetingCard")); }, 60000)) {
            fail("the home screen did not appear");
            return close();
        }
        checkEmbedding();
        checkTitleBar();
        if (m_script == QLatin1String("dpi")) {
            const QString dpi = QString::number(GetDpiForWindow(m_host.window())) + QStringLiteral("dpi");
            checkAppTheme(picture(QStringLiteral("home-") + dpi));
            themeSwitch(dpi);
        } else if (m_script == QLatin1String("walk")) {
            checkAppTheme(picture(QStringLiteral("home")));
            sections();
            toolTiles();
            signIn();
            directMessageOverFeed();
            dialogsAndMenus();
            pdfAnalysisSignedIn();
            coursePdfInViewer();
            gpaEditThenClose();
            return; // the edit's window close ends the walk
        } else if (m_script == QLatin1String("verify")) {
            verifyGpa();
        } else if (m_script == QLatin1String("nocore")) {
            withoutCore();
        } else {
            fail("unknown script " + m_script.toStdString());
        }
        close();
    }

private:
    // --- finding and waiting --------------------------------------------

    QQuickItem* contentRoot() const { return m_window->contentItem(); }

    static void collect(QQuickItem* item, const QString& name, QList<QQuickItem*>& out) {
        if (item == nullptr)
            return;
        if (item->objectName() == name)
            out << item;
        for (QQuickItem* child : item->childItems())
            collect(child, name, out);
    }
    QList<QQuickItem*> named(const QString& name, QQuickItem* root = nullptr) const {
        QList<QQuickItem*> out;
        collect(root ? root : contentRoot(), name, out);
        return out;
    }
    bool onScreen(QQuickItem* item) const {
        if (item == nullptr || item->width() <= 0 || item->height() <= 0)
            return false;
        for (QQuickItem* p = item; p != nullptr; p = p->parentItem())
            if (!p->isVisible() || p->opacity() <= 0.01)
                return false;
        const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        return box.intersects(QRectF(0, 0, m_window->width(), m_window->height()));
    }
    QQuickItem* shown(const QString& name, QQuickItem* root = nullptr) const {
        for (QQuickItem* item : named(name, root))
            if (onScreen(item))
                return item;
        return nullptr;
    }
    QQuickItem* shell() const {
        const auto found = named(QStringLiteral("navShell"));
        return found.isEmpty() ? nullptr : found.first();
    }
    static bool waitFor(const std::function<bool()>& condition, int ms = 10000) {
        QDeadlineTimer deadline(ms);
        while (!condition()) {
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(5);
        }
        return true;
    }
    static void settle(int ms) {
        waitFor([] { return false; }, ms);
    }
    QQuickItem* waitShown(const QString& name, QQuickItem* root = nullptr, int ms = 10000) {
        QQuickItem* found = nullptr;
        waitFor([&] { return (found = shown(name, root)) != nullptr; }, ms);
        return found;
    }
    bool click(QQuickItem* item) {
        if (item == nullptr)
            return false;
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        settle(60);
        return true;
    }
    bool press(const QString& name, QQuickItem* root = nullptr) {
        QQuickItem* item = waitShown(name, root);
        if (item == nullptr) {
            fail("nothing named " + name.toStdString() + " on screen");
            return false;
        }
        return click(item);
    }
    void type(const QString& text) {
        for (const QChar c : text)
            QTest::keyClick(m_window, c.toLatin1() ? c.toLatin1() : ' ');
        settle(60);
    }
    QQuickItem* pageStack() const {
        const auto found = named(QStringLiteral("pageStack"));
        return found.isEmpty() ? nullptr : found.first();
    }
    int depth() const {
        QQuickItem* stack = pageStack();
        return stack ? stack->property("depth").toInt() : 0;
    }
    QQuickItem* topPage() const {
        QQuickItem* stack = pageStack();
        return stack ? qvariant_cast<QQuickItem*>(stack->property("currentItem")) : nullptr;
    }
    bool stackBusy() const {
        QQuickItem* stack = pageStack();
        return stack && stack->property("busy").toBool();
    }

    // --- what the screens show ------------------------------------------

    void checkEmbedding() {
        HWND host = m_host.window();
        HWND view = reinterpret_cast<HWND>(m_window->winId());
        if (!IsWindowVisible(host))
            fail("the host window is not shown");
        if (GetParent(view) != host)
            fail("the view is not a child of the host window");
        const LONG style = GetWindowLongW(view, GWL_STYLE);
        if ((style & WS_CHILD) == 0 || (style & WS_CAPTION) == WS_CAPTION)
            fail("the view has no child window style");
        if (!IsWindowVisible(view))
            fail("the view is not visible inside the host window");
        RECT client{}, child{};
        GetClientRect(host, &client);
        GetWindowRect(view, &child);
        MapWindowPoints(nullptr, host, reinterpret_cast<POINT*>(&child), 2);
        if (child.left != client.left || child.top != client.top || child.right != client.right ||
            child.bottom != client.bottom)
            fail("the view does not cover the host's client area");
        // Scaled once: Qt's own scale is the system's, and the view's size in
        // device-independent pixels times that scale is the client area.
        const UINT dpi = GetDpiForWindow(host);
        const double scale = dpi / 96.0;
        if (qAbs(m_window->devicePixelRatio() - scale) > 0.01)
            fail("the view's scale is " + std::to_string(m_window->devicePixelRatio()) + " at " +
                 std::to_string(dpi) + " DPI");
        const int width = client.right - client.left;
        if (qAbs(m_window->width() * m_window->devicePixelRatio() - width) > 2)
            fail("the view is " + std::to_string(m_window->width()) + " wide for a client area of " +
                 std::to_string(width) + " pixels");
        // Items in place are not pixels on screen: the view must draw.
        m_window->update();
        if (!waitFor([&] { return m_frames.load() > 0; }, 10000))
            fail(std::string("the view draws no frame (") +
                 (m_window->isExposed() ? "exposed" : "never exposed") + ")");
        QQuickItem* root = shell();
        if (root != nullptr && qAbs(root->width() - m_window->width()) > 1)
            fail("the application is not as wide as the view");
        note("embedded: dpi " + std::to_string(dpi) + ", view " + std::to_string(m_window->width()) + "x" +
             std::to_string(m_window->height()) + " at scale " +
             std::to_string(m_window->devicePixelRatio()));
    }

    // AppsUseLightTheme, when the registry has it.
    static std::optional<bool> appsUseLight() {
        DWORD light = 0, size = sizeof(light);
        if (RegGetValueW(HKEY_CURRENT_USER,
                         L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                         L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &light, &size) != ERROR_SUCCESS)
            return std::nullopt;
        return light != 0;
    }

    void checkTitleBar() {
        const std::optional<bool> setting = appsUseLight();
        const bool set = setting.has_value();
        const DWORD light = setting.value_or(true) ? 1 : 0;
        if (!set) {
            if (!g_darkTitleBar.empty())
                fail("the title bar was set without a theme setting");
            return;
        }
        if (g_darkTitleBar.empty() || g_darkTitleBar.back() != (light == 0 ? TRUE : FALSE))
            fail("the title bar does not follow AppsUseLightTheme=" + std::to_string(light));
        else
            note(std::string("title bar ") + (light == 0 ? "dark" : "light"));
    }

    // Every object of the window: the items' own children and the objects
    // each holds (animations, popups, transitions), which hang in different
    // trees (the screens' root object is no QObject child of the window's).
    void eachObject(const std::function<bool(QObject*)>& visit) const {
        QSet<QObject*> seen;
        std::function<bool(QObject*)> walk = [&](QObject* object) {
            if (object == nullptr || seen.contains(object))
                return false;
            seen.insert(object);
            if (visit(object))
                return true;
            for (QObject* child : object->children())
                if (walk(child))
                    return true;
            if (auto* item = qobject_cast<QQuickItem*>(object))
                for (QQuickItem* child : item->childItems())
                    if (walk(child))
                        return true;
            return false;
        };
        walk(contentRoot());
    }

    // Whether an animation runs that ends: an entrance (also while it waits
    // its turn), a page's push, a popup's opening, a behaviour. Loops (busy
    // indicators, the backdrop) run for ever and are left out.
    bool animating() const {
        bool found = false;
        eachObject([&](QObject* object) {
            if (object->inherits("QQuickAbstractAnimation") && object->property("running").toBool() &&
                object->property("loops").toInt() != -1 && !inBackdrop(object))
                found = true;
            // A page still being made will start its entrances once it is.
            if (object->inherits("QQuickLoader") && object->property("status").toInt() == 2)
                found = true;
            return found;
        });
        return found;
    }
    static bool inBackdrop(QObject* object) {
        for (QObject* o = object; o != nullptr; o = o->parent())
            if (o->objectName() == QLatin1String("backdrop"))
                return true;
        if (auto* item = qobject_cast<QQuickItem*>(object->parent()))
            for (QQuickItem* p = item; p != nullptr; p = p->parentItem())
                if (p->objectName() == QLatin1String("backdrop"))
                    return true;
        return false;
    }
    // Frame after frame until no such animation has run for a few frames
    // (what a page makes as it settles may start one a frame later).
    void waitStill() {
        int still = 0;
        QDeadlineTimer deadline(15000);
        while (!deadline.hasExpired()) {
            const int before = m_frames.load();
            m_window->update();
            waitFor([&] { return m_frames.load() > before; }, 2000);
            still = animating() ? 0 : still + 1;
            if (still >= 5)
                return;
        }
        note("still moving when the picture was taken");
    }

    // The host window as the screen shows it, written to the pictures folder.
    QImage picture(const QString& name) {
        QTest::mouseMove(m_window, QPoint(-1, -1));
        waitStill();
        const QImage image = zv::walk::screenPixels(m_host.window());
        if (image.isNull() || zv::walk::distinctColours(image) < 4)
            fail("the host window shows nothing of " + name.toStdString());
        QDir().mkpath(m_pictures);
        const QString path = m_pictures + QStringLiteral("/windows-") + name + QStringLiteral(".png");
        if (!image.save(path))
            fail("cannot write " + path.toStdString());
        return image;
    }

    // The application's own theme follows the registry too (its appearance
    // setting is "system" until the user picks one): a dark screen is mostly dark.
    void checkAppTheme(const QImage& image) {
        const std::optional<bool> light = appsUseLight();
        if (!light || image.isNull())
            return;
        double sum = 0;
        int count = 0;
        for (int y = 0; y < image.height(); y += 11)
            for (int x = 0; x < image.width(); x += 13, ++count)
                sum += qGray(image.pixel(x, y)) / 255.0;
        const double mean = count > 0 ? sum / count : 0;
        if ((mean > 0.5) != *light)
            fail("the screens are " + std::string(mean > 0.5 ? "light" : "dark") +
                 " with AppsUseLightTheme=" + (*light ? "1" : "0"));
    }

    void section(int index, const char* key) {
        const QString entry = QStringLiteral("railEntry") + QString::number(index);
        if (!press(entry))
            return;
        if (!waitFor([&] { return shell()->property("shown").toInt() == index; }, 5000))
            fail("the section " + std::to_string(index) + " did not open (section " +
                 std::to_string(shell()->property("shown").toInt()) + " shows)");
        if (waitShown(QString::fromLatin1(key), nullptr, 10000) == nullptr)
            fail(std::string(key) + " is not on screen in section " + std::to_string(index));
    }

    void sections() {
        struct Expect {
            int section;
            const char* key;
            const char* picture;
        };
        const Expect keys[] = {{1, "placeholder1", "schedule"},  {2, "coursesSignedOut", "courses"},
                               {3, "placeholder3", "exams"},     {4, "signedOutPanel", "messages"},
                               {5, "toolTiles", "tools"},        {6, "signedOutCard", "settings"},
                               {0, "greetingCard", "home-again"}};
        for (const Expect& e : keys) {
            section(e.section, e.key);
            picture(QString::fromLatin1(e.picture));
        }
    }

    QQuickItem* openPage(const QString& target, const QString& page, const QString& key) {
        const int before = depth();
        if (!press(target))
            return nullptr;
        const bool pushed = waitFor([&] {
            return depth() == before + 1 && topPage() && topPage()->objectName() == page && !stackBusy();
        });
        if (!pushed) {
            fail(target.toStdString() + " did not open " + page.toStdString());
            return nullptr;
        }
        if (!key.isEmpty() && waitShown(key, topPage()) == nullptr)
            fail(key.toStdString() + " is not on screen in " + page.toStdString());
        return topPage();
    }

    void back() {
        QQuickItem* page = topPage();
        if (page == nullptr)
            return;
        const int before = depth();
        QList<QQuickItem*> buttons;
        std::function<void(QQuickItem*)> find = [&](QQuickItem* item) {
            if (item->objectName().endsWith(QLatin1String("Back")) && onScreen(item))
                buttons << item;
            for (QQuickItem* child : item->childItems())
                find(child);
        };
        find(page);
        if (buttons.isEmpty()) {
            fail("no way back from " + page->objectName().toStdString());
            return;
        }
        click(buttons.first());
        if (!waitFor([&] { return depth() == before - 1 && !stackBusy(); }))
            fail("back did not leave " + page->objectName().toStdString());
    }

    void toolTiles() {
        section(5, "toolTiles");
        struct Tile {
            const char* tile;
            const char* page;
            const char* key;
        };
        const Tile tiles[] = {
            {"tool0", "gpaScreen", "gpaFirstTerm"},
            {"tool1", "scholarshipsScreen", "scholarshipBanner"},
            {"tool2", "studyPlannerScreen", "plannerAddExam"},
            {"tool5", "pdfAnalysisScreen", "aiSignIn"},
            {"tool6", "pdfAnalysisScreen", "aiSignIn"},
            {"tool7", "aiChatScreen", "aiSignIn"},
        };
        for (const Tile& t : tiles) {
            if (openPage(QString::fromLatin1(t.tile), QString::fromLatin1(t.page),
                         QString::fromLatin1(t.key))) {
                picture(QStringLiteral("tool-") + QString::fromLatin1(t.tile).mid(4) + QStringLiteral("-") +
                        QString::fromLatin1(t.page));
                back();
            }
        }
        // The portal tools while portal features are hidden: a snack bar, no page.
        for (const char* tile : {"tool3", "tool4"}) {
            const int before = depth();
            if (!press(QString::fromLatin1(tile)))
                continue;
            if (waitShown(QStringLiteral("snackBar"), nullptr, 5000) == nullptr)
                fail(std::string(tile) + " said nothing");
            if (depth() != before)
                fail(std::string(tile) + " opened a page");
        }
        picture(QStringLiteral("tools-coming-soon"));
    }

    // The course PDF of the walk's folder, copied under a Turkish name.
    QString coursePdf() {
        const QString folder = QDir::temp().filePath(QStringLiteral("Zelvora yürüyüş/Ders Notları"));
        QDir().mkpath(folder);
        const QString path = QDir(folder).filePath(QStringLiteral("hafta 1 – türev.pdf"));
        QFile::remove(path);
        if (!QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/pdf/ders.pdf"), path))
            fail("cannot copy the course PDF to " + path.toStdString());
        return path;
    }

    // A dialog window of this process on screen (the system's file dialog), or null.
    static HWND dialogWindow() {
        HWND found = nullptr;
        EnumWindows(
            [](HWND window, LPARAM out) -> BOOL {
                DWORD process = 0;
                GetWindowThreadProcessId(window, &process);
                wchar_t name[16] = {};
                GetClassNameW(window, name, 16);
                if (process != GetCurrentProcessId() || !IsWindowVisible(window) ||
                    wcscmp(name, L"#32770") != 0)
                    return TRUE;
                *reinterpret_cast<HWND*>(out) = window;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&found));
        return found;
    }

    // The open file dialog gives the file, as a click on it and "Aç" would.
    // The system's dialog runs on a thread of its own: it is answered once it
    // shows, and must be gone before the walk goes on.
    bool pickFile(const QString& path) {
        QObject* dialog = nullptr;
        std::function<void(QQuickItem*)> look = [&](QQuickItem* item) {
            for (QObject* o : item->children())
                if (o->inherits("QQuickFileDialog") && o->property("visible").toBool())
                    dialog = o;
            for (QQuickItem* child : item->childItems())
                look(child);
        };
        waitFor([&] {
            look(contentRoot());
            return dialog != nullptr;
        });
        if (dialog == nullptr) {
            fail("no file dialog opened");
            return false;
        }
        waitFor([] { return dialogWindow() != nullptr; }, 10000);
        dialog->setProperty("selectedFile", QUrl::fromLocalFile(path));
        QMetaObject::invokeMethod(dialog, "accepted");
        QMetaObject::invokeMethod(dialog, "close");
        if (!waitFor([] { return dialogWindow() == nullptr; }, 5000)) {
            PostMessageW(dialogWindow(), WM_CLOSE, 0, 0);
            if (!waitFor([] { return dialogWindow() == nullptr; }, 5000)) {
                fail("the file dialog stays open");
                return false;
            }
        }
        settle(100);
        return true;
    }

    // A visible text item below root showing exactly that text (perhaps
    // scrolled out of view).
    static QQuickItem* showingText(QQuickItem* root, const QString& text) {
        QQuickItem* found = nullptr;
        std::function<void(QQuickItem*)> look = [&](QQuickItem* item) {
            if (!item->isVisible())
                return;
            if (found == nullptr && item->property("text").toString() == text)
                found = item;
            for (QQuickItem* child : item->childItems())
                look(child);
        };
        look(root);
        return found;
    }

    // Signed in, the analysis reads the picked PDF's text through PDFium and
    // sends it to the loopback backend, whose summaries are each page's first line.
    void pdfAnalysisSignedIn() {
        section(5, "toolTiles");
        QQuickItem* page = openPage(QStringLiteral("tool5"), QStringLiteral("pdfAnalysisScreen"),
                                    QStringLiteral("aiConsentAccept"));
        if (page == nullptr)
            return;
        press(QStringLiteral("aiConsentAccept"), page);
        picture(QStringLiteral("pdf-analysis-signed-in"));
        if (!press(QStringLiteral("analysisPickFile"), page) || !pickFile(coursePdf()))
            return back();
        QQuickItem* run = waitShown(QStringLiteral("analysisRun"), page);
        if (run == nullptr || !waitFor([&] { return run->isEnabled(); }, 20000)) {
            fail("the picked PDF's text was not read for the analysis");
            return back();
        }
        press(QStringLiteral("analysisRun"), page);
        QQuickItem* result = waitShown(QStringLiteral("analysisResultView"), page, 20000);
        if (result == nullptr) {
            fail("no analysis result");
            return back();
        }
        for (const QString& line :
             {QStringLiteral("Matematik I: Türev"), QStringLiteral("Sayfa 2: Zincir kuralı"),
              QStringLiteral("Sayfa 3: İntegral ve alan")})
            if (!waitFor([&] { return showingText(result, line) != nullptr; }, 5000))
                fail("the analysis does not show \"" + line.toStdString() + "\" read from the PDF");
        picture(QStringLiteral("pdf-analysis-result"));
        back();
    }

    // A course's PDF in the viewer: its pages rendered by PDFium, the counter,
    // and page 2 drawn with its green band after a step.
    void coursePdfInViewer() {
        section(2, "courseCard_MAT101");
        QQuickItem* detail = openPage(QStringLiteral("courseCard_MAT101"),
                                      QStringLiteral("courseDetailScreen"), QStringLiteral("addPdf"));
        if (detail == nullptr)
            return;
        if (!press(QStringLiteral("addPdf"), detail) || !pickFile(coursePdf()))
            return back();
        QQuickItem* row = nullptr;
        waitFor([&] {
            std::function<void(QQuickItem*)> look = [&](QQuickItem* item) {
                if (row == nullptr && item->objectName().startsWith(QLatin1String("pdfRow_")) &&
                    onScreen(item))
                    row = item;
                for (QQuickItem* child : item->childItems())
                    look(child);
            };
            look(detail);
            return row != nullptr;
        });
        if (row == nullptr) {
            fail("the added PDF has no row in the course");
            return back();
        }
        QQuickItem* viewer =
            openPage(row->objectName(), QStringLiteral("pdfViewerScreen"), QStringLiteral("pdfPages"));
        if (viewer == nullptr)
            return back();
        const auto counterIs = [&](const QString& text) {
            QQuickItem* counter = shown(QStringLiteral("pageCounter"), viewer);
            return counter != nullptr && counter->property("text").toString() == text;
        };
        const auto drawn = [&](const QString& name) {
            QQuickItem* item = shown(name, viewer);
            return item != nullptr && item->property("drawn").toBool() ? item : nullptr;
        };
        if (!waitFor([&] { return counterIs(QStringLiteral("1 / 3")); }))
            fail("the viewer's counter does not say 1 / 3");
        if (!waitFor([&] { return drawn(QStringLiteral("pdfPage1")) != nullptr; }, 20000))
            fail("page 1 is not drawn");
        press(QStringLiteral("nextPage"), viewer);
        QQuickItem* second = nullptr;
        if (!waitFor(
                [&] {
                    return counterIs(QStringLiteral("2 / 3")) && !viewer->property("moving").toBool() &&
                           (second = drawn(QStringLiteral("pdfPage2"))) != nullptr;
                },
                20000)) {
            fail("page 2 is not drawn after a step");
        } else {
            const QImage shot = picture(QStringLiteral("pdf-viewer-page-2"));
            // The band runs from 300 to 360 points down the page, a point a pixel at zoom 1.
            const double ratio = m_window->devicePixelRatio();
            const QPointF band =
                second->mapToScene(QPointF(second->width() / 2, second->height() * 330 / 842));
            const QPointF paper =
                second->mapToScene(QPointF(second->width() / 2, second->height() * 250 / 842));
            const QColor green = shot.pixelColor((band * ratio).toPoint());
            const QColor white = shot.pixelColor((paper * ratio).toPoint());
            if (green.green() < 130 || green.red() > 40 || green.blue() > 40)
                fail("page 2 shows no green band: " + green.name().toStdString());
            if (white != QColor(Qt::white))
                fail("page 2 is not white paper: " + white.name().toStdString());
        }
        back();
        back();
    }

    void fill(const QString& name, const QString& text, QQuickItem* root) {
        QQuickItem* field = waitShown(name, root);
        if (field == nullptr) {
            fail("no field " + name.toStdString());
            return;
        }
        click(field);
        type(text);
    }

    void signIn() {
        section(0, "greetingCard");
        QQuickItem* page = openPage(QStringLiteral("railAccount"), QStringLiteral("signInScreen"),
                                    QStringLiteral("signInSubmit"));
        if (page == nullptr)
            return;
        fill(QStringLiteral("usernameFieldInput"), QStringLiteral("ali"), page);
        fill(QStringLiteral("passwordFieldInput"), QStringLiteral("gizli123"), page);
        picture(QStringLiteral("sign-in"));
        press(QStringLiteral("signInSubmit"), page);
        if (!waitFor([&] { return depth() == 0 && !stackBusy(); }, 20000)) {
            fail("signing in did not return to the shell");
            return;
        }
        // Signed in: the messages section has conversations instead of its sign-in panel.
        section(4, "conversationTile:room:genel");
        picture(QStringLiteral("messages-signed-in"));
        section(0, "greetingCard");
        picture(QStringLiteral("home-signed-in"));
    }

    // A popup (no item of its own) closed, its exit ended: the page under it
    // takes clicks again.
    bool popupClosed(const QString& name) {
        bool exists = false;
        eachObject([&](QObject* object) { return exists = object->objectName() == name; });
        if (!exists) {
            fail("no popup named " + name.toStdString());
            return false;
        }
        return waitFor([&] {
            bool open = false;
            eachObject([&](QObject* object) {
                return open = object->objectName() == name && object->property("visible").toBool();
            });
            return !open;
        });
    }

    // The item's list scrolled so that the item shows at its top.
    void scrollTo(QQuickItem* item) {
        for (QQuickItem* p = item ? item->parentItem() : nullptr; p != nullptr; p = p->parentItem()) {
            if (!p->inherits("QQuickFlickable"))
                continue;
            QQuickItem* content = qvariant_cast<QQuickItem*>(p->property("contentItem"));
            const qreal top = item->mapToItem(content, QPointF(0, 0)).y();
            const qreal most = qMax(0.0, p->property("contentHeight").toReal() - p->height());
            p->setProperty("contentY", qBound(0.0, top - 16, most));
            return;
        }
    }

    // The dialogs, menus and switches of the screens, signed in, as the
    // style of this Qt draws them beside the Linux program's pictures.
    void dialogsAndMenus() {
        section(2, "coursesAdd");
        press(QStringLiteral("coursesAdd"));
        if (waitShown(QStringLiteral("addCourseCode")) == nullptr)
            fail("the add-course dialog did not open");
        picture(QStringLiteral("add-course-dialog"));
        press(QStringLiteral("addCourseCancel"));
        if (!popupClosed(QStringLiteral("addCourseDialog")))
            fail("the add-course dialog did not close");

        section(5, "toolTiles");
        if (QQuickItem* gpa = openPage(QStringLiteral("tool0"), QStringLiteral("gpaScreen"),
                                       QStringLiteral("gpaFirstTerm"))) {
            press(QStringLiteral("gpaFirstTerm"), gpa);
            press(QStringLiteral("gpaTermMenu"), gpa);
            if (waitShown(QStringLiteral("gpaTermDelete")) == nullptr)
                fail("the term's menu did not open");
            picture(QStringLiteral("gpa-term-menu"));
            press(QStringLiteral("gpaTermDelete"));
            if (waitShown(QStringLiteral("confirmButton")) == nullptr)
                fail("deleting a term asks nothing");
            picture(QStringLiteral("gpa-delete-term"));
            press(QStringLiteral("confirmButton"));
            if (waitShown(QStringLiteral("gpaFirstTerm"), gpa) == nullptr)
                fail("the deleted term is still there");
            waitFor([&] { return shown(QStringLiteral("confirmButton")) == nullptr; });
            waitStill();
            back();
        }

        section(4, "conversationTile:room:genel");
        press(QStringLiteral("newMessageButton"));
        if (waitShown(QStringLiteral("userSearchField")) == nullptr)
            fail("the new-message dialog did not open");
        picture(QStringLiteral("new-message-dialog"));
        press(QStringLiteral("newMessageClose"));
        if (!popupClosed(QStringLiteral("newMessageDialog")))
            fail("the new-message dialog did not close");

        section(6, "accountCard");
        QQuickItem* privacy = named(QStringLiteral("privacySection")).value(0);
        scrollTo(privacy);
        if (waitShown(QStringLiteral("aiConsentRowSwitch"), privacy) == nullptr)
            fail("the privacy switches are not on screen");
        picture(QStringLiteral("settings-privacy"));
        scrollTo(named(QStringLiteral("animationsSwitch")).value(0));
        picture(QStringLiteral("settings-motion"));
    }

    // Signed in, on the messaging screen: Deniz, another student, writes to
    // Ali. Only the realtime feed can bring it without a reload: the poll
    // reads the open conversation alone, and this one is not in the list yet.
    void directMessageOverFeed() {
        section(4, "conversationTile:room:genel");
        zv::walk::BackendControl backend(ZV_WALK_BACKEND_PORT);
        const auto feedJoined = [&] {
            for (const QJsonValue& topic : backend.realtime().value(QLatin1String("topics")).toArray())
                if (topic.toString().startsWith(QLatin1String("realtime:messages-")))
                    return true;
            return false;
        };
        if (!waitFor(feedJoined, 30000)) {
            fail("the messaging feed did not join its realtime channel");
            return;
        }
        const auto railCount = [&] {
            QQuickItem* badge = shown(QStringLiteral("railBadge4"));
            return badge ? badge->property("count").toInt() : 0;
        };
        const int unreadBefore = railCount();
        const QString body = QStringLiteral("Ali, yarınki sunumun notlarını atar mısın?");
        const std::optional<QJsonObject> sent =
            backend.call("POST", QStringLiteral("/walk/v1/direct-message"), QJsonObject{{"body", body}});
        if (!sent || sent->value(QLatin1String("sent")).toInt() < 1) {
            fail("the loopback backend did not push the direct message");
            return;
        }
        const QString key =
            QStringLiteral("conversationTile:dm:") + sent->value(QLatin1String("sender")).toString();
        QQuickItem* tile = waitShown(key, nullptr, 20000);
        if (tile == nullptr) {
            fail("the direct message did not appear in the conversation list");
            return;
        }
        if (tile->property("title").toString() != QStringLiteral("Deniz Arslan") ||
            tile->property("preview").toString() != body)
            fail("the new conversation shows " + tile->property("title").toString().toStdString() + ": " +
                 tile->property("preview").toString().toStdString());
        QQuickItem* count = waitShown(QStringLiteral("unreadCount"), tile, 5000);
        if (count == nullptr || count->property("text").toString() != QStringLiteral("1"))
            fail("the new conversation has no unread badge of 1");
        if (!waitFor([&] { return railCount() == unreadBefore + 1; }, 5000))
            fail("the messages entry of the rail does not count the new message");
        // Its entrance ends whole: an entrance whose timing changed while
        // it ran stopped half faded in Qt 6.8.
        QQuickItem* entrance = tile->parentItem() ? tile->parentItem()->parentItem() : nullptr;
        if (entrance == nullptr || entrance->metaObject()->indexOfProperty("finished") < 0 ||
            !waitFor([&] { return entrance->property("finished").toBool(); }, 5000))
            fail("the new conversation's entrance stopped at " +
                 (entrance ? entrance->property("progress").toString().toStdString()
                           : std::string("nothing")));
        note("a direct message arrived over the realtime feed");
        picture(QStringLiteral("messages-direct-live"));
    }

    // A GPA course typed in and the window closed right away: the sealed
    // record must be on disk when the process has ended.
    void gpaEditThenClose() {
        section(5, "toolTiles");
        QQuickItem* gpa =
            openPage(QStringLiteral("tool0"), QStringLiteral("gpaScreen"), QStringLiteral("gpaFirstTerm"));
        if (gpa == nullptr)
            return close();
        press(QStringLiteral("gpaFirstTerm"), gpa);
        if (waitShown(QStringLiteral("gpaTermName"), gpa) == nullptr)
            fail("no term after adding one");
        if (shown(QStringLiteral("gpaCourseName"), gpa) == nullptr)
            press(QStringLiteral("gpaAddCourse"), gpa);
        fill(QStringLiteral("gpaCourseName"), QStringLiteral("Kapanis Dersi"), gpa);
        fill(QStringLiteral("gpaCourseCredit"), QStringLiteral("4"), gpa);
        picture(QStringLiteral("gpa-calculator"));
        note("closing right after the GPA edit");
        close();
    }

    void verifyGpa() {
        section(5, "toolTiles");
        QQuickItem* gpa =
            openPage(QStringLiteral("tool0"), QStringLiteral("gpaScreen"), QStringLiteral("gpaTermName"));
        if (gpa == nullptr)
            return;
        bool found = false;
        waitFor([&] {
            for (QQuickItem* field : named(QStringLiteral("gpaCourseName"), gpa))
                if (field->property("text").toString() == QLatin1String("Kapanis Dersi"))
                    found = true;
            return found;
        });
        if (!found)
            fail("the GPA course typed before the last close is gone after the restart");
        picture(QStringLiteral("gpa-after-restart"));
    }

    // The program runs on without its crypto core, says so, and leaves the
    // sealed records as they are (the "verify" run after it finds them).
    void withoutCore() {
        QQuickItem* label = waitShown(QStringLiteral("coreLabel"), nullptr, 10000);
        if (label == nullptr || label->property("text").toString() != QStringLiteral("Çekirdek hatası"))
            fail("the core chip does not say the core is missing");
        QQuickItem* banner = waitShown(QStringLiteral("secureBoxBannerText"), nullptr, 10000);
        if (banner == nullptr || banner->property("text").toString().isEmpty())
            fail("no banner says the sealed records cannot be opened");
        else
            note("banner: " + banner->property("text").toString().toStdString());
        picture(QStringLiteral("without-core"));
    }

    // Windows' theme switched while the program runs: the setting, then the
    // broadcast that tells the desktop's windows; the screens follow at once.
    void themeSwitch(const QString& dpi) {
        const std::optional<bool> light = appsUseLight();
        if (!light)
            return;
        const wchar_t* key = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
        auto set = [&](bool on) {
            const DWORD value = on ? 1 : 0;
            RegSetKeyValueW(HKEY_CURRENT_USER, key, L"AppsUseLightTheme", REG_DWORD, &value, sizeof(value));
            DWORD_PTR ignored = 0;
            SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0,
                                reinterpret_cast<LPARAM>(L"ImmersiveColorSet"), SMTO_ABORTIFHUNG, 2000,
                                &ignored);
        };
        set(!*light);
        settle(1500);
        checkAppTheme(picture(QStringLiteral("home-") + dpi + QStringLiteral("-switched")));
        set(*light);
    }

    // As a person closes it: the window's close box.
    void close() { PostMessageW(m_host.window(), WM_CLOSE, 0, 0); }

    zv::host::EngineWindow& m_host;
    QString m_script;
    QString m_pictures;
    QQuickWindow* m_window = nullptr;
    std::atomic<int> m_frames{0}; // counted on the render thread
};

// A crash under wine shows no stack: this one names the modules and offsets
// of the frames (map them with nm), on standard error.
LONG WINAPI reportCrash(EXCEPTION_POINTERS* info) {
    CONTEXT context = *info->ContextRecord;
    std::fprintf(stderr, "walk: CRASH code %08lx at %p\n", info->ExceptionRecord->ExceptionCode,
                 info->ExceptionRecord->ExceptionAddress);
    for (int frame = 0; frame < 40 && context.Rip != 0; ++frame) {
        DWORD64 base = 0;
        RUNTIME_FUNCTION* function = RtlLookupFunctionEntry(context.Rip, &base, nullptr);
        wchar_t module[MAX_PATH] = L"?";
        HMODULE handle = nullptr;
        if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                   GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                               reinterpret_cast<LPCWSTR>(context.Rip), &handle))
            GetModuleFileNameW(handle, module, MAX_PATH);
        std::fprintf(stderr, "walk:   #%d %ls +0x%llx\n", frame, module,
                     static_cast<unsigned long long>(context.Rip - reinterpret_cast<DWORD64>(handle)));
        if (function == nullptr) {
            context.Rip = *reinterpret_cast<DWORD64*>(context.Rsp);
            context.Rsp += 8;
            continue;
        }
        void* handlerData = nullptr;
        DWORD64 establisher = 0;
        RtlVirtualUnwind(UNW_FLAG_NHANDLER, base, context.Rip, function, &context, &handlerData, &establisher,
                         nullptr);
    }
    std::fflush(stderr);
    return EXCEPTION_EXECUTE_HANDLER;
}

} // namespace

int APIENTRY wWinMain(HINSTANCE, HINSTANCE, wchar_t*, int) {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    const QString script = count > 1 ? QString::fromWCharArray(arguments[1]) : QStringLiteral("walk");
    const QString pictures = count > 2 ? QString::fromWCharArray(arguments[2]) : QStringLiteral(".");
    LocalFree(arguments);

    SetUnhandledExceptionFilter(&reportCrash);
    Walker* walker = nullptr;
    const int code = zv::host::runHost([&](zv::host::EngineWindow& window) {
        g_previousHandler = qInstallMessageHandler(&collectWarnings);
        walker = new Walker(window, script, pictures);
        // Inside the host's own message loop, once it runs.
        QTimer::singleShot(0, [walker] { walker->run(); });
    });
    for (const QString& warning : g_qmlWarnings)
        fail("QML: " + warning.toStdString());
    if (code != 0)
        fail("the program ended with " + std::to_string(code));
    note(g_failures.empty() ? "all checks held" : std::to_string(g_failures.size()) + " checks failed");
    zv::host::endProcess(g_failures.empty() ? 0 : 1);
}
