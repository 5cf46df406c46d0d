#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

// What assistive tools see of a window's client area through MSAA (and UI Automation's MSAA
// bridge) where the system's own object cannot know it: the name of an edit whose label the
// system does not find, the value of a number drawn by the control itself, the role and tick of
// a self-drawn check box. Everything the description leaves open (and every part of the object
// but the window's client area itself, such as a list's rows) is the system's own object's
// answer (CreateStdAccessibleObject): places, parent, focus, navigation, children.
//
// The object is made, and the thread's single-threaded COM apartment entered, only when a tool
// first asks for it (WM_GETOBJECT); nothing of it runs otherwise. When this owner goes, every
// tool still holding the object is cut off: later calls fail as for a gone window.
class TControlAccessible {
public:
    struct Description {
        // ROLE_SYSTEM_*; 0 keeps the system's role.
        long Role = 0;
        // Read when a tool asks; unset keeps the system's answer.
        std::function<std::u16string()> Name;
        // Unset keeps the system's answer; a function that gives nothing says there is none.
        std::function<std::optional<std::u16string>()> Value;
        // STATE_SYSTEM_* bits added to the system's (focus, unavailable, invisible...).
        std::function<long()> State;
        // STATE_SYSTEM_* bits taken from the system's (a window that never takes the focus
        // is not STATE_SYSTEM_FOCUSABLE).
        long StateRemoved = 0;
        // One object without children: what child windows it has are drawn parts of it.
        bool Leaf = false;
        // The default action's words ("Open menu", "Check") and what it does; unset keeps the
        // system's (none for a self-drawn control).
        std::function<std::u16string()> DefaultAction;
        std::function<void()> DoDefaultAction;
    };

    TControlAccessible(HWND window, Description description);
    ~TControlAccessible();
    TControlAccessible(const TControlAccessible&) = delete;
    TControlAccessible& operator=(const TControlAccessible&) = delete;

    // The answer to WM_GETOBJECT(wParam, lParam) for the client area; false for other objects,
    // which the default window procedure answers.
    bool Answer(WPARAM wParam, LPARAM lParam, LRESULT& result);

    // Runs the description's default action where `message` is the one a tool's
    // accDoDefaultAction posted to the window (after the tool's call returned); true then.
    bool RunsPostedAction(UINT message);

    // Makes `window` (a control of the system's, such as an EDIT or a LISTBOX, or one of ours)
    // answer with an object of `description` until it is destroyed. Once for each window.
    static void Attach(HWND window, Description description);

private:
    class Object;

    HWND FWindow;
    Description FDescription;
    Object* FObject = nullptr;
    bool FComAsked = false;
    bool FComEntered = false;
};
