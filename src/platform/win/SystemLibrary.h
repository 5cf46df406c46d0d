#pragma once

#include <windows.h>

// The system's libraries that the program loads itself, from System32 only, so that a DLL of
// the same name beside the program, in the current folder or on PATH is never loaded in their
// place.
namespace SystemLibrary {

// Makes System32 the one folder searched for libraries loaded by name from now on
// (SetDefaultDllDirectories: Windows 8, and Windows 7 with KB2533623; looked up, so that a
// system without it still starts the program).
void restrictSearch();

// The library `name` ("dwmapi.dll") of System32 (LoadLibraryExW with
// LOAD_LIBRARY_SEARCH_SYSTEM32, or by System32's full path where that flag is not known), kept
// loaded; null where the system has none.
HMODULE load(const wchar_t* name);

// A function of `module` by name, as `Function`; null where the module or the function is
// missing (a call of a newer Windows).
template <typename Function> Function find(HMODULE module, const char* name) {
    if (module == nullptr) {
        return nullptr;
    }
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

} // namespace SystemLibrary
