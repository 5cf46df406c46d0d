#include "core/app/AppIdentity.h"
#include "platform/Platform.h"

#include <windows.h>

#include <memory>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    std::unique_ptr<Platform> platform = createPlatform();
    if (!platform->acquireSingleInstance(AppIdentity::MutexName)) {
        return 0;
    }
    return 0;
}
