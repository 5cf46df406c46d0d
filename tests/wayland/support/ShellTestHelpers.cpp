/*
 * Turns what the checks read from the screen and from program output into values they can compare,
 * and prints the evidence when a check fails. Caption helpers work on UTF-16 text, and those that
 * build or narrow it copy character by character, so they hold for ASCII only.
 */
#include "ShellTestHelpers.h"

#include "ExpectedCaption.h"

#include <iconv.h>

#include <cstdio>
#include <fstream>

std::vector<std::u16string> captionsAround(std::time_t now) {
    std::vector<std::u16string> captions;
    // Three candidates, so a caption read just before or after a second's change still finds its
    // match.
    for (std::time_t t = now - 1; t <= now + 1; ++t) {
        const std::string text = expectedDateTime(ShownParts{}, t);
        captions.emplace_back(text.begin(), text.end());
    }
    return captions;
}

bool readsWithoutSeconds(const std::u16string& caption) {
    // In "12/17(t) 21:06 A" the first colon is at 11 and the blank at 14; with seconds, 14 holds a
    // second colon.
    return caption.size() > 14 && caption[14] == u' ' && caption.find(u':') == 11 &&
           caption.find(u':', 12) == std::u16string::npos;
}

std::string shiftJis(const std::string& utf8) {
    iconv_t cd = iconv_open("SHIFT_JIS", "UTF-8");
    std::string out(utf8.size() * 2, '\0');
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* to = out.data();
    std::size_t outLeft = out.size();
    iconv(cd, &in, &inLeft, &to, &outLeft);
    iconv_close(cd);
    // outLeft is what iconv left unused, so this cuts the buffer to the bytes written.
    out.resize(out.size() - outLeft);
    return out;
}

std::string narrow(const std::u16string& text) {
    return std::string(text.begin(), text.end());
}

int greyOf(std::uint32_t pixel) {
    return static_cast<int>(((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF)) / 3;
}

ReportedButton reportedCloseButton(const std::string& windowOutput) {
    ReportedButton button;
    char origin[16] = {};
    std::sscanf(windowOutput.c_str() + windowOutput.find("close "), "close %d %d %d %d %15s",
                &button.x, &button.y, &button.width, &button.height, origin);
    button.origin = origin;
    return button;
}

void printFailureLogs(const std::string& whose, const std::string& log, const ChildProcess* clock) {
    std::printf("--- %s log, last lines ---\n%s\n", whose.c_str(),
                log.substr(log.size() > 3000 ? log.size() - 3000 : 0).c_str());
    if (clock != nullptr) {
        std::printf("--- the clock's output ---\n%s\n", clock->output().c_str());
    }
}

void noteRetry(const std::string& what) {
    std::printf("[ retry ] %s\n", what.c_str());
    std::ofstream log(HOVRA_RETRY_LOG, std::ios::app);
    log << "wayland test: " << what << "\n";
}
