// A small Win32 program the end-to-end tests run under Wine beside the clock: it makes test
// windows and reports what Windows says of the desktop.
//
//   wine_probe window TITLE X Y WIDTH HEIGHT   a captioned window in front; prints
//                                              "window HWND LEFT TOP RIGHT BOTTOM" and
//                                              "metrics CYFRAME CYCAPTION CXSIZE DPI", then runs
//                                              until it is closed. Like a window of Windows, it
//                                              raises the location event of its moves from its
//                                              own thread (Wine 8 raises none itself).
//                                              It also prints "buttons LEFT": the first column of
//                                              its leftmost caption button, as its own hit tests
//                                              answer mid-caption.
//   wine_probe maximised TITLE                 the same, maximised
//   wine_probe drawn KIND TITLE X Y WIDTH HEIGHT
//                                              a window that removes the system's frame
//                                              (WM_NCCALCSIZE) and draws its own title band:
//                                              tabs, a drag area and three buttons answering hit
//                                              tests, as a browser does. KIND chromium (a drag
//                                              area 200 wide), terminal (4 wide), client (the same
//                                              drawing, HTCLIENT everywhere) or unaware (chromium
//                                              in a DPI-unaware process, at 96-dpi sizes, a drag
//                                              area 300 wide). Prints
//                                              "window ...", "metrics ..." and "bar BUTTONSLEFT
//                                              DRAGLEFT BANDTOP BANDBOTTOM" in screen pixels.
//   wine_probe point X Y [do]                  what a screen reader finds by pointer at (X, Y)
//                                              (AccessibleObjectFromPoint): prints "point ROLE
//                                              STATE(hex)", then NAME and DEFAULTACTION after
//                                              tabs; with "do", runs its default action
//   wine_probe load NAME                       LoadLibraryW(NAME), searched as a plain program
//                                              searches: exit status 0 when it loaded
//   wine_probe activate TITLE                  brings the window of that title to the front
//   wine_probe activate-class CLASS            the same, by window class
//   wine_probe state                           prints "foreground HWND TITLE", "menus N"
//                                              (popup menus shown now) and, for each,
//                                              "menu LEFT TOP RIGHT BOTTOM"
//   wine_probe move TITLE X Y WIDTH HEIGHT     moves and sizes the window of that title, then
//                                              waits up to 3 s for the clock's strip to stand
//                                              in its title bar at the formula's place and
//                                              prints "followed MILLISECONDS"
//   wine_probe client TITLE                    prints "client LEFT TOP RIGHT BOTTOM": the
//                                              client area of the shown window of that title
//                                              in screen coordinates, and "window ..." its
//                                              rectangle
//   wine_probe tooltip                         prints "tooltip TEXT" (line breaks as \n): the text
//                                              of the tooltip the clock window shows now
//   wine_probe accessible CLASS                prints "accessible ROLE NAME": what a screen
//                                              reader gets of the client area of the window
//                                              of that class (AccessibleObjectFromWindow)
//   wine_probe controls TITLE                  prints, for each child window of the shown window
//                                              of that title, what a screen reader gets of its
//                                              client area: "control", ROLE, STATE (hex), NAME
//                                              and VALUE ("-" for none), separated by tabs
//   wine_probe title-of-class CLASS            prints "title TITLE" of the window of that class
//   wine_probe noise SECONDS RATE              windows of its own, never in front, raise
//                                              location and name events (of the windows, a
//                                              child and a caret) RATE times a second each
//                                              for SECONDS (at 0 they only stand there); prints
//                                              "raised N"
//   wine_probe reports                         prints "reports N": the window events the
//                                              clock's platform has taken in
//   wine_probe end-session                     sends WM_QUERYENDSESSION and then WM_ENDSESSION
//                                              to every top-level window of the clock's
//                                              program, as a log-off does; prints "query N
//                                              YES" (windows asked, all agreed) and "ended"
// Exit status 0 when done, 1 when the window was not found or did not come to the front (or a
// window refused to end the session), 2 on a wrong command line.
#include <windows.h>

#include <oleacc.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr wchar_t ProbeClass[] = L"HovraProbeWindow";

std::string utf8(const std::wstring& text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(), size,
                        nullptr, nullptr);
    return out;
}

void say(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

std::string hex(HWND window) {
    char text[32];
    std::snprintf(text, sizeof text, "%llx",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(window)));
    return text;
}

std::wstring titleOf(HWND window) {
    wchar_t title[256] = {};
    GetWindowTextW(window, title, 256);
    return title;
}

LRESULT CALLBACK probeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    if (message == WM_WINDOWPOSCHANGED) {
        const LRESULT result = DefWindowProcW(window, message, wParam, lParam);
        const auto* place = reinterpret_cast<const WINDOWPOS*>(lParam);
        if ((place->flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE)) {
            NotifyWinEvent(EVENT_OBJECT_LOCATIONCHANGE, window, OBJID_WINDOW, CHILDID_SELF);
        }
        return result;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

bool isCaptionButton(LRESULT answer) {
    return answer == HTMINBUTTON || answer == HTMAXBUTTON || answer == HTCLOSE || answer == HTHELP;
}

// The first column of the leftmost caption button of `window`, as it answers hit tests along
// the middle of its caption, right to left; the window's right edge when it answers none.
int leftmostButton(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    const int y = rect.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2;
    int left = rect.right;
    bool seen = false;
    for (int x = rect.right - 1; x >= rect.left; --x) {
        const bool button =
            isCaptionButton(SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(x, y)));
        if (button) {
            left = x;
            seen = true;
        } else if (seen) {
            break;
        }
    }
    return left;
}

// The title band a drawn window makes, in its own pixels: resize rows at the top, three buttons
// at the top right, tabs from the left up to a drag area before the buttons.
struct DrawnBar {
    int edge = 4;
    int button = 46;
    int buttonHeight = 30;
    int bandBottom = 40;
    int drag = 200;
    bool answersClient = false;
};
DrawnBar Drawn;

LRESULT drawnHitTest(HWND window, LPARAM point) {
    if (Drawn.answersClient) {
        return HTCLIENT;
    }
    RECT rect{};
    GetWindowRect(window, &rect);
    const int x = static_cast<short>(LOWORD(point)) - rect.left;
    const int y = static_cast<short>(HIWORD(point)) - rect.top;
    const int width = rect.right - rect.left;
    const int buttonsLeft = width - 3 * Drawn.button;
    if (x < 0 || y < 0 || x >= width || y >= rect.bottom - rect.top) {
        return HTNOWHERE;
    }
    if (y < Drawn.edge) {
        return x >= width - Drawn.edge ? HTTOPRIGHT : HTTOP;
    }
    if (x >= buttonsLeft && y < Drawn.buttonHeight) {
        const LRESULT buttons[] = {HTMINBUTTON, HTMAXBUTTON, HTCLOSE};
        return buttons[(x - buttonsLeft) / Drawn.button];
    }
    if (y < Drawn.bandBottom) {
        return x >= buttonsLeft - Drawn.drag ? HTCAPTION : HTCLIENT;
    }
    return HTCLIENT;
}

void paintDrawn(HWND window) {
    PAINTSTRUCT paint{};
    const HDC dc = BeginPaint(window, &paint);
    RECT rect{};
    GetClientRect(window, &rect);
    const auto fill = [&](int left, int top, int right, int bottom, COLORREF colour) {
        const RECT area{left, top, right, bottom};
        const HBRUSH brush = CreateSolidBrush(colour);
        FillRect(dc, &area, brush);
        DeleteObject(brush);
    };
    const int buttonsLeft = rect.right - 3 * Drawn.button;
    fill(0, 0, rect.right, rect.bottom, RGB(255, 255, 255));
    fill(0, 0, rect.right, Drawn.bandBottom, RGB(60, 60, 60));
    fill(8, Drawn.edge + 4, buttonsLeft - Drawn.drag, Drawn.bandBottom, RGB(110, 110, 150));
    for (int i = 0; i < 3; ++i) {
        fill(buttonsLeft + i * Drawn.button + 1, 0, buttonsLeft + (i + 1) * Drawn.button - 1,
             Drawn.buttonHeight, RGB(90, 90, 90));
    }
    EndPaint(window, &paint);
}

LRESULT CALLBACK drawnProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCCALCSIZE:
        if (wParam) {
            return 0; // the client area is the whole window: no frame, no caption
        }
        break;
    case WM_NCHITTEST:
        return drawnHitTest(window, lParam);
    case WM_PAINT:
        paintDrawn(window);
        return 0;
    default:
        break;
    }
    return probeProc(window, message, wParam, lParam);
}

// Waits up to two seconds for `window` to be the foreground window, asking again meanwhile.
bool bringToFront(HWND window) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (GetForegroundWindow() == window) {
            return true;
        }
        SetForegroundWindow(window);
        Sleep(20);
    }
    return GetForegroundWindow() == window;
}

std::string rectText(const RECT& rect);

void reportWindow(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    say("window " + hex(window) + " " + rectText(rect));
    say("metrics " + std::to_string(GetSystemMetrics(SM_CYFRAME)) + " " +
        std::to_string(GetSystemMetrics(SM_CYCAPTION)) + " " +
        std::to_string(GetSystemMetrics(SM_CXSIZE)) + " " +
        std::to_string(GetDpiForWindow(window)));
}

int runLoop() {
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}

HWND makeWindow(const wchar_t* className, WNDPROC procedure, const std::wstring& title, int x,
                int y, int width, int height) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszClassName = className;
    RegisterClassExW(&windowClass);
    return CreateWindowExW(0, className, title.c_str(), WS_OVERLAPPEDWINDOW, x, y, width, height,
                           nullptr, nullptr, windowClass.hInstance, nullptr);
}

int runWindow(const std::wstring& title, int x, int y, int width, int height, int show) {
    const HWND window = makeWindow(ProbeClass, probeProc, title, x, y, width, height);
    if (window == nullptr) {
        return 1;
    }
    ShowWindow(window, show);
    bringToFront(window);
    say("buttons " + std::to_string(leftmostButton(window)));
    reportWindow(window);
    return runLoop();
}

// The sizes of a drawn bar in design pixels at 96 dpi; scaled to the screen's unless unaware.
int runDrawn(const std::wstring& kind, const std::wstring& title, int x, int y, int width,
             int height) {
    if (kind == L"unaware") {
        SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_UNAWARE);
        Drawn.drag = 300; // the strip at 2x fits in its 96-dpi pixels too
    } else if (kind == L"terminal") {
        Drawn.drag = 4;
    } else if (kind == L"client") {
        Drawn.answersClient = true;
    } else if (kind != L"chromium") {
        return 2;
    }
    const HWND window = makeWindow(L"HovraProbeDrawn", drawnProc, title, x, y, width, height);
    if (window == nullptr) {
        return 1;
    }
    const int dpi = kind == L"unaware" ? 96 : static_cast<int>(GetDpiForWindow(window));
    for (int* size :
         {&Drawn.edge, &Drawn.button, &Drawn.buttonHeight, &Drawn.bandBottom, &Drawn.drag}) {
        *size = MulDiv(*size, dpi, 96);
    }
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    ShowWindow(window, SW_SHOW);
    bringToFront(window);
    RECT rect{};
    GetWindowRect(window, &rect);
    const int buttonsLeft = rect.right - 3 * Drawn.button;
    say("bar " + std::to_string(buttonsLeft) + " " + std::to_string(buttonsLeft - Drawn.drag) +
        " " + std::to_string(rect.top + Drawn.edge) + " " +
        std::to_string(rect.top + Drawn.bandBottom));
    reportWindow(window);
    return runLoop();
}

std::string rectText(const RECT& rect) {
    return std::to_string(rect.left) + " " + std::to_string(rect.top) + " " +
           std::to_string(rect.right) + " " + std::to_string(rect.bottom);
}

BOOL CALLBACK noteMenu(HWND window, LPARAM menus) {
    wchar_t name[16] = {};
    GetClassNameW(window, name, 16);
    if (std::wstring(name) == L"#32768" && IsWindowVisible(window)) {
        reinterpret_cast<std::vector<HWND>*>(menus)->push_back(window);
    }
    return TRUE;
}

int reportState() {
    const HWND foreground = GetForegroundWindow();
    say("foreground " + hex(foreground) + " " + utf8(titleOf(foreground)));
    std::vector<HWND> menus;
    EnumWindows(noteMenu, reinterpret_cast<LPARAM>(&menus));
    say("menus " + std::to_string(menus.size()));
    for (const HWND menu : menus) {
        RECT rect{};
        GetWindowRect(menu, &rect);
        say("menu " + rectText(rect));
    }
    return 0;
}

// Where the strip's right edge stands over a captioned window: 2 pixels left of its leftmost
// caption button, within the caption's rows.
bool stripStandsOver(HWND window, int buttonsLeft) {
    const HWND strip = FindWindowW(L"TfmHovra", nullptr);
    RECT target{};
    RECT placed{};
    if (strip == nullptr || !IsWindowVisible(strip) || !GetWindowRect(window, &target) ||
        !GetWindowRect(strip, &placed)) {
        return false;
    }
    const int frame = GetSystemMetrics(SM_CYFRAME);
    const int bar = target.top + frame;
    return placed.right == buttonsLeft - 2 && placed.top >= bar &&
           placed.bottom <= bar + GetSystemMetrics(SM_CYCAPTION);
}

// Timed in this process, so that what it measures is the clock's reaction alone.
int moveAndWait(const std::wstring& title, int x, int y, int width, int height) {
    const HWND window = FindWindowW(nullptr, title.c_str());
    if (window == nullptr) {
        return 1;
    }
    // Asked before the move and outside the time: the buttons keep their place from the right
    // edge, and the clock asks the window too, whose answers must not wait behind these.
    RECT before{};
    GetWindowRect(window, &before);
    const int buttonsFromRight = before.right - leftmostButton(window);
    LARGE_INTEGER frequency{}, start{}, now{};
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    // The window's own thread moves it and raises the event, as Windows does.
    SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    RECT moved{};
    GetWindowRect(window, &moved);
    const int buttonsLeft = moved.right - buttonsFromRight;
    for (;;) {
        QueryPerformanceCounter(&now);
        const long long elapsed = (now.QuadPart - start.QuadPart) * 1000 / frequency.QuadPart;
        if (stripStandsOver(window, buttonsLeft)) {
            say("followed " + std::to_string(elapsed));
            return 0;
        }
        if (elapsed > 3000) {
            return 1;
        }
        Sleep(1);
    }
}

int reportClient(const std::wstring& title) {
    const HWND window = FindWindowW(nullptr, title.c_str());
    if (window == nullptr || !IsWindowVisible(window)) {
        return 1;
    }
    RECT client{};
    GetClientRect(window, &client);
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
    say("client " + std::to_string(client.left) + " " + std::to_string(client.top) + " " +
        std::to_string(client.right) + " " + std::to_string(client.bottom));
    RECT frame{};
    GetWindowRect(window, &frame);
    say("window " + rectText(frame));
    return 0;
}

std::string textOrDash(HRESULT got, BSTR text);

int reportAtPoint(int x, int y, bool doDefault) {
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
        return 1;
    }
    IAccessible* object = nullptr;
    VARIANT child{};
    int status = 1;
    if (SUCCEEDED(AccessibleObjectFromPoint(POINT{x, y}, &object, &child)) && object != nullptr) {
        VARIANT role{};
        VARIANT state{};
        BSTR name = nullptr;
        BSTR action = nullptr;
        if (SUCCEEDED(object->get_accRole(child, &role)) && role.vt == VT_I4 &&
            SUCCEEDED(object->get_accState(child, &state)) && state.vt == VT_I4) {
            const HRESULT named = object->get_accName(child, &name);
            const HRESULT described = object->get_accDefaultAction(child, &action);
            char numbers[48];
            std::snprintf(numbers, sizeof numbers, "point %ld %lx\t", role.lVal,
                          static_cast<unsigned long>(state.lVal));
            say(numbers + textOrDash(named, name) + "\t" + textOrDash(described, action));
            status = !doDefault || SUCCEEDED(object->accDoDefaultAction(child)) ? 0 : 1;
        }
        object->Release();
    }
    CoUninitialize();
    return status;
}

int reportTitleOfClass(const std::wstring& windowClass) {
    const HWND window = FindWindowW(windowClass.c_str(), nullptr);
    if (window == nullptr) {
        return 1;
    }
    say("title " + utf8(titleOf(window)));
    return 0;
}

// A shown tooltip whose owner is the clock window.
HWND clockTooltip() {
    for (HWND tip = FindWindowExW(nullptr, nullptr, L"tooltips_class32", nullptr); tip != nullptr;
         tip = FindWindowExW(nullptr, tip, L"tooltips_class32", nullptr)) {
        wchar_t ownerClass[64] = {};
        GetClassNameW(GetWindow(tip, GW_OWNER), ownerClass, 64);
        if (IsWindowVisible(tip) && std::wstring(ownerClass) == L"TfmHovra") {
            return tip;
        }
    }
    return nullptr;
}

int reportTooltip() {
    const HWND tip = clockTooltip();
    if (tip == nullptr) {
        return 1;
    }
    wchar_t text[2048] = {};
    SendMessageW(tip, WM_GETTEXT, 2048, reinterpret_cast<LPARAM>(text));
    std::wstring shown;
    for (const wchar_t* c = text; *c != 0; ++c) {
        if (*c == L'\n') {
            shown += L"\\n";
        } else if (*c != L'\r') {
            shown += *c;
        }
    }
    say("tooltip " + utf8(shown));
    return 0;
}

int reportAccessible(const std::wstring& windowClass) {
    const HWND window = FindWindowW(windowClass.c_str(), nullptr);
    if (window == nullptr || FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
        return 1;
    }
    int status = 1;
    IAccessible* object = nullptr;
    const HRESULT got =
        AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                   reinterpret_cast<void**>(&object));
    if (FAILED(got)) {
        char line[64];
        std::snprintf(line, sizeof line, "failed AccessibleObjectFromWindow %08lx",
                      static_cast<unsigned long>(got));
        say(line);
    }
    if (SUCCEEDED(got) && object != nullptr) {
        VARIANT self{};
        self.vt = VT_I4;
        self.lVal = CHILDID_SELF;
        VARIANT role{};
        BSTR name = nullptr;
        if (SUCCEEDED(object->get_accRole(self, &role)) && role.vt == VT_I4 &&
            SUCCEEDED(object->get_accName(self, &name)) && name != nullptr) {
            say("accessible " + std::to_string(role.lVal) + " " +
                utf8(std::wstring(name, SysStringLen(name))));
            status = 0;
        } else {
            say("failed role or name");
        }
        SysFreeString(name);
        object->Release();
    }
    CoUninitialize();
    return status;
}

// The text a call gave, and "-" when it gave none.
std::string textOrDash(HRESULT got, BSTR text) {
    std::string out = got == S_OK && text != nullptr ? utf8(std::wstring(text, SysStringLen(text)))
                                                     : std::string("-");
    SysFreeString(text);
    return out;
}

BOOL CALLBACK reportControl(HWND control, LPARAM) {
    IAccessible* object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT),
                                          __uuidof(IAccessible),
                                          reinterpret_cast<void**>(&object))) ||
        object == nullptr) {
        return TRUE;
    }
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    VARIANT role{};
    VARIANT state{};
    BSTR name = nullptr;
    BSTR value = nullptr;
    const bool known = SUCCEEDED(object->get_accRole(self, &role)) && role.vt == VT_I4 &&
                       SUCCEEDED(object->get_accState(self, &state)) && state.vt == VT_I4;
    const HRESULT named = object->get_accName(self, &name);
    const HRESULT valued = object->get_accValue(self, &value);
    if (known) {
        char numbers[48];
        std::snprintf(numbers, sizeof numbers, "\t%ld\t%lx\t", role.lVal,
                      static_cast<unsigned long>(state.lVal));
        say("control" + std::string(numbers) + textOrDash(named, name) + "\t" +
            textOrDash(valued, value));
    } else {
        SysFreeString(name);
        SysFreeString(value);
    }
    object->Release();
    return TRUE;
}

int reportControls(const std::wstring& title) {
    const HWND window = FindWindowW(nullptr, title.c_str());
    if (window == nullptr || !IsWindowVisible(window) ||
        FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
        return 1;
    }
    EnumChildWindows(window, reportControl, 0);
    CoUninitialize();
    return 0;
}

LRESULT CALLBACK quietProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_MOUSEACTIVATE) {
        return MA_NOACTIVATE;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Windows of this program that never come to the front raise the events every program's
// windows raise while it works: moves and renames of the windows and of a child, a caret's
// moves.
int makeNoise(int seconds, int rate) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = quietProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    windowClass.lpszClassName = L"HovraProbeNoise";
    RegisterClassExW(&windowClass);
    std::vector<HWND> windows;
    for (int i = 0; i < 2; ++i) {
        const HWND window =
            CreateWindowExW(WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, windowClass.lpszClassName,
                            L"Noise", WS_POPUP | WS_BORDER, 900 + 40 * i, 600, 60, 40, nullptr,
                            nullptr, windowClass.hInstance, nullptr);
        ShowWindow(window, SW_SHOWNOACTIVATE);
        windows.push_back(window);
    }
    const HWND child = CreateWindowExW(0, L"STATIC", L"child", WS_CHILD | WS_VISIBLE, 2, 2, 20, 10,
                                       windows.front(), nullptr, windowClass.hInstance, nullptr);
    LARGE_INTEGER frequency{}, start{}, now{};
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    long long raised = 0;
    // At a rate of 0 the windows only stand there as long: the same program, without events.
    const long long rounds = static_cast<long long>(seconds) * (rate > 0 ? rate : 1);
    for (long long round = 0; round < rounds; ++round) {
        for (const HWND window : rate > 0 ? windows : std::vector<HWND>{}) {
            NotifyWinEvent(EVENT_OBJECT_LOCATIONCHANGE, window, OBJID_WINDOW, CHILDID_SELF);
            NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, window, OBJID_WINDOW, CHILDID_SELF);
            raised += 2;
        }
        if (rate > 0) {
            NotifyWinEvent(EVENT_OBJECT_LOCATIONCHANGE, child, OBJID_WINDOW, CHILDID_SELF);
            NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, child, OBJID_WINDOW, CHILDID_SELF);
            NotifyWinEvent(EVENT_OBJECT_LOCATIONCHANGE, child, OBJID_CARET, CHILDID_SELF);
            raised += 3;
        }
        MSG message{};
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&message);
        }
        // Paced to the rate: the next round waits for its own time.
        const long long due =
            start.QuadPart + (round + 1) * frequency.QuadPart / (rate > 0 ? rate : 1);
        for (QueryPerformanceCounter(&now); now.QuadPart < due; QueryPerformanceCounter(&now)) {
            Sleep(1);
        }
    }
    const HWND foreground = GetForegroundWindow();
    for (const HWND window : windows) {
        if (window == foreground) {
            say("foreground taken");
            return 1;
        }
        DestroyWindow(window);
    }
    say("raised " + std::to_string(raised));
    return 0;
}

HWND clockWindow() {
    return FindWindowW(L"TfmHovra", nullptr);
}

int reportReports() {
    const HWND clock = clockWindow();
    DWORD_PTR heard = 0;
    if (clock == nullptr ||
        SendMessageTimeoutW(clock, RegisterWindowMessageW(L"Hovra.WindowReportsHeard"), 0, 0,
                            SMTO_ABORTIFHUNG, 5000, &heard) == 0) {
        return 1;
    }
    say("reports " + std::to_string(heard));
    return 0;
}

struct ProgramWindows {
    DWORD process = 0;
    std::vector<HWND> windows;
};

BOOL CALLBACK noteProgramWindow(HWND window, LPARAM found) {
    auto* program = reinterpret_cast<ProgramWindows*>(found);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == program->process) {
        program->windows.push_back(window);
    }
    return TRUE;
}

// As a log-off: every top-level window of the program is asked, then told the session ends.
int endSession() {
    const HWND clock = clockWindow();
    ProgramWindows program;
    if (clock == nullptr || GetWindowThreadProcessId(clock, &program.process) == 0) {
        return 1;
    }
    EnumWindows(noteProgramWindow, reinterpret_cast<LPARAM>(&program));
    bool agreed = true;
    for (const HWND window : program.windows) {
        DWORD_PTR answer = 0;
        agreed = agreed &&
                 SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF,
                                     SMTO_ABORTIFHUNG, 5000, &answer) != 0 &&
                 answer != FALSE;
    }
    say("query " + std::to_string(program.windows.size()) + (agreed ? " YES" : " NO"));
    if (!agreed) {
        return 1;
    }
    for (const HWND window : program.windows) {
        DWORD_PTR ignored = 0;
        SendMessageTimeoutW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG, 5000,
                            &ignored);
    }
    say("ended");
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring command = argc > 1 ? argv[1] : L"";
    if (command == L"window" && argc == 7) {
        return runWindow(argv[2], _wtoi(argv[3]), _wtoi(argv[4]), _wtoi(argv[5]), _wtoi(argv[6]),
                         SW_SHOW);
    }
    if (command == L"point" && (argc == 4 || (argc == 5 && std::wstring(argv[4]) == L"do"))) {
        return reportAtPoint(_wtoi(argv[2]), _wtoi(argv[3]), argc == 5);
    }
    if (command == L"load" && argc == 3) {
        return LoadLibraryW(argv[2]) != nullptr ? 0 : 1;
    }
    if (command == L"maximised" && argc == 3) {
        return runWindow(argv[2], 100, 100, 400, 300, SW_SHOWMAXIMIZED);
    }
    if (command == L"drawn" && argc == 8) {
        return runDrawn(argv[2], argv[3], _wtoi(argv[4]), _wtoi(argv[5]), _wtoi(argv[6]),
                        _wtoi(argv[7]));
    }
    if (command == L"activate" && argc == 3) {
        const HWND window = FindWindowW(nullptr, argv[2]);
        return window != nullptr && bringToFront(window) ? 0 : 1;
    }
    if (command == L"activate-class" && argc == 3) {
        const HWND window = FindWindowW(argv[2], nullptr);
        return window != nullptr && bringToFront(window) ? 0 : 1;
    }
    if (command == L"move" && argc == 7) {
        return moveAndWait(argv[2], _wtoi(argv[3]), _wtoi(argv[4]), _wtoi(argv[5]), _wtoi(argv[6]));
    }
    if (command == L"state" && argc == 2) {
        return reportState();
    }
    if (command == L"client" && argc == 3) {
        return reportClient(argv[2]);
    }
    if (command == L"tooltip" && argc == 2) {
        return reportTooltip();
    }
    if (command == L"accessible" && argc == 3) {
        return reportAccessible(argv[2]);
    }
    if (command == L"controls" && argc == 3) {
        return reportControls(argv[2]);
    }
    if (command == L"title-of-class" && argc == 3) {
        return reportTitleOfClass(argv[2]);
    }
    if (command == L"noise" && argc == 4) {
        return makeNoise(_wtoi(argv[2]), _wtoi(argv[3]));
    }
    if (command == L"reports" && argc == 2) {
        return reportReports();
    }
    if (command == L"end-session" && argc == 2) {
        return endSession();
    }
    std::fputs("usage: wine_probe window TITLE X Y W H | maximised TITLE | point X Y [do] | load "
               "NAME | drawn KIND "
               "TITLE X Y W "
               "H | activate TITLE | activate-class CLASS | "
               "move TITLE X Y W H | state | client TITLE | tooltip | accessible CLASS | "
               "title-of-class CLASS | noise SECONDS RATE | reports | end-session\n",
               stderr);
    return 2;
}
