// A long thread on the messages screen (wide layout, 1280x720, software scene
// graph, offscreen): the time from selecting the conversation to its first
// frame, the time of each frame while scrolling through it, what the loaded
// thread and the shown view cost in heap, and how far the view moves when 50
// older messages arrive. The chat runs against the loopback fake backend.
#include "core/theme/theme.h"
#include "core/ui/scopes.h"
#include "messaging/chat_session.h"
#include "messaging/messaging_controller.h"
#include "messaging/messaging_service.h"
#include "paired_timing.h"
#include "shell/frame/app_root.h"
#include "shell/frame/qml_modules.h"
#include "support/backend/chat_server.h"
#include "support/backend/signed_in_backend.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Times one shared Scene, a real chat controller and QML screen fed by an in-process server, in
// four situations: opening a thread, scrolling it, loading an older page and receiving a message.
// main builds the Scene once and publishes it through a global pointer, so each benchmark inherits
// whatever the earlier ones loaded. A measured step changes the controller or the list, runs the
// event loop, then grabs the window, which makes the frame finish before the clock is read. The
// benchmarks run in registration order, and the older-page one uses up the last messages the
// server still holds.
constexpr int kThread = 2000;
// Thread keys carry a kind prefix that the server's room names lack: "room:genel" here is the room
// filled as "genel". The direct conversation is keyed by the other person's id.
const QString kLong = QStringLiteral("room:genel");
const QString kDept = QStringLiteral("room:dept:Bilgisayar");
const QString kAway = QStringLiteral("dm:u0");

// Stands in for the signed-in user with fixed answers. The department has to agree with kDept and
// with the room the Scene fills, since the constructor waits for that thread to load.
class BenchSession : public zv::ChatSession {
public:
    explicit BenchSession(QString id) : m_id(std::move(id)) {}
    bool isSignedIn() const override { return true; }
    std::optional<QString> profileId() const override { return m_id; }
    std::optional<QString> profileDepartment() const override { return QStringLiteral("Bilgisayar"); }

private:
    QString m_id;
};

// Bytes malloc has handed out from its arenas; blocks it maps separately are counted in another
// field and do not show here. The result is a double so that a difference can go negative when
// more was freed than taken, where the unsigned field would wrap.
double heapBytes() {
    return double(mallinfo2().uordblks);
}

// Nearest-rank percentile, with p from 0 to 1. The vector is taken by value because it is sorted
// here, which leaves the caller's samples in time order. For 15 samples p = 0.5 gives index
// int(7.5) = 7, the eighth smallest, and p = 1.0 gives index 14, the maximum.
double percentile(std::vector<double> v, double p) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    // Adding 0.5 before the cast rounds to the nearest index; min keeps it within the vector.
    return v[std::min(v.size() - 1, std::size_t(p * double(v.size() - 1) + 0.5))];
}

// Bodies of one to a few lines, senders in runs, a few days of history.
void fillRoom(zv::test::ChatServer& server, const QString& room, const QString& me, int count) {
    const QStringList senders{QStringLiteral("u0"), QStringLiteral("u1"), QStringLiteral("u2"),
                              QStringLiteral("u3"), me};
    const QString words = QStringLiteral("vize final ödev proje not sınav hoca ders kampüs kütüphane "
                                         "yarın bugün saat sınıf grup çalışma soru cevap");
    const QStringList w = words.split(QLatin1Char(' '));
    QDateTime time = QDateTime::currentDateTime().addDays(-12);
    int sender = 0;
    for (int i = 0; i < count; ++i) {
        // The sender changes at multiples of 3 or 7 and moves on by one place for even i, two for
        // odd. From 0 that gives u1 for messages 0 to 2, u3 for 3 to 5, me for 6 and u1 for 7 and
        // 8, so runs are one to three long.
        if (i % 3 == 0 || i % 7 == 0)
            sender = (sender + 1 + i % 2) % int(senders.size());
        QString body;
        // Between 3 and 42 words, so row heights vary. The step of 5 shares no factor with the 18
        // words, so a body goes through all of them before repeating one; message 0 reads "vize
        // sınav yarın".
        for (int k = 0; k < 3 + (i * 7) % 40; ++k)
            body += w.at((i + k * 5) % w.size()) + QLatin1Char(' ');
        // A room message has a null recipient; the direct message added in Scene has a recipient
        // and a null room instead.
        server.add(senders.at(sender), QJsonValue(), room, body.trimmed());
        time = time.addSecs(60 * (1 + (i * 13) % 17));
        // Overwrites the time on the message just added, so the history is spread out in gaps of 1
        // to 17 minutes. Everything is computed from i, so only the start time differs between
        // runs.
        server.messages.last().insert(QStringLiteral("created_at"), time.toUTC().toString(Qt::ISODate));
    }
}

// One chat with a 2000-message room loaded (plus a 50-message department
// room and a short direct conversation) on the messages screen.
struct Scene {
    // Declaration order matters: members are destroyed in reverse, so the screen goes before its
    // window and engine, and the controller before the session and service it was given as plain
    // pointers.
    zv::test::SignedInBackend backend;
    zv::test::ChatServer server;
    zv::MessagingService service{backend.client.get()};
    std::unique_ptr<BenchSession> session;
    std::unique_ptr<zv::MessagingController> chat;
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> screen;
    double threadHeap = 0; // heap taken by loading the 1950 older messages

    Scene() {
        const QString me = backend.userId;
        server.install(backend.fake);
        for (int i = 0; i < 4; ++i)
            server.addProfile(QStringLiteral("u%1").arg(i), QStringLiteral("Öğrenci%1").arg(i),
                              QStringLiteral("Soyad"), QStringLiteral("ogrenci%1").arg(i));
        server.profiles.first().insert(QStringLiteral("badges"), QJsonArray{QStringLiteral("kurucu")});
        // The 50 messages beyond kThread stay on the server after the constructor has loaded its
        // 2000; they are the page BM_OlderPageKeepsTheViewStill fetches.
        fillRoom(server, QStringLiteral("genel"), me, kThread + 50);
        fillRoom(server, QStringLiteral("dept:Bilgisayar"), me, 60);
        server.add(QStringLiteral("u0"), me, QJsonValue(), QStringLiteral("selam"));
        session = std::make_unique<BenchSession>(me);
        chat = std::make_unique<zv::MessagingController>(&service, session.get(), nullptr, 1h, 1h);
        // Both first pages must be in before the heap is read, or their memory would be counted as
        // part of the older messages.
        zv::test::waitUntil([&] {
            return chat->state() == zv::ChatState::Ready && chat->isThreadLoaded(kLong) &&
                   chat->isThreadLoaded(kDept);
        });
        const double before = heapBytes();
        // Ends only because the server holds more than kThread messages; with a shorter room the
        // thread would stop growing and this would loop forever.
        while (chat->threadOf(kLong).size() < kThread)
            zv::test::runTask(chat->loadOlder(kLong));
        threadHeap = heapBytes() - before;

        engine.addImportPath(QStringLiteral("qrc:/"));
        // The chat object must be in place before the component is created, as the screen's
        // bindings are evaluated during creation.
        zv::setScopeObject(&engine, zv::scope_names::chat, chat.get());
        zv::Theme::of(&engine)->finishTransition();
        window.resize(1280, 720);
        QQmlComponent component(&engine);
        component.setData("import Zelvora.Messaging\nMessagesScreen {}", QUrl());
        screen.reset(qobject_cast<QQuickItem*>(component.create()));
        // Null when the QML fails to compile or its root is not an item. Aborting here prints the
        // QML errors instead of letting the benchmarks run on an empty window.
        if (!screen)
            qFatal("%s", qPrintable(component.errorString()));
        // This sets only the visual parent, which puts the screen into the window's scene; the
        // unique_ptr still owns it.
        screen->setParentItem(window.contentItem());
        screen->setSize(QSizeF(1280, 720));
        // Draws the first frame outside any timing, and leaves a short conversation open so that
        // the first measured selection is a real change of thread.
        select(kAway);
    }
    // The screen goes first, while the chat its bindings read is still usable; only then is the
    // controller shut down.
    ~Scene() {
        screen.reset();
        chat->dispose();
    }

    // The selection and its first frame.
    void select(const QString& key) {
        chat->startSelect(key);
        // Work the selection posts to the event loop has to run before the grab, or the frame
        // could still show the previous thread.
        QCoreApplication::processEvents();
        frame();
    }
    void frame() {
        // grabWindow renders synchronously and reads the pixels back, so the frame is complete on
        // return. The cost of reading back is part of every frame time here.
        QImage image = window.grabWindow();
        benchmark::DoNotOptimize(image.constBits());
    }
    // Repeater and Loader children are only in the item tree.
    static QQuickItem* named(QQuickItem* item, const QString& name) {
        if (item->objectName() == name)
            return item;
        // Depth first, so the first match in paint-tree order wins; null when nothing in the
        // subtree has the name.
        for (QQuickItem* child : item->childItems()) {
            if (QQuickItem* found = named(child, name))
                return found;
        }
        return nullptr;
    }
    QQuickItem* list() const { return named(screen.get(), QStringLiteral("messageList")); }
    // Delegates the list has built.
    int built() const {
        // Counts every child of the list's content item, so anything besides rows that is parented
        // there is included. Gives 0 when there is no list.
        QQuickItem* l = list();
        QQuickItem* content = l ? l->property("contentItem").value<QQuickItem*>() : nullptr;
        return content ? int(content->childItems().size()) : 0;
    }
    // Lets the entrance animations of what is on screen end.
    void rest() {
        // main never enters app.exec(), and processEvents called without a running event loop does
        // not carry out deleteLater. Without this line the rows of the previous thread would stay
        // alive and distort the heap figures.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QElapsedTimer t;
        t.start();
        // Animations follow the clock, so the wait is a length of time, not a number of frames.
        // Rendering on each pass lets animations that advance with frames move too.
        while (t.elapsed() < 400) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            frame();
        }
    }
};

// Points at the Scene on main's stack, because registered benchmark functions receive only their
// State. Set only while the benchmarks run.
Scene* scene = nullptr;

void BM_ShowThreadAfterSelection(benchmark::State& state) {
    // Any argument other than kThread selects the department room; the "loaded" counter reports
    // how many messages it really had.
    const QString key = state.range(0) == kThread ? kLong : kDept;
    std::vector<double> ms;
    double heap = 0;
    for (auto _ : state) {
        // Going away and resting sits inside the loop but outside the manual time, so only the
        // selection and its first frame are reported.
        scene->select(kAway);
        scene->rest();
        const double before = heapBytes();
        QElapsedTimer t;
        t.start();
        scene->select(key);
        const double took = double(t.nsecsElapsed()) / 1e6;
        // The benchmark library takes seconds: 12,500,000 ns is 12.5 ms here and 0.0125 s there.
        state.SetIterationTime(took / 1e3);
        ms.push_back(took);
        // Overwritten each time, so the counter shows the last iteration, when one-time costs such
        // as first-use caches are already paid.
        heap = heapBytes() - before;
    }
    state.counters["loaded"] = double(scene->chat->threadOf(key).size());
    state.counters["built"] = scene->built();
    state.counters["median_ms"] = percentile(ms, 0.5);
    state.counters["max_ms"] = percentile(ms, 1.0);
    state.counters["view_heap_KiB"] = heap / 1024;
    state.counters["thread_heap_KiB"] = key == kLong ? scene->threadHeap / 1024 : 0;
}

// From the newest message up to the oldest and down again, `step` pixels a frame.
void BM_ScrollFrames(benchmark::State& state) {
    const double step = double(state.range(0));
    std::vector<double> frames, cpu;
    for (auto _ : state) {
        scene->select(kLong);
        scene->rest();
        QQuickItem* list = scene->list();
        if (!list)
            qFatal("no message list");
        auto y = [&] { return list->property("contentY").toDouble(); };
        // Asks the view whether it has reached an end instead of comparing with a computed
        // position: a list estimates the height of rows it has not built, so its extent shifts
        // during the scroll.
        auto atEnd = [&](bool up) {
            return up ? list->property("atYBeginning").toBool() : list->property("atYEnd").toBool();
        };
        for (const bool up : {true, false}) {
            int guard = 0;
            // The guard stops a scroll that never reaches the end: at 48 pixels a frame, 40000
            // frames cover 1,920,000 pixels in each direction.
            while (!atEnd(up) && guard++ < 40000) {
                QElapsedTimer t;
                t.start();
                const double cpuStart = zv::bench::threadSeconds();
                // The position is read afresh for every step, since the view may have adjusted it
                // while building rows.
                list->setProperty("contentY", y() + (up ? -step : step));
                QCoreApplication::processEvents();
                scene->frame();
                frames.push_back(double(t.nsecsElapsed()) / 1e6);
                cpu.push_back((zv::bench::threadSeconds() - cpuStart) * 1e3);
                // Judged by CPU time, so a pause caused by other work on the machine is not logged
                // as a slow frame. The message is printed after both clocks are read and does not
                // count towards any frame.
                if (cpu.back() > 16.0 && qEnvironmentVariableIsSet("ZV_BENCH_VERBOSE"))
                    qInfo("slow frame %d: %.1f ms cpu at contentY %.0f (%s), %d rows built", int(cpu.size()),
                          cpu.back(), y(), up ? "up" : "down", scene->built());
            }
        }
    }
    double total = 0;
    int over = 0;
    for (double f : frames) {
        total += f;
        over += f > 16.0 ? 1 : 0;
    }
    // With the single iteration registered below, this reports the whole trip up and down, in
    // seconds, without the selection and the rest before it.
    state.SetIterationTime(total / 1e3 / double(state.iterations()));
    state.counters["frames"] = double(frames.size());
    state.counters["median_ms"] = percentile(frames, 0.5);
    state.counters["p99_ms"] = percentile(frames, 0.99);
    state.counters["max_ms"] = percentile(frames, 1.0);
    state.counters["over_16ms"] = over;
    // The same frames by the GUI thread's own CPU time: what the frame costs
    // without the waits of a shared machine.
    int cpuOver = 0;
    for (double f : cpu)
        cpuOver += f > 16.0 ? 1 : 0;
    state.counters["cpu_median_ms"] = percentile(cpu, 0.5);
    state.counters["cpu_p99_ms"] = percentile(cpu, 0.99);
    state.counters["cpu_max_ms"] = percentile(cpu, 1.0);
    state.counters["cpu_over_16ms"] = cpuOver;
}

// 50 older messages arrive while the oldest loaded ones are on screen.
void BM_OlderPageKeepsTheViewStill(benchmark::State& state) {
    std::vector<double> shifts, ms;
    for (auto _ : state) {
        state.PauseTiming();
        scene->select(kLong);
        QQuickItem* list = scene->list();
        // Jumps far past the top edge first; positionViewAtEnd then settles the view on the last
        // index, which in this list is the oldest message.
        list->setProperty("contentY", -1e9);
        QMetaObject::invokeMethod(list, "positionViewAtEnd"); // the oldest, at the top
        QCoreApplication::processEvents();
        scene->rest();
        QQuickItem* content = list->property("contentItem").value<QQuickItem*>();
        const QPointF probe(list->width() / 2, list->height() / 2);
        // childAt expects content coordinates, so the scroll offset is added to the point at the
        // middle of the view. The row found there serves as the mark.
        QQuickItem* anchor = content->childAt(probe.x() + list->property("contentX").toDouble(),
                                              probe.y() + list->property("contentY").toDouble());
        // The row's top edge relative to the list, not to the content: a row at 200 before and
        // after the load has a shift of 0, however much contentY changed to make room.
        const double before = anchor ? list->mapFromItem(anchor, QPointF()).y() : 0;
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        zv::test::runTask(scene->chat->loadOlder(kLong));
        QCoreApplication::processEvents();
        scene->frame();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
        // If no row was found, before is 0 and this is 1e9, so the shift counter shows an absurd
        // value instead of a perfect 0.
        const double after = anchor ? list->mapFromItem(anchor, QPointF()).y() : 1e9;
        shifts.push_back(std::abs(after - before));
    }
    state.counters["median_ms"] = percentile(ms, 0.5);
    state.counters["max_shift_px"] = percentile(shifts, 1.0);
    state.counters["loaded"] = double(scene->chat->threadOf(kLong).size());
}

// A message from someone else arrives in the open long thread: the rows are
// regrouped and the new one inserted, then a frame.
void BM_ArrivalInTheOpenThread(benchmark::State& state) {
    // Selecting and resting come before the loop, where the benchmark's own timing has not
    // started.
    scene->select(kLong);
    scene->rest();
    qint64 id = 1'000'000;
    std::vector<double> ms;
    for (auto _ : state) {
        zv::ChatMessage m;
        m.id = ++id;
        m.sender = QStringLiteral("u1");
        // Has to be the room behind kLong, or the message would land in a thread that is not on
        // screen.
        m.room = QStringLiteral("genel");
        m.body = QStringLiteral("yeni mesaj %1").arg(id);
        m.createdAt = QDateTime::currentDateTime();
        QElapsedTimer t;
        t.start();
        // Handed straight to the controller, so neither the server nor the transport is part of
        // the time.
        scene->chat->onMessage(m, false);
        QCoreApplication::processEvents();
        scene->frame();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    state.counters["median_ms"] = percentile(ms, 0.5);
    state.counters["max_ms"] = percentile(ms, 1.0);
    state.counters["loaded"] = double(scene->chat->threadOf(kLong).size());
}

} // namespace

// The iteration count is fixed because each pass rests for at least 400 ms that the manual time
// leaves out; a count chosen from the manual time alone could run very long.
BENCHMARK(BM_ShowThreadAfterSelection)
    ->Arg(50)
    ->Arg(kThread)
    ->Iterations(15)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollFrames)->Arg(48)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
// One iteration only, since the server keeps just one more page of 50 beyond the loaded 2000.
BENCHMARK(BM_OlderPageKeepsTheViewStill)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArrivalInTheOpenThread)->Iterations(30)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Must be set before QGuiApplication is constructed, which is when the platform plugin is
    // chosen. A value already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The graphics API has to be chosen before the first QQuickWindow exists, and Scene contains
    // one.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    zv::Theme::useMaterialStyle();
    QGuiApplication app(argc, argv);
    zv::installTurkishLocale();
    benchmark::Initialize(&argc, argv);
    // Built after the application object, which its window and engine need, and therefore
    // destroyed before it.
    Scene s;
    scene = &s;
    benchmark::RunSpecifiedBenchmarks();
    scene = nullptr;
    benchmark::Shutdown();
    return 0;
}
