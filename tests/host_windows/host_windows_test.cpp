// The Win32 host under wine: its pieces in this process, and zelvora.exe
// (beside this test, over the stand-in engine) as a child process.
#include "engine_window.h"
#include "utils.h"
#include "win32_window.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

// The title-bar calls of this process land here instead of dwmapi.dll, so
// the decision can be checked (wine's DWM accepts the call and does nothing).
struct DwmCall {
    HWND window;
    DWORD attribute;
    BOOL value;
    DWORD size;
};
// Shared by the whole process, so a test that counts calls must start from an empty list.
static std::vector<DwmCall> g_dwmCalls;

extern "C" HRESULT WINAPI DwmSetWindowAttribute(HWND window, DWORD attribute, LPCVOID value, DWORD size) {
    // The value is read only when the caller's size is that of a BOOL, so a smaller buffer is
    // never overread. Otherwise -1 is stored, which equals neither TRUE nor FALSE.
    g_dwmCalls.push_back(
        {window, attribute, size == sizeof(BOOL) ? *static_cast<const BOOL*>(value) : -1, size});
    return S_OK;
}

namespace {

constexpr wchar_t kThemeKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

std::wstring exeFolder() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    // The last separator is kept, so callers append a file name directly: C:\\t\\x.exe gives
    // C:\\t\\. Without a separator the result is empty, as npos + 1 wraps to 0.
    std::wstring text(path);
    return text.substr(0, text.find_last_of(L"\\/") + 1);
}

std::string utf8(const std::wstring& text) {
    return zv::host::utf8FromWide(text.c_str());
}

// --- utf8FromWide -----------------------------------------------------------

TEST(Utf8FromWide, ConvertsOrGivesEmptyText) {
    struct Case {
        const char* name;
        std::wstring text;
        std::string expected;
    };
    // One unpaired surrogate empties the whole text, not just its own place: the x and y around
    // D800 are lost too. The proper pair D83D DE00 is U+1F600 and takes four bytes.
    const Case cases[] = {
        {"ascii", L"--flag", "--flag"},
        {"turkish", L"a\u011f \u00e7\u0130\u0131", "a\xC4\x9F \xC3\xA7\xC4\xB0\xC4\xB1"},
        {"surrogate pair", L"\xD83D\xDE00", "\xF0\x9F\x98\x80"},
        {"unpaired high surrogate", L"x\xD800y", ""},
        {"unpaired low surrogate", L"\xDC00", ""},
        {"empty", L"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zv::host::utf8FromWide(c.text.c_str()), c.expected) << c.name;
    EXPECT_EQ(zv::host::utf8FromWide(nullptr), "");

    // Only the first 32767 units are converted.
    const std::wstring longText(40000, L'a');
    // Each a is one byte in UTF-8, so the byte count equals the number of units converted: 40000
    // go in, 32767 come out.
    EXPECT_EQ(zv::host::utf8FromWide(longText.c_str()).size(), 32767u);
}

// --- title bar ---------------------------------------------------------------

class TitleBar : public ::testing::Test {
protected:
    void SetUp() override {
        // Creates the key if it is absent and opens it otherwise, so the tests don't depend on the
        // user's registry having it.
        RegCreateKeyExW(HKEY_CURRENT_USER, kThemeKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_key,
                        nullptr);
        // Each case starts without the value, whatever an earlier run left behind.
        RegDeleteValueW(m_key, L"AppsUseLightTheme");
        g_dwmCalls.clear();
        // A plain system window class: creating it runs none of the host's window code, so the
        // only calls recorded are those the test itself causes.
        m_window = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                   nullptr);
    }
    void TearDown() override {
        DestroyWindow(m_window);
        // Removed again so that later tests, and the child processes that read the same user's
        // registry, don't inherit a theme from here.
        RegDeleteValueW(m_key, L"AppsUseLightTheme");
        RegCloseKey(m_key);
    }
    void setDword(DWORD value) {
        RegSetValueExW(m_key, L"AppsUseLightTheme", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                       sizeof(value));
    }

    HKEY m_key = nullptr;
    HWND m_window = nullptr;
};

TEST_F(TitleBar, FollowsAppsUseLightTheme) {
    // Only 0 asks for a dark title bar. The 2 shows that any other number tried counts as light,
    // not just 1.
    const std::pair<DWORD, BOOL> cases[] = {{0, TRUE}, {1, FALSE}, {2, FALSE}};
    for (const auto& [light, dark] : cases) {
        setDword(light);
        // Emptied for each row, so that the size of 1 below counts this row's call alone.
        g_dwmCalls.clear();
        zv::host::applyTitleBarTheme(m_window);
        ASSERT_EQ(g_dwmCalls.size(), 1u) << light;
        EXPECT_EQ(g_dwmCalls[0].window, m_window);
        EXPECT_EQ(g_dwmCalls[0].attribute, 20u);
        EXPECT_EQ(g_dwmCalls[0].size, 4u);
        EXPECT_EQ(g_dwmCalls[0].value, dark) << light;
    }
}

TEST_F(TitleBar, MissingOrOtherTypeKeepsTheSystemDefault) {
    // SetUp has deleted the value, so this is the case of no setting: no call at all is expected,
    // rather than a call with FALSE.
    zv::host::applyTitleBarTheme(m_window);
    EXPECT_TRUE(g_dwmCalls.empty());

    const wchar_t text[] = L"0";
    // The text 0 would mean dark if its type were ignored. The size covers the terminating null,
    // which the registry expects to be counted for REG_SZ.
    RegSetValueExW(m_key, L"AppsUseLightTheme", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof(text));
    zv::host::applyTitleBarTheme(m_window);
    EXPECT_TRUE(g_dwmCalls.empty());
}

TEST_F(TitleBar, IsAppliedAtCreationAndAgainOnColourisationChange) {
    setDword(1);
    zv::host::Win32Window window;
    // Creation alone must make the first call, before the window has been shown or sent anything
    // by the test.
    ASSERT_TRUE(window.createWindow(L"t", {10, 10}, {200, 100}));
    ASSERT_EQ(g_dwmCalls.size(), 1u);
    EXPECT_EQ(g_dwmCalls[0].window, window.window());
    EXPECT_EQ(g_dwmCalls[0].value, FALSE);

    setDword(0);
    // SendMessageW returns only after the window procedure has handled the message, so the second
    // call is already in the list on the next line. The setting changed from 1 to 0 in between,
    // which proves that it is read afresh and not remembered.
    EXPECT_EQ(SendMessageW(window.window(), WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0), 0);
    ASSERT_EQ(g_dwmCalls.size(), 2u);
    EXPECT_EQ(g_dwmCalls[1].value, TRUE);
}

// --- Win32Window ---------------------------------------------------------------

TEST(Win32Window, WindowClassLivesAsLongAsAWindowObject) {
    // Counts are compared with this starting value, so the test holds even if other window objects
    // are alive.
    const int before = zv::host::Win32Window::liveWindowCount();
    WNDCLASSW info{};
    {
        zv::host::Win32Window first;
        // On the heap so that it can be destroyed while the first still lives; a local object
        // would last to the end of the block.
        auto* second = new zv::host::Win32Window;
        EXPECT_EQ(zv::host::Win32Window::liveWindowCount(), before + 2);
        ASSERT_TRUE(first.createWindow(L"a", {10, 10}, {100, 100}));
        ASSERT_TRUE(second->createWindow(L"b", {10, 10}, {100, 100}));
        EXPECT_TRUE(zv::host::Win32Window::windowClassRegistered());
        EXPECT_FALSE(IsWindowVisible(first.window())) << "windows stay hidden until shown";
        delete second;
        // Asks Windows itself, not the host's own flag. Destroying one window must not unregister
        // the class the other one still uses.
        EXPECT_TRUE(GetClassInfoW(GetModuleHandleW(nullptr), zv::host::kWindowClassName, &info));
        EXPECT_NE(first.window(), nullptr);
    }
    EXPECT_EQ(zv::host::Win32Window::liveWindowCount(), before);
    // The last object went with the block, and the class with it: first the host's own account,
    // then that of Windows.
    EXPECT_FALSE(zv::host::Win32Window::windowClassRegistered());
    EXPECT_FALSE(GetClassInfoW(GetModuleHandleW(nullptr), zv::host::kWindowClassName, &info));
}

TEST(Win32Window, DpiChangeTakesTheSuggestedRectangleAndTheChildFollows) {
    zv::host::Win32Window window;
    ASSERT_TRUE(window.createWindow(L"d", {10, 10}, {300, 200}));
    // A WS_CHILD window can't be created without a parent, so it starts under the message-only
    // parent until setContent moves it into the host window.
    HWND child = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 5, 5, HWND_MESSAGE, nullptr,
                                 nullptr, nullptr);
    window.setContent(child);
    EXPECT_EQ(GetParent(child), window.window());

    // A RECT holds edges, not sizes, hence 40 + 640 and 50 + 480. Position and size both differ
    // from those at creation, so a window that ignored the message would fail every check.
    RECT suggested{40, 50, 40 + 640, 50 + 480};
    // The message carries the new DPI in wParam (144 is 150% of 96) and a pointer to the suggested
    // rectangle in lParam. The rectangle can be a local because the call returns only when it has
    // been handled.
    EXPECT_EQ(SendMessageW(window.window(), WM_DPICHANGED, MAKEWPARAM(144, 144),
                           reinterpret_cast<LPARAM>(&suggested)),
              0);
    RECT now{};
    GetWindowRect(window.window(), &now);
    EXPECT_EQ(now.left, 40);
    EXPECT_EQ(now.top, 50);
    EXPECT_EQ(now.right - now.left, 640);
    EXPECT_EQ(now.bottom - now.top, 480);

    RECT client{}, childRect{};
    // Client rectangles start at 0,0, so right and bottom are the width and height. The child is
    // compared with the client area, as the frame takes its share of the 640 by 480.
    GetClientRect(window.window(), &client);
    GetClientRect(child, &childRect);
    EXPECT_EQ(childRect.right, client.right);
    EXPECT_EQ(childRect.bottom, client.bottom);
}

// --- zelvora.exe -------------------------------------------------------------

struct HostRun {
    // Neither 0 nor 1, so a host that never started can't pass for one that ended well or failed
    // as expected.
    DWORD exitCode = 0xFFFFFFFF;
    std::vector<std::string> lines;

    int count(const std::string& line) const {
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
    // Takes the first line that begins with the key and a space, and returns what follows. The
    // space keeps similar keys apart: child doesn't match a line such as child-style 1. No such
    // line gives nullopt, which is unequal to any expected text.
    std::optional<std::string> value(const std::string& key) const {
        for (const auto& line : lines)
            if (line.rfind(key + " ", 0) == 0)
                return line.substr(key.size() + 1);
        return std::nullopt;
    }
    // Matches the start of a line, unlike count, which needs the whole line. The indexes follow
    // the order of the log, so tests compare them to prove what happened first; -1 means no such
    // line.
    int index(const std::string& prefix) const {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].rfind(prefix, 0) == 0)
                return static_cast<int>(i);
        return -1;
    }
    std::vector<std::string> starting(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const auto& line : lines)
            if (line.rfind(prefix, 0) == 0)
                found.push_back(line);
        return found;
    }
};

// Starts zelvora.exe with the arguments part of a command line.
HostRun runHost(const std::wstring& arguments, const std::wstring& mode, const std::wstring& script) {
    // The child inherits this process's environment, so the variables set here are how the log
    // path, mode and script reach it. It writes one line per event, and the log is read after the
    // process has been waited for.
    wchar_t temp[MAX_PATH] = {}, logPath[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    GetTempFileNameW(temp, L"zvh", 0, logPath);
    SetEnvironmentVariableW(L"ZV_STUB_LOG", logPath);
    // A null value deletes the variable, so the mode or script of an earlier run doesn't carry
    // over into this one.
    SetEnvironmentVariableW(L"ZV_STUB_MODE", mode.empty() ? nullptr : mode.c_str());
    SetEnvironmentVariableW(L"ZV_STUB_SCRIPT", script.empty() ? nullptr : script.c_str());

    const std::wstring program = exeFolder() + L"zelvora.exe";
    // The program is quoted so that a folder with spaces stays one argument. The rest is added as
    // it stands, so a case does its own quoting.
    std::wstring commandLine = L"\"" + program + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    HostRun run;
    // CreateProcessW may write into the command line, so it gets the string's own buffer and not a
    // constant.
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        ADD_FAILURE() << "cannot start zelvora.exe";
        return run;
    }
    // A host that hangs fails the test after 30 s and is ended, so it doesn't stay behind. The log
    // is still read, and the caller's checks show how far it got.
    if (WaitForSingleObject(process.hProcess, 30000) != WAIT_OBJECT_0) {
        ADD_FAILURE() << "zelvora.exe did not end";
        TerminateProcess(process.hProcess, 99);
    }
    GetExitCodeProcess(process.hProcess, &run.exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);

    HANDLE file = CreateFileW(logPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    std::string text;
    if (file != INVALID_HANDLE_VALUE) {
        char buffer[4096];
        DWORD got = 0;
        // At the end of a file ReadFile succeeds with 0 bytes, so the count has to be tested as
        // well as the result.
        while (ReadFile(file, buffer, sizeof(buffer), &got, nullptr) && got > 0)
            text.append(buffer, got);
        CloseHandle(file);
    }
    DeleteFileW(logPath);
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        run.lines.push_back(line);
    return run;
}

TEST(HostProcess, WindowGeometryFollowsTheMonitorDpi) {
    // Position and size scale by dpi / 96 with fractions dropped: at 120 the factor is 1.25, so
    // 1280 becomes 1600 and 10 becomes 12, not 12.5.
    const std::map<int, std::string> table = {
        {96, "10 10 1280 720"},
        {120, "12 12 1600 900"},
        {144, "15 15 1920 1080"},
    };
    const char* configured = std::getenv("ZV_TEST_DPI");
    const int dpi = configured != nullptr ? std::atoi(configured) : 96;
    // A DPI without a row fails here with its number, before table.at could throw.
    ASSERT_TRUE(table.count(dpi)) << dpi;

    const HostRun run = runHost(L"", L"", L"close");
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_EQ(run.value("dpi"), std::to_string(dpi));
    EXPECT_EQ(run.value("window"), table.at(dpi));
}

TEST(HostProcess, ShowsOnTheFirstFrameAndEndsWithZeroOnClose) {
    const HostRun run = runHost(L"", L"", L"font,close");
    ASSERT_EQ(run.exitCode, 0u);
    EXPECT_EQ(run.value("title"), "Zelvora");
    EXPECT_EQ(run.value("class"), "ENGINE_HOST_WINDOW");
    EXPECT_EQ(run.value("frame"), "visible-before=0");
    EXPECT_EQ(run.value("visible"), "1");
    // Nothing was shown before the first frame.
    const int frame = run.index("frame");
    const int shown = run.index("shown");
    // A missing frame line would give -1, and the next comparison would then pass for any shown
    // line.
    ASSERT_GE(frame, 0);
    EXPECT_GT(shown, frame);

    // The view is created at the client area's size and fills it.
    const auto client = run.value("client");
    ASSERT_TRUE(client.has_value());
    // The client line holds x, y, width and height. The create line has only the last two, while
    // the child line must match all four.
    std::istringstream parts(*client);
    int x = 0, y = 0, w = 0, h = 0;
    parts >> x >> y >> w >> h;
    EXPECT_EQ(run.value("create"), std::to_string(w) + " " + std::to_string(h));
    EXPECT_EQ(run.value("child"), *client);
    EXPECT_EQ(run.value("focus-child"), "1");
    // The engine's window, made top-level and hidden, is now the host's
    // visible child content.
    EXPECT_EQ(run.value("child-style"), "1");
    EXPECT_EQ(run.value("child-parent-host"), "1");
    EXPECT_EQ(run.value("child-visible"), "1");

    // The font change reached the engine, and the controller went exactly once.
    EXPECT_EQ(run.count("reload-fonts"), 1);
    // An exact count catches both a controller that is never released and one released twice.
    EXPECT_EQ(run.count("release"), 1);
}

TEST(HostProcess, RegistersThePluginsInTheirFixedOrder) {
    const HostRun run = runHost(L"", L"", L"close");
    // Comparing the whole list also fails on an extra or a missing service, not just on a changed
    // order.
    EXPECT_EQ(run.starting("service "),
              (std::vector<std::string>{"service deep_link deep_link", "service file_selector file_selector",
                                        "service secure_storage secure_storage",
                                        "service url_launcher url_launcher"}));
    // ... after the engine exists and before the view is drawn.
    EXPECT_LT(run.index("create"), run.index("service "));
    // With the order proven above, the first and the last service are enough to place all four
    // between create and redraw.
    EXPECT_LT(run.index("service url_launcher"), run.index("redraw"));
}

TEST(HostProcess, ProjectComesFromTheExecutablesFolder) {
    const HostRun run = runHost(L"", L"", L"close");
    // exeFolder ends in a separator, so data follows directly. The paths are compared as UTF-8, so
    // a folder with non-ASCII letters works too.
    const std::string data = utf8(exeFolder()) + "data";
    EXPECT_EQ(run.value("module"), data + "\\app.so");
    EXPECT_EQ(run.value("assets"), data + "\\assets");
    EXPECT_EQ(run.value("icu"), data + "\\icudtl.dat");
}

TEST(HostProcess, ArgumentsReachTheEngineAsUtf8) {
    struct Case {
        const char* name;
        std::wstring arguments;
        std::vector<std::string> hex; // of each entry argument's UTF-8
    };
    // Hex makes every byte visible: a followed by U+011F is 61 c4 9f. The program's own name isn't
    // counted, so the first row expects 0 arguments. The malformed middle argument stays as an
    // empty one, so two keeps its position.
    const Case cases[] = {
        {"none", L"", {}},
        {"plain and Turkish", L"a \"b c\" a\u011f", {"61", "622063", "61c49f"}},
        {"unpaired surrogate keeps its place", L"one x\xD800y two", {"6f6e65", "", "74776f"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HostRun run = runHost(c.arguments, L"", L"close");
        EXPECT_EQ(run.exitCode, 0u);
        EXPECT_EQ(run.value("args"), std::to_string(c.hex.size()));
        std::vector<std::string> seen;
        // The space in the prefix leaves out the args line with the total. Cutting four characters
        // leaves the hex alone, which is empty for an empty argument.
        for (const auto& line : run.starting("arg "))
            seen.push_back(line.substr(4));
        EXPECT_EQ(seen, c.hex);
    }
}

// The application ends itself (installer started, start-up error window
// closed) while only the host's message loop runs.
TEST(HostProcess, ExitAskedByTheEngineEndsTheLoopWithItsCode) {
    struct Case {
        const char* name;
        const wchar_t* script;
        DWORD code;
    };
    // Two different codes, so a host that always ended with the same one would fail a row. Neither
    // script closes the window.
    const Case cases[] = {{"installer started", L"exit=0", 0}, {"start-up error closed", L"exit=1", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HostRun run = runHost(L"", L"", c.script);
        EXPECT_EQ(run.exitCode, c.code);
        EXPECT_EQ(run.count("exit-request " + std::to_string(c.code) + " handler=1"), 1);
        EXPECT_EQ(run.count("release"), 1);
    }
}

// A write still pending when the window closes is on disk once the process
// has ended: the host lets the engine finish before it goes.
TEST(HostProcess, AWritePendingAtCloseIsOnDiskAfterExit) {
    wchar_t temp[MAX_PATH] = {}, target[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    GetTempFileNameW(temp, L"zvw", 0, target);
    // GetTempFileNameW creates the file to reserve its name. It is deleted so that finding it
    // later proves the write took place.
    DeleteFileW(target);
    SetEnvironmentVariableW(L"ZV_STUB_WRITE", target);
    const HostRun run = runHost(L"", L"", L"write,close");
    // Cleared as soon as the run is over, or every later child would inherit the target.
    SetEnvironmentVariableW(L"ZV_STUB_WRITE", nullptr);
    EXPECT_EQ(run.exitCode, 0u);
    // Without a started write, the checks below would say nothing about a pending one.
    ASSERT_EQ(run.count("write-started"), 1);
    EXPECT_EQ(run.count("finish"), 1);
    EXPECT_LT(run.index("finish"), run.index("release")) << "the engine finishes before it goes";

    HANDLE file = CreateFileW(target, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << "the pending write was lost";
    char buffer[64] = {};
    DWORD got = 0;
    ReadFile(file, buffer, sizeof(buffer) - 1, &got, nullptr);
    CloseHandle(file);
    DeleteFileW(target);
    // The whole content is compared, so a file that was created but only partly written fails as
    // well.
    EXPECT_EQ(std::string(buffer, got), "kaydedildi");
}

// The engine asked for the end itself (installer, start-up error): the engine
// still finishes once before it goes.
TEST(HostProcess, AnExitAskedByTheEngineAlsoFinishesOnce) {
    const HostRun run = runHost(L"", L"", L"exit=0");
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_EQ(run.count("finish"), 1);
    EXPECT_LT(run.index("finish"), run.index("release"));
}

// The engine's own answer, asked before any engine exists.
TEST(MonitorDpi, IsTheSystemsPerMonitorDpi) {
    // The same variable as in the window geometry test, with the same default of 96, so both
    // expect one configured monitor.
    const char* configured = std::getenv("ZV_TEST_DPI");
    const unsigned int dpi = configured != nullptr ? static_cast<unsigned int>(std::atoi(configured)) : 96;
    EXPECT_EQ(ZvGetDpiForMonitor(MonitorFromPoint(POINT{10, 10}, MONITOR_DEFAULTTONEAREST)), dpi);
    EXPECT_EQ(ZvGetDpiForMonitor(MonitorFromPoint(POINT{-50000, 90000}, MONITOR_DEFAULTTONEAREST)), dpi)
        << "a point on no monitor takes the nearest one";
    EXPECT_EQ(ZvGetDpiForMonitor(nullptr), dpi) << "none: the primary monitor";
}

TEST(HostProcess, EngineFailureEndsWithOneAndNoWindowEverShows) {
    // The start can fail at two stages, and both must look alike from outside: exit code 1 and no
    // sign of a frame.
    for (const wchar_t* mode : {L"fail-engine", L"fail-view"}) {
        SCOPED_TRACE(utf8(mode));
        const HostRun run = runHost(L"", mode, L"close");
        EXPECT_EQ(run.exitCode, 1u);
        EXPECT_EQ(run.count("shown"), 0);
        EXPECT_EQ(run.index("frame"), -1);
        EXPECT_EQ(run.index("service "), -1) << "no plug-in is registered without an engine";
        // A failed start still releases the controller, and just once.
        EXPECT_EQ(run.count("release"), 1);
    }
}

} // namespace
