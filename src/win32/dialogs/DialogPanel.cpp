/*
 * Paints a group box or a bevelled panel and passes messages from the controls inside it to its
 * own parent. The frame kind and caption are fixed at construction; the scale can change later and
 * affects only the caption's indent. Colours and fonts are fetched at each paint.
 */
#include "win32/dialogs/DialogPanel.h"

#include "win32/controls/DpiScale.h"

namespace {

constexpr int CaptionLeft = 8;

} // namespace

TDialogPanel::TDialogPanel(HWND parent, const RECT& bounds, TFrame frame, std::wstring_view caption)
    : FFrame(frame), FCaption(caption) {
    CreateHandle(ClassName, 0, WS_EX_CONTROLPARENT,
                 WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, parent, bounds,
                 FCaption.c_str());
}

void TDialogPanel::SetScreenDpi(int dpi) {
    if (dpi == FDpi) {
        return;
    }
    FDpi = dpi;
    InvalidateRect(Handle(), nullptr, TRUE);
}

void TDialogPanel::Paint(HDC canvas, const RECT& client) {
    FillRect(canvas, &client, GetSysColorBrush(COLOR_BTNFACE));
    if (FFrame == TFrame::Bevel) {
        RECT bevel = client;
        DrawEdge(canvas, &bevel, BDR_SUNKENOUTER | BDR_RAISEDINNER, BF_RECT);
        return;
    }
    const HGDIOBJ oldFont = Font() != nullptr ? SelectObject(canvas, Font()) : nullptr;
    TEXTMETRICW metrics{};
    GetTextMetricsW(canvas, &metrics);
    RECT frame = client;
    // The top line runs through the middle of the caption: with a text height of 12 it lies at 6.
    frame.top = metrics.tmHeight / 2;
    DrawEdge(canvas, &frame, EDGE_ETCHED, BF_RECT);
    if (!FCaption.empty()) {
        const int indent = DpiScale::scaled(CaptionLeft, FDpi);
        RECT text{indent, 0, client.right - indent, metrics.tmHeight};
        // Shrinks the box to the caption, replacing the right limit set above.
        DrawTextW(canvas, FCaption.c_str(), static_cast<int>(FCaption.size()), &text,
                  DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
        // One pixel of background on each side separates the caption from the line. The opaque
        // fill then erases the line behind the text, so the caption must be drawn after the frame.
        text.left -= 1;
        text.right += 1;
        SetBkColor(canvas, GetSysColor(COLOR_BTNFACE));
        SetTextColor(canvas, GetSysColor(COLOR_WINDOWTEXT));
        SetBkMode(canvas, OPAQUE);
        ExtTextOutW(canvas, text.left + 1, text.top, ETO_OPAQUE, &text, FCaption.c_str(),
                    static_cast<UINT>(FCaption.size()), nullptr);
    }
    if (oldFont != nullptr) {
        SelectObject(canvas, oldFont);
    }
}

LRESULT TDialogPanel::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
        // The parent's result must be returned, since for the colour requests it is the brush the
        // control paints with. A panel inside another passes the message up one level at a time.
        return SendMessageW(GetParent(Handle()), message, wParam, lParam);
    default:
        break;
    }
    return TCustomControl::WndProc(message, wParam, lParam);
}
