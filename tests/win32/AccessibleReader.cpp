/*
 * Fetches a window's IAccessible object and copies its role, state, name and value into a Reading.
 * Open swaps the held object for a new one, Read queries whatever is held, and ReadWindow does
 * both in turn. FObject owns one COM reference and is null when nothing is open.
 */
#include "AccessibleReader.h"

namespace {

VARIANT self() {
    VARIANT child;
    VariantInit(&child);
    child.vt = VT_I4;
    child.lVal = CHILDID_SELF;
    return child;
}

// Takes the text out of a BSTR a call gave.
std::wstring taken(BSTR text) {
    if (text == nullptr) {
        return {};
    }
    // The length comes from the BSTR itself, so a null character inside the text does not cut the
    // copy short.
    std::wstring out(text, SysStringLen(text));
    SysFreeString(text);
    return out;
}

} // namespace

AccessibleReader::AccessibleReader() {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
}

AccessibleReader::~AccessibleReader() {
    // The object has to be released while its apartment still exists, so before CoUninitialize.
    Release();
    CoUninitialize();
}

void AccessibleReader::Release() {
    if (FObject != nullptr) {
        FObject->Release();
        FObject = nullptr;
    }
}

bool AccessibleReader::Open(HWND window) {
    Release();
    FLastError =
        AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                   reinterpret_cast<void**>(&FObject));
    if (FAILED(FLastError)) {
        FObject = nullptr;
    }
    return FObject != nullptr;
}

std::optional<AccessibleReader::Reading> AccessibleReader::Read() const {
    if (FObject == nullptr) {
        return std::nullopt;
    }
    Reading reading;
    VARIANT role, state;
    VariantInit(&role);
    VariantInit(&state);
    BSTR name = nullptr;
    BSTR value = nullptr;
    if (FAILED(FLastError = FObject->get_accRole(self(), &role)) || role.vt != VT_I4 ||
        FAILED(FLastError = FObject->get_accState(self(), &state)) || state.vt != VT_I4 ||
        FAILED(FLastError = FObject->get_accName(self(), &name))) {
        VariantClear(&role);
        VariantClear(&state);
        return std::nullopt;
    }
    reading.role = role.lVal;
    reading.state = state.lVal;
    reading.name = taken(name);
    // An object without a value still gives a reading: value stays nullopt and FLastError is left
    // as it was.
    if (FObject->get_accValue(self(), &value) == S_OK && value != nullptr) {
        reading.value = taken(value);
    } else {
        SysFreeString(value);
    }
    return reading;
}

std::optional<AccessibleReader::Reading> AccessibleReader::ReadWindow(HWND window) {
    if (!Open(window)) {
        return std::nullopt;
    }
    return Read();
}
