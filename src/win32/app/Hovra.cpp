/*
 * Starts the Windows clock, lets only one instance run, and pumps messages until the window posts
 * its quit.
 */
#include "core/app/AppIdentity.h"
#include "core/settings/SettingsFile.h"
#include "platform/Platform.h"
#include "win32/app/Main.h"

#include <windows.h>

#include <memory>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    std::unique_ptr<Platform> platform = createPlatform();
    // A second start ends at once, with no window and no message.
    if (!platform->acquireSingleInstance(AppIdentity::MutexName)) {
        return 0;
    }
    SettingsFile::installFileSystemOps(&durableFileSystemOps());

    TfmHovra fmHovra(*platform);
    MSG message{};
    // GetMessageW returns 0 for WM_QUIT and -1 on an error; both end the loop.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}
