#include "platform/win/Win32Platform.h"

#include "platform/win/SystemLibrary.h"
#include "platform/win/SystemTime.h"
#include "platform/win/Win32SettingsPlace.h"
#include "platform/win/Win32WindowReader.h"

#include <string>
#include <utility>
#include <vector>

namespace {

// The one platform whose hooks are set: a window-event callback carries no pointer of its own.
Win32Platform* HookedPlatform = nullptr;

// The events that replace, minimise, hide or show the foreground window, heard from every
// program.
constexpr std::pair<DWORD, DWORD> SystemEvents[] = {
    {EVENT_SYSTEM_FOREGROUND, EVENT_SYSTEM_FOREGROUND},
    {EVENT_SYSTEM_MINIMIZESTART, EVENT_SYSTEM_MINIMIZEEND},
    // A window moved to another virtual desktop, or back (Windows 8 and later).
    {EVENT_OBJECT_CLOAKED, EVENT_OBJECT_UNCLOAKED},
};
// The events that move, resize, rename, show or hide it, heard only from its own thread: every
// caret, tooltip and window of every program raises them.
constexpr std::pair<DWORD, DWORD> ForegroundEvents[] = {
    {EVENT_OBJECT_SHOW, EVENT_OBJECT_HIDE},
    {EVENT_OBJECT_LOCATIONCHANGE, EVENT_OBJECT_NAMECHANGE},
};
constexpr DWORD HookFlags = WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS;
// A hook on another program's events has no events of this one to skip; and Wine 8 drops every
// event of the hooked program when the flag is given with it.
constexpr DWORD ForegroundHookFlags = WINEVENT_OUTOFCONTEXT;

HWND toHwnd(WindowHandle window) {
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(window));
}

bool belongsToThisProgram(WindowHandle window) {
    DWORD process = 0;
    return window != kNoWindow && GetWindowThreadProcessId(toHwnd(window), &process) != 0 &&
           process == GetCurrentProcessId();
}

// A window event that can change where the strip stands: the foreground changed, or the
// foreground window itself (not a caret, a cursor or a control in it) changed.
bool concernsForeground(DWORD event, HWND window, LONG object, LONG child) {
    if (event == EVENT_SYSTEM_FOREGROUND) {
        return true;
    }
    return object == OBJID_WINDOW && child == CHILDID_SELF && window != nullptr &&
           window == GetForegroundWindow();
}

} // namespace

Win32Platform::Win32Platform() {
    SystemLibrary::restrictSearch();
}

Win32Platform::~Win32Platform() {
    Unhook();
    if (FMutex != nullptr) {
        ReleaseMutex(FMutex);
        CloseHandle(FMutex);
    }
}

void Win32Platform::readWindow(WindowFacts& facts) {
    Win32WindowReader::read(facts, FCaptionProbe);
    // Wine's X side raises a window of this program over everything whenever the keyboard focus
    // enters it, also when it is mapped with the focus inside: a moment after it shows, with no
    // event to tell. So the strip over one (the About box) is raised again at each reading.
    facts.restacked = raisesOnlyWhenShownAnew() && belongsToThisProgram(facts.foregroundWindow);
    // A foreground that changed without its event (Wine raises none) is heard from now on.
    if (FChanged) {
        FollowForeground(toHwnd(facts.foregroundWindow));
    }
}

PowerStatus Win32Platform::readPower() {
    SYSTEM_POWER_STATUS status{};
    if (!GetSystemPowerStatus(&status)) {
        return PowerStatus{};
    }
    return PowerStatus{status.ACLineStatus, status.BatteryLifePercent,
                       static_cast<std::uint32_t>(status.BatteryLifeTime),
                       static_cast<std::uint32_t>(status.BatteryFullLifeTime), status.BatteryFlag};
}

LocalTime Win32Platform::localTime(std::chrono::system_clock::time_point when) {
    const SYSTEMTIME universal = SystemTime::toUniversalTime(when);
    SYSTEMTIME local{};
    // The zone active now (read on each call, so a change shows at the next tick).
    if (!SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local)) {
        GetLocalTime(&local);
    }
    return SystemTime::toLocalTime(local);
}

std::optional<LocalTime> Win32Platform::zoneTime(std::u16string_view zone,
                                                 std::chrono::system_clock::time_point when) {
    return FZones.zoneTime(zone, when);
}

void Win32Platform::restoreForeground(WindowHandle window) {
    if (window != kNoWindow) {
        SetForegroundWindow(toHwnd(window));
    }
}

bool Win32Platform::acquireSingleInstance(std::u16string_view name) {
    const std::wstring wideName(name.begin(), name.end());
    const HANDLE mutex = CreateMutexW(nullptr, TRUE, wideName.c_str());
    const DWORD error = GetLastError();
    if (mutex == nullptr) {
        // Access denied: it exists, made by another user's instance.
        return false;
    }
    if (error == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        return false;
    }
    FMutex = mutex;
    return true;
}

std::filesystem::path Win32Platform::programFolder() {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) {
            std::error_code error;
            return std::filesystem::current_path(error);
        }
        if (length < buffer.size()) {
            return std::filesystem::path(std::wstring(buffer.data(), length)).parent_path();
        }
        buffer.resize(buffer.size() * 2);
    }
}

SettingsPlace Win32Platform::settingsPlace() {
    SettingsPlace place = chooseSettingsPlace(probeSettingsPlace(programFolder()));
    prepareSettingsPlace(place);
    return place;
}

std::unique_ptr<Platform> createPlatform() {
    return std::make_unique<Win32Platform>();
}

// Windows always has a desktop to show the strip on.
void Win32Platform::placeWindow(WindowHandle window, const WindowRect& bounds) {
    ::SetWindowPos(toHwnd(window), nullptr, bounds.left, bounds.top, bounds.right - bounds.left,
                   bounds.bottom - bounds.top, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

std::string platformStartNotice(std::string_view) {
    return {};
}

std::string platformStartProblem() {
    return {};
}

bool Win32Platform::raisesOnlyWhenShownAnew() const {
    static const bool underWine = [] {
        const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
        return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
    }();
    return underWine;
}

void Win32Platform::watchWindowChanges(std::function<void()> changed) {
    Unhook();
    FChanged = std::move(changed);
    if (!FChanged) {
        return;
    }
    HookedPlatform = this;
    for (const auto& [first, last] : SystemEvents) {
        if (const HWINEVENTHOOK hook = SetWinEventHook(
                first, last, nullptr, &Win32Platform::OnWinEvent, 0, 0, HookFlags)) {
            FHooks.push_back(hook);
        }
    }
    FollowForeground(GetForegroundWindow());
}

void Win32Platform::FollowForeground(HWND foreground) {
    DWORD process = 0;
    if (foreground != nullptr) {
        GetWindowThreadProcessId(foreground, &process);
    }
    if (process == FHookedProcess) {
        return;
    }
    UnhookForeground();
    if (process == 0 || process == GetCurrentProcessId()) {
        return;
    }
    FHookedProcess = process;
    for (const auto& [first, last] : ForegroundEvents) {
        if (const HWINEVENTHOOK hook =
                SetWinEventHook(first, last, nullptr, &Win32Platform::OnWinEvent, process, 0,
                                ForegroundHookFlags)) {
            FForegroundHooks.push_back(hook);
        }
    }
}

void Win32Platform::UnhookForeground() {
    for (const HWINEVENTHOOK hook : FForegroundHooks) {
        UnhookWinEvent(hook);
    }
    FForegroundHooks.clear();
    FHookedProcess = 0;
}

void Win32Platform::Unhook() {
    UnhookForeground();
    for (const HWINEVENTHOOK hook : FHooks) {
        UnhookWinEvent(hook);
    }
    FHooks.clear();
    if (HookedPlatform == this) {
        HookedPlatform = nullptr;
    }
}

void CALLBACK Win32Platform::OnWinEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG object,
                                        LONG child, DWORD, DWORD) {
    Win32Platform* platform = HookedPlatform;
    if (platform == nullptr || !platform->FChanged) {
        return;
    }
    ++platform->FReportsHeard;
    if (event == EVENT_SYSTEM_FOREGROUND) {
        platform->FollowForeground(window);
    }
    if (concernsForeground(event, window, object, child)) {
        platform->FChanged();
    }
}
