#include "win32/app/Main.h"
#include "win32/dialogs/Setting.h"
#include "win32/dialogs/ver.h"

#include "core/app/AppIdentity.h"
#include "core/app/ClockDesign.h"
#include "core/app/ClockMenu.h"
#include "core/app/Tick.h"
#include "core/controls/GlyphStrip.h"
#include "platform/Platform.h"
#include "win32/app/Resources.h"
#include "win32/app/StripAccessible.h"
#include "win32/app/StripTooltip.h"
#include "win32/controls/BMPLabel.h"
#include "win32/controls/Panel.h"
#include "win32/controls/WideText.h"

#include <algorithm>
#include <utility>

namespace {

constexpr wchar_t ClassName[] = L"TfmHovra";
// The timers (tmTime, and the one-shot one of the follow steps) and the message that shows a
// load's problems after the running handler.
constexpr UINT_PTR tmTime = 1;
constexpr UINT_PTR FollowTimer = 2;
constexpr int MenuHotKeyId = 1;
constexpr UINT WM_SHOWPROBLEMS = WM_APP + 1;

// Asked by measurements and tests of another process: how many window events the platform's
// watch has taken in (Platform::windowReportsHeard). A count, nothing else, is answered.
UINT reportsHeardMessage() {
    static const UINT message = RegisterWindowMessageW(L"Hovra.WindowReportsHeard");
    return message;
}

// Closes a shown window of this thread other than the clock window, as its close box would:
// a dialog drops what was not saved.
BOOL CALLBACK closeOtherWindow(HWND window, LPARAM clockWindow) {
    if (window != reinterpret_cast<HWND>(clockWindow) && IsWindowVisible(window)) {
        SendMessageW(window, WM_CLOSE, 0, 0);
    }
    return TRUE;
}

RECT clientOf(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    return client;
}

} // namespace

TfmHovra::TfmHovra(Platform& platform, SettingsReader readSettings, Clock clock)
    : PVtmVer(AppIdentity::Version), FPlatform(platform),
      FController(*this, platform, platform.programFolder(), std::move(readSettings), clock),
      FDetails(platform, platform, clock) {
    const std::u16string caption = std::u16string(AppIdentity::ProgramName) + PVtmVer;
    const RECT design{0, 0, ClockDesign::LabelWidth + 8, ClockDesign::LabelHeight + 4};
    // A tool window has no taskbar button and no place in the task switcher.
    CreateHandle(ClassName, 0, WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, WS_POPUP,
                 nullptr, design, wide(caption));
    const HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_HOVRA));
    SendMessageW(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    SendMessageW(Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    reportsHeardMessage();
    CreateComponents();
    CreateMenu();
    CreateDetails();
    // Between ticks the strip follows what the platform reports of the foreground window.
    FPlatform.watchWindowChanges([this] { FController.windowChanged(); });
    FController.useSettingsPlace(FPlatform.settingsPlace());
    FController.start();
}

TfmHovra::~TfmHovra() {
    FPlatform.watchWindowChanges({});
    KillTimer(Handle(), tmTime);
    KillTimer(Handle(), FollowTimer);
    bmplblDateTime.reset();
    if (pmMain != nullptr) {
        DestroyMenu(pmMain);
    }
}

void TfmHovra::CreateComponents() {
    const RECT client = clientOf(Handle());
    pnlMain = std::make_unique<TPanel>(Handle(), client);
    pnlDate = std::make_unique<TPanel>(pnlMain->Handle(), client);
    pnlDate->SetColor(ClockDesign::UnplacedColor);
    pnlDate->SetBevelInner(TPanel::TBevel::bvLowered);

    bmplblDateTime = std::make_unique<TBitmapLabel>(*pnlDate);
    bmplblDateTime->SetBaseBitmap(&GlyphStrip::builtin());
    bmplblDateTime->SetBitmapString(GlyphStrip::BuiltinBitmapString);
    bmplblDateTime->SetCaption(ClockDesign::LabelCaption);
    bmplblDateTime->SetBounds(ClockDesign::LabelLeft, ClockDesign::LabelTop,
                              ClockDesign::LabelWidth, ClockDesign::LabelHeight);
    bmplblDateTime->SetVisible(false);

    pnlDate->OnMouseDown = [this](MouseButton button) { pnlDateMouseDown(button); };
    pnlDate->OnDblClick = [this] { pnlDateDblClick(); };
    bmplblDateTime->OnMouseDown = pnlDate->OnMouseDown;
    bmplblDateTime->OnDblClick = pnlDate->OnDblClick;
}

void TfmHovra::CreateMenu() {
    pmMain = CreatePopupMenu();
    for (const ClockMenuItem& item : ClockMenuItems) {
        const std::u16string caption(item.caption);
        AppendMenuW(pmMain, MF_STRING, static_cast<UINT_PTR>(item.command), wide(caption));
    }
}

LRESULT TfmHovra::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NOTIFY:
        if (LRESULT result = 0;
            FTooltip && FTooltip->Notify(*reinterpret_cast<const NMHDR*>(lParam), lParam, result)) {
            return result;
        }
        return TWinControl::WndProc(message, wParam, lParam);
    case WM_GETOBJECT:
        if (LRESULT result = 0; FAccessible && FAccessible->Answer(wParam, lParam, result)) {
            return result;
        }
        return TWinControl::WndProc(message, wParam, lParam);
    case WM_MOUSEACTIVATE:
        // A click on the strip leaves the foreground where it is.
        return MA_NOACTIVATE;
    case WM_SIZE:
        if (pnlMain && pnlDate) {
            const RECT client = clientOf(Handle());
            pnlMain->SetBounds(client);
            pnlDate->SetBounds(client);
        }
        return 0;
    case WM_TIMER:
        if (wParam == tmTime) {
            tmTimeTimer();
        } else if (wParam == TStripTooltip::RefreshTimer && FTooltip) {
            FTooltip->Refresh();
        } else if (wParam == FollowTimer) {
            KillTimer(Handle(), FollowTimer);
            FController.follow();
        }
        return 0;
    case WM_SHOWPROBLEMS:
        ShowProblems();
        return 0;
    case WM_CLOSE:
        if (FormCloseQuery()) {
            FormClose();
        }
        return 0;
    case WM_QUERYENDSESSION:
        // Nothing to ask the user and nothing to save: the log-off never waits for the clock.
        return TRUE;
    case WM_ENDSESSION:
        if (wParam != FALSE) {
            EndSession();
        }
        return 0;
    case WM_HOTKEY:
        if (wParam == MenuHotKeyId) {
            OpenMenuAtStrip();
        }
        return 0;
    case WM_DESTROY:
        UnregisterHotKey(Handle(), MenuHotKeyId);
        PostQuitMessage(0);
        return 0;
    default:
        if (FAccessible && FAccessible->RunsPostedAction(message)) {
            return 0;
        }
        if (message == reportsHeardMessage() && message != 0) {
            return static_cast<LRESULT>(FPlatform.windowReportsHeard());
        }
        return TWinControl::WndProc(message, wParam, lParam);
    }
}

// The session ends (log-off, shutdown): an open dialog closes without saving, as its close box
// would, and the program ends as a close does. All of it before this returns, as the system may
// end the process any time after.
void TfmHovra::EndSession() {
    EnumThreadWindows(GetCurrentThreadId(), &closeOtherWindow, reinterpret_cast<LPARAM>(Handle()));
    if (Handle() != nullptr && FormCloseQuery()) {
        FormClose();
    }
}

void TfmHovra::tmTimeTimer() {
    // From its first firing on, once a second; the tick may set it again.
    if (FTickInterval != TickPeriod) {
        startTickTimer(TickPeriod);
    }
    FController.tick();
}

// The strip's details for the mouse and for screen readers; nothing of them runs at rest.
void TfmHovra::CreateDetails() {
    FTooltip = std::make_unique<TStripTooltip>(
        Handle(), pnlDate->Handle(),
        [this] { return FDetails.tooltipText(FController.settings()); },
        [this] { return FDetails.untilNextSecond(); });
    FAccessible = std::make_unique<TStripAccessible>(
        Handle(), std::initializer_list<HWND>{pnlMain->Handle(), pnlDate->Handle()},
        [this] { return FDetails.accessibleName(FController.settings()); },
        [this] { OpenMenuAtStrip(); });
    // MOD_NOREPEAT (Windows 7 and later): a held key opens the menu once. Taken by another
    // program, the menu stays reachable by the pointer and the screen reader.
    RegisterHotKey(Handle(), MenuHotKeyId, MenuHotKeyModifiers | MOD_NOREPEAT, MenuHotKey);
}

void TfmHovra::OpenMenuAtStrip() {
    FMenuAtStrip = true;
    FController.mouseDown(MouseButton::Right);
    FMenuAtStrip = false;
}

void TfmHovra::pnlDateMouseDown(MouseButton button) {
    FController.mouseDown(button);
}

void TfmHovra::pnlDateDblClick() {
    FController.doubleClick();
}

bool TfmHovra::FormCloseQuery() {
    return FController.closeQuery();
}

void TfmHovra::FormClose() {
    FController.closed();
    DestroyWindow(Handle());
}

void TfmHovra::ShowProblems() {
    if (FPendingProblems.empty()) {
        return;
    }
    const std::u16string message = std::exchange(FPendingProblems, {});
    std::u16string title;
    title.resize(static_cast<std::size_t>(GetWindowTextLengthW(Handle())) + 1);
    title.resize(static_cast<std::size_t>(GetWindowTextW(
        Handle(), reinterpret_cast<wchar_t*>(title.data()), static_cast<int>(title.size()))));
    // Its own message loop keeps the timer's ticks coming while the box is up.
    MessageBoxW(nullptr, wide(message), wide(title), MB_OK | MB_ICONWARNING | MB_TOPMOST);
}

// --- ClockWindowHost ---------------------------------------------------------------------------

WindowHandle TfmHovra::ownWindow() const {
    return static_cast<WindowHandle>(reinterpret_cast<std::uintptr_t>(Handle()));
}

LabelFace TfmHovra::labelFace() const {
    return bmplblDateTime->Face();
}

void TfmHovra::hideStrip() {
    if (FTooltip) {
        FTooltip->Hide();
    }
    ShowWindow(Handle(), SW_HIDE);
}

void TfmHovra::markPlaced() {
    pnlDate->SetColor(ClockDesign::PlacedColor);
}

void TfmHovra::setStripScale(std::int32_t factor) {
    bmplblDateTime->SetScale(factor);
    pnlDate->SetBevelWidth(factor);
}

void TfmHovra::setLabelCaption(std::u16string_view caption) {
    bmplblDateTime->SetCaption(caption);
}

void TfmHovra::showLabel() {
    bmplblDateTime->SetVisible(true);
}

void TfmHovra::fitLabel() {
    bmplblDateTime->FitToCaption();
}

void TfmHovra::setStripBounds(std::int32_t left, std::int32_t top, std::int32_t width,
                              std::int32_t height) {
    RECT current{};
    GetWindowRect(Handle(), &current);
    const RECT bounds{left, top, left + width, top + height};
    if (EqualRect(&current, &bounds)) {
        return;
    }
    // Moving to another place (most often another window's title bar, which has just been
    // raised): on Wine hidden first, so that showing it raises it above that window on the X
    // side too, where a visible window's stacking is not renewed. On Windows it stays shown, so
    // it never blinks while a window is dragged.
    if (FPlatform.raisesOnlyWhenShownAnew()) {
        hideStrip();
    }
    SetWindowPos(Handle(), nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TfmHovra::moveLabel(std::int32_t left, std::int32_t top) {
    bmplblDateTime->Move(left, top);
}

void TfmHovra::showStripOnTop() {
    // On Wine only a change of the window's place in the system's order reaches the X side,
    // where another window may have been raised over it: a shown strip first leaves the topmost
    // band for a moment (the X side ignores a step down, and it is never drawn meanwhile).
    constexpr UINT Unmoved = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
    if (FPlatform.raisesOnlyWhenShownAnew() && IsWindowVisible(Handle())) {
        SetWindowPos(Handle(), HWND_NOTOPMOST, 0, 0, 0, 0, Unmoved);
    }
    // Made topmost again each time it is shown, whatever happened to it meanwhile.
    SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, Unmoved | SWP_SHOWWINDOW);
}

void TfmHovra::stopTickTimer() {
    KillTimer(Handle(), tmTime);
}

void TfmHovra::startTickTimer(std::chrono::milliseconds delay) {
    const auto milliseconds = std::clamp<std::chrono::milliseconds::rep>(
        delay.count(), USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
    SetTimer(Handle(), tmTime, static_cast<UINT>(milliseconds), nullptr);
    FTickInterval = delay;
}

void TfmHovra::stopFollowTimer() {
    KillTimer(Handle(), FollowTimer);
}

void TfmHovra::startFollowTimer(std::chrono::milliseconds delay) {
    const auto milliseconds = std::clamp<std::chrono::milliseconds::rep>(
        delay.count(), USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
    SetTimer(Handle(), FollowTimer, static_cast<UINT>(milliseconds), nullptr);
}

bool TfmHovra::loadGlyphPicture(const std::filesystem::path& file, std::u16string& why) {
    return bmplblDateTime->LoadBaseBitmapFromFile(file, why);
}

void TfmHovra::showLoadProblems(std::u16string_view message) {
    // Shown once the running handler has returned, so that it never holds up a tick.
    if (!FPendingProblems.empty()) {
        FPendingProblems += u"\n\n";
    }
    FPendingProblems += message;
    PostMessageW(Handle(), WM_SHOWPROBLEMS, 0, 0);
}

MenuCommand TfmHovra::popupMenu() {
    POINT cursor{};
    GetCursorPos(&cursor);
    if (RECT strip{};
        FMenuAtStrip && IsWindowVisible(Handle()) && GetWindowRect(Handle(), &strip)) {
        cursor = POINT{strip.left, strip.bottom};
    }
    // The menu closes on a click elsewhere only while its owner is in front (the documented
    // rule for TrackPopupMenu); the foreground goes back where it was when it closes.
    const HWND previous = GetForegroundWindow();
    SetForegroundWindow(Handle());
    const BOOL chosen = TrackPopupMenuEx(pmMain, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY,
                                         cursor.x, cursor.y, Handle(), nullptr);
    PostMessageW(Handle(), WM_NULL, 0, 0);
    if (previous != nullptr && previous != Handle()) {
        // On Wine hidden first: a topmost window shown while another is raised can stay covered
        // on the X side. The next tick shows it again.
        if (FPlatform.raisesOnlyWhenShownAnew()) {
            hideStrip();
        }
        SetForegroundWindow(previous);
    }
    for (const ClockMenuItem& item : ClockMenuItems) {
        if (chosen == static_cast<BOOL>(item.command)) {
            return item.command;
        }
    }
    return MenuCommand::None;
}

// The controller has hidden the strip and stopped the timer; it reloads the settings after.
void TfmHovra::runSettingsDialog(const std::filesystem::path& settingsFile) {
    ShowSettingDialog(Handle(), settingsFile);
}

// Modal over the strip; the clock keeps ticking meanwhile, as its timer runs in this loop too.
void TfmHovra::runAboutBox() {
    ShowAboutBox(Handle(), std::wstring_view(reinterpret_cast<const wchar_t*>(PVtmVer.data()),
                                             PVtmVer.size()));
}

void TfmHovra::closeWindow() {
    PostMessageW(Handle(), WM_CLOSE, 0, 0);
}
