// Runs the real zelvora program on the X display that xvfb-run gives the test.
#include "support/temp_dir.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

// After gtest: Xlib's macros (None, Bool, Status) clash with its names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

struct WindowInfo {
    Window id = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class Display_ {
public:
    Display_() : m_display(XOpenDisplay(nullptr)) {
        // Windows of the program come and go while we look: a vanished one is no error.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    ~Display_() {
        if (m_display != nullptr)
            XCloseDisplay(m_display);
    }
    Display* get() const { return m_display; }

    std::string title(Window w) const {
        Atom netName = XInternAtom(m_display, "_NET_WM_NAME", False);
        Atom utf8 = XInternAtom(m_display, "UTF8_STRING", False);
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::string text;
        if (XGetWindowProperty(m_display, w, netName, 0, 1024, False, utf8, &type, &format, &count, &after,
                               &data) == Success &&
            data != nullptr) {
            text.assign(reinterpret_cast<char*>(data), count);
            XFree(data);
        }
        return text;
    }

    // The mapped top-level window titled `name`, if there is one.
    std::optional<WindowInfo> findMapped(const std::string& name) const {
        XSync(m_display, False);
        Window root = DefaultRootWindow(m_display), parent = 0, *children = nullptr;
        unsigned int count = 0;
        std::optional<WindowInfo> found;
        if (XQueryTree(m_display, root, &root, &parent, &children, &count) == 0)
            return found;
        for (unsigned int i = 0; i < count && !found; ++i) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(m_display, children[i], &attributes) == 0 ||
                attributes.map_state != IsViewable || title(children[i]) != name)
                continue;
            found = WindowInfo{children[i], attributes.x, attributes.y, attributes.width, attributes.height};
        }
        if (children != nullptr)
            XFree(children);
        return found;
    }

    // Every mapped top-level window titled `name`.
    std::vector<Window> mappedAll(const std::string& name) const {
        XSync(m_display, False);
        Window root = DefaultRootWindow(m_display), parent = 0, *children = nullptr;
        unsigned int count = 0;
        std::vector<Window> found;
        if (XQueryTree(m_display, root, &root, &parent, &children, &count) == 0)
            return found;
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(m_display, children[i], &attributes) != 0 &&
                attributes.map_state == IsViewable && title(children[i]) == name)
                found.push_back(children[i]);
        }
        if (children != nullptr)
            XFree(children);
        return found;
    }

    void requestClose(Window w) const {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = w;
        event.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(m_display, w, False, NoEventMask, &event);
        XFlush(m_display);
    }

private:
    Display* m_display;
};

QProcessEnvironment childEnvironment(const zv::test::TempDir& dir) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("QT_QUICK_BACKEND"));
    const QString runtime = dir.file(QStringLiteral("run"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    // The real program keeps its preferences and caches under a home of the
    // case's own, never the test runner's.
    QDir().mkpath(dir.file(QStringLiteral("home")));
    env.insert(QStringLiteral("HOME"), dir.file(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.file(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.file(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), dir.file(QStringLiteral("cache")));
    return env;
}

// A copy of the program and its libraries, with the data folder the case needs.
QString copyProgram(const zv::test::TempDir& dir) {
    const QString bin = dir.file(QStringLiteral("bin"));
    QDir().mkpath(bin + QStringLiteral("/data"));
    const QFileInfo program(QStringLiteral(ZV_ZELVORA));
    QDir built = program.dir();
    for (const QFileInfo& file : built.entryInfoList({QStringLiteral("lib*.so*")}, QDir::Files))
        QFile::copy(file.absoluteFilePath(), bin + QLatin1Char('/') + file.fileName());
    const QString copy = bin + QStringLiteral("/zelvora");
    QFile::copy(program.absoluteFilePath(), copy);
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return copy;
}

// The program's window once it is mapped, within 30 s.
std::optional<WindowInfo> waitForWindow(const Display_& display, QProcess& process) {
    std::optional<WindowInfo> window;
    QElapsedTimer clock;
    clock.start();
    while (!window && clock.elapsed() < 30000 && process.state() == QProcess::Running) {
        window = display.findMapped("Zelvora");
        if (!window)
            process.waitForFinished(50);
    }
    return window;
}

TEST(LinuxHost, OpensTitledWindowAtItsPlaceAndExitsZeroOnClose) {
    Display_ display;
    ASSERT_NE(display.get(), nullptr) << "no X display";
    zv::test::TempDir dir;
    QProcess process;
    process.setProcessEnvironment(childEnvironment(dir));
    // The data folder is found from the program's folder, not the working directory.
    process.setWorkingDirectory(dir.path());
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(QStringLiteral(ZV_ZELVORA), {QStringLiteral("ağ"), QStringLiteral("--x")});
    ASSERT_TRUE(process.waitForStarted(5000));

    const std::optional<WindowInfo> window = waitForWindow(display, process);
    ASSERT_TRUE(window.has_value()) << "no mapped window titled Zelvora";
    EXPECT_EQ(window->x, 10);
    EXPECT_EQ(window->y, 10);
    EXPECT_EQ(window->width, 1280);
    EXPECT_EQ(window->height, 720);

    display.requestClose(window->id);
    ASSERT_TRUE(process.waitForFinished(15000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
}

// A close after the window has stood idle ends the process at once with 0. A
// few runs: the way out raced with the preferences writer only now and then.
TEST(LinuxHost, ClosedAfterStandingIdleExitsZeroPromptly) {
    Display_ display;
    ASSERT_NE(display.get(), nullptr) << "no X display";
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        zv::test::TempDir dir;
        QProcess process;
        process.setProcessEnvironment(childEnvironment(dir));
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(QStringLiteral(ZV_ZELVORA), {});
        ASSERT_TRUE(process.waitForStarted(5000));
        const std::optional<WindowInfo> window = waitForWindow(display, process);
        ASSERT_TRUE(window.has_value());
        // Idle: nothing is asked of the program.
        EXPECT_FALSE(process.waitForFinished(6000));
        display.requestClose(window->id);
        // Generous: on a busy machine the GL driver's low-priority cache thread,
        // joined on the way out, can take seconds; a hang never ends.
        ASSERT_TRUE(process.waitForFinished(20000)) << "still running after the close";
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);
    }
}

// A close sent the moment the window appears, while the render thread may
// still be in its first frames: the program ends with 0 every time, within
// the exit's grace period, whatever that thread is doing. Four programs
// start at once, three times over, so the render threads and the driver
// compete for the cores as they do on a loaded machine.
TEST(LinuxHost, ClosedAsSoonAsItShowsAlwaysEnds) {
    Display_ display;
    ASSERT_NE(display.get(), nullptr) << "no X display";
    constexpr int kAtOnce = 4;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        std::vector<std::unique_ptr<zv::test::TempDir>> dirs;
        std::vector<std::unique_ptr<QProcess>> processes;
        for (int i = 0; i < kAtOnce; ++i) {
            dirs.push_back(std::make_unique<zv::test::TempDir>());
            auto process = std::make_unique<QProcess>();
            process->setProcessEnvironment(childEnvironment(*dirs.back()));
            process->setProcessChannelMode(QProcess::ForwardedChannels);
            process->start(QStringLiteral(ZV_ZELVORA), {});
            ASSERT_TRUE(process->waitForStarted(5000));
            processes.push_back(std::move(process));
        }
        // Each window closed once mapped, as soon as it is seen.
        std::vector<Window> closed;
        QElapsedTimer clock;
        clock.start();
        while (closed.size() < kAtOnce && clock.elapsed() < 60000) {
            for (const Window w : display.mappedAll("Zelvora")) {
                if (std::find(closed.begin(), closed.end(), w) != closed.end())
                    continue;
                display.requestClose(w);
                closed.push_back(w);
            }
            if (closed.size() < kAtOnce)
                processes.front()->waitForFinished(5);
        }
        EXPECT_EQ(closed.size(), std::size_t(kAtOnce)) << "not every window appeared";
        for (const std::unique_ptr<QProcess>& process : processes) {
            // The flush (at most 5 s) and the grace period (3 s), with room
            // for a machine whose cores are all busy; a program left running
            // never ends.
            ASSERT_TRUE(process->waitForFinished(30000)) << "still running after the close";
            EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(process->exitCode(), 0);
        }
    }
}

TEST(LinuxHost, FailedStartExitsOneWithoutEverShowingAWindow) {
    Display_ display;
    ASSERT_NE(display.get(), nullptr) << "no X display";
    struct Case {
        const char* name;
        const char* module; // copied to data/app.so; null: no module at all
        QByteArray bytes;   // written to data/app.so when module is null and bytes are given
        QStringList arguments;
    };
    const Case cases[] = {
        {"no module", nullptr, {}, {}},
        {"not a library", nullptr, "garbage", {}},
        {"entry fails", ZV_TEST_MODULE, {}, {QStringLiteral("fail-entry")}},
        {"start-up fails later", ZV_TEST_MODULE, {}, {QStringLiteral("fail-later")}},
        {"root is not an item", ZV_TEST_MODULE, {}, {QStringLiteral("not-item")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zv::test::TempDir dir;
        const QString program = copyProgram(dir);
        const QString module = QFileInfo(program).dir().filePath(QStringLiteral("data/app.so"));
        if (c.module != nullptr)
            ASSERT_TRUE(QFile::copy(QString::fromUtf8(c.module), module));
        else if (!c.bytes.isEmpty())
            dir.write(QStringLiteral("bin/data/app.so"), c.bytes);

        QProcess process;
        process.setProcessEnvironment(childEnvironment(dir));
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(program, c.arguments);
        ASSERT_TRUE(process.waitForStarted(5000));
        bool shown = false;
        QElapsedTimer clock;
        clock.start();
        while (process.state() == QProcess::Running && clock.elapsed() < 20000) {
            shown = shown || display.findMapped("Zelvora").has_value();
            process.waitForFinished(20);
        }
        if (process.state() != QProcess::NotRunning)
            ASSERT_TRUE(process.waitForFinished(1000));
        EXPECT_FALSE(shown);
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 1);
    }
}

} // namespace
