#include "win32/controls/Clipboard.h"

#include <cstring>

namespace Clipboard {

namespace {

// Opens the clipboard for the lifetime of the object.
class TOpenClipboard {
public:
    explicit TOpenClipboard(HWND owner) : FOpen(OpenClipboard(owner) != FALSE) {}
    ~TOpenClipboard() {
        if (FOpen) {
            CloseClipboard();
        }
    }
    TOpenClipboard(const TOpenClipboard&) = delete;
    TOpenClipboard& operator=(const TOpenClipboard&) = delete;
    bool Open() const { return FOpen; }

private:
    bool FOpen;
};

} // namespace

bool HasText() {
    return IsClipboardFormatAvailable(CF_UNICODETEXT) != FALSE;
}

std::u16string Text() {
    TOpenClipboard clipboard(nullptr);
    if (!clipboard.Open()) {
        return {};
    }
    const HANDLE data = GetClipboardData(CF_UNICODETEXT);
    if (data == nullptr) {
        return {};
    }
    const auto* chars = static_cast<const char16_t*>(GlobalLock(data));
    if (chars == nullptr) {
        return {};
    }
    // The text ends at its null character or at the end of its block, whichever comes first.
    const std::size_t capacity = GlobalSize(data) / sizeof(char16_t);
    std::size_t length = 0;
    while (length < capacity && chars[length] != u'\0') {
        ++length;
    }
    std::u16string text(chars, length);
    GlobalUnlock(data);
    return text;
}

bool SetText(HWND owner, const std::u16string& text) {
    TOpenClipboard clipboard(owner);
    if (!clipboard.Open() || !EmptyClipboard()) {
        return false;
    }
    const std::size_t bytes = (text.size() + 1) * sizeof(char16_t);
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (block == nullptr) {
        return false;
    }
    void* target = GlobalLock(block);
    if (target == nullptr) {
        GlobalFree(block);
        return false;
    }
    std::memcpy(target, text.c_str(), bytes);
    GlobalUnlock(block);
    if (SetClipboardData(CF_UNICODETEXT, block) == nullptr) {
        GlobalFree(block); // still ours: the clipboard did not take it
        return false;
    }
    return true;
}

} // namespace Clipboard
