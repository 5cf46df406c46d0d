#pragma once

#include <windows.h>

// The system libraries the front end loads itself, and their functions of newer Windows
// versions, looked up so that an older Windows still starts the program.
namespace SystemModule {

// The library `name` of System32 only (LoadLibraryExW with LOAD_LIBRARY_SEARCH_SYSTEM32), never
// one of that name beside the program; null where it is missing.
inline HMODULE load(const wchar_t* name) {
    return LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
}

// `function` set to `module`'s function `name`, left null where either is missing.
template <typename Function> void lookUp(HMODULE module, const char* name, Function& function) {
    if (module != nullptr) {
        function =
            reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    }
}

} // namespace SystemModule
