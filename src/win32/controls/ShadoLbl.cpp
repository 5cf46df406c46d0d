/*
 * Draws a caption in up to three layers, shadow, highlight and then text, over a plain or graded
 * background. Paint chooses between the window's DC and an off-screen image, and PaintTo does the
 * drawing on either. FCaption holds the text that gets painted and follows the window text through
 * WM_SETTEXT. ShadowLabelModel supplies the text, the format bits and the colour steps, which the
 * code here turns into GDI calls. PaintGradientText relies on the font and background mode PaintTo
 * has already selected into the DC.
 */
#include "win32/controls/ShadoLbl.h"
#include "win32/controls/GdiColor.h"

#include <vector>

namespace {

std::u16string toU16(const std::wstring& text) {
    return {text.begin(), text.end()};
}

// The view need not end in a null, so callers pass its length to GDI along with this pointer.
const wchar_t* wide(std::u16string_view text) {
    return reinterpret_cast<const wchar_t*>(text.data());
}

// A 24-bit off-screen image selected into a memory DC for the duration of one paint.
class OffscreenImage {
public:
    OffscreenImage(HDC reference, int width, int height) : FDc(CreateCompatibleDC(reference)) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = width;
        // A negative height makes the rows run from the top down.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        FBitmap = CreateDIBSection(reference, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        FOld = SelectObject(FDc, FBitmap);
    }
    OffscreenImage(const OffscreenImage&) = delete;
    OffscreenImage& operator=(const OffscreenImage&) = delete;
    ~OffscreenImage() {
        // A bitmap can't be deleted while it is selected into a DC, so the old one goes back
        // first.
        SelectObject(FDc, FOld);
        DeleteObject(FBitmap);
        DeleteDC(FDc);
    }
    HDC Dc() const { return FDc; }
    // The DC and the bitmap can fail separately, so callers test this before drawing.
    bool Valid() const { return FDc != nullptr && FBitmap != nullptr; }

private:
    HDC FDc;
    HBITMAP FBitmap = nullptr;
    HGDIOBJ FOld = nullptr;
};

// FillRect leaves out the right and bottom edges, so one-pixel strips laid side by side neither
// overlap nor leave gaps.
void fillSolid(HDC dc, const RECT& r, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

} // namespace

TShadowLabel::TShadowLabel() = default;

TShadowLabel::~TShadowLabel() = default;

HWND TShadowLabel::Create(HWND parent, int left, int top, int width, int height) {
    // A caption set before the window exists becomes its first text. The two redraw styles repaint
    // the whole label on a resize, since alignment and layout depend on its size.
    CreateHandle(ClassName, CS_HREDRAW | CS_VREDRAW, 0, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS,
                 parent, RECT{left, top, left + width, top + height}, FCaption.c_str());
    return Handle();
}

LRESULT TShadowLabel::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCHITTEST:
        return HTTRANSPARENT; // a label takes no clicks
    case WM_SETTEXT: {
        // The base class sees the new text first, so the window's own copy is set before FCaption
        // follows it. This also catches text set from outside through SetWindowTextW.
        const LRESULT result = TCustomControl::WndProc(message, wParam, lParam);
        FCaption = lParam != 0 ? reinterpret_cast<const wchar_t*>(lParam) : L"";
        Repaint();
        return result;
    }
    case WM_ENABLE:
        // Text, shadow and highlight colours depend on the enabled state.
        Repaint();
        return 0;
    default:
        return TCustomControl::WndProc(message, wParam, lParam);
    }
}

void TShadowLabel::Repaint() const {
    // The test matters: InvalidateRect with a null handle would invalidate every window on the
    // screen.
    if (Handle() != nullptr) {
        InvalidateRect(Handle(), nullptr, FALSE);
    }
}

void TShadowLabel::SetCaption(const std::wstring& value) {
    if (value == FCaption) {
        return;
    }
    FCaption = value;
    if (Handle() != nullptr) {
        // This comes back through WndProc as WM_SETTEXT, which asks for the repaint. Without a
        // window the caption just waits for Create.
        SetWindowTextW(Handle(), value.c_str());
    }
}

bool TShadowLabel::Enabled() const {
    // A label without a window counts as enabled, so PaintTo can draw it in its normal colours.
    return Handle() == nullptr || IsWindowEnabled(Handle()) != FALSE;
}

void TShadowLabel::Paint(HDC canvas, const RECT& client) {
    const int width = client.right;
    const int height = client.bottom;
    if (width <= 0 || height <= 0) {
        return;
    }
    // A transparent label draws straight onto the window, because the image holds nothing of what
    // lies beneath and SRCCOPY would cover it.
    if (Flickerless() && !Transparent()) {
        // Composed in one image and copied in one step, so no layer ever shows alone.
        OffscreenImage image(canvas, width, height);
        if (image.Valid()) {
            PaintTo(image.Dc(), width, height);
            BitBlt(canvas, 0, 0, width, height, image.Dc(), 0, 0, SRCCOPY);
        }
    } else {
        PaintTo(canvas, width, height);
    }
}

void TShadowLabel::PaintTo(HDC dc, int width, int height) const {
    namespace Model = ShadowLabelModel;
    // The same text is measured, tested for a gradient and drawn, so the three agree on its
    // length.
    const std::u16string text = Model::paintedText(toU16(FCaption), ShowAccelChar());
    const UINT format = Model::formatWord(Alignment(), WordWrap(), ShowAccelChar(), Ellipsis());
    const RECT client{0, 0, width, height};

    if (!Transparent()) {
        PaintBackground(dc, client);
    }
    HGDIOBJ oldFont = SelectObject(dc, Font() != nullptr ? static_cast<HGDIOBJ>(Font())
                                                         : GetStockObject(DEFAULT_GUI_FONT));
    // Without this each layer would fill its character cells and hide the layers below.
    const int oldMode = SetBkMode(dc, TRANSPARENT);

    // DrawTextW shortens with the ellipsis flags itself, so the text goes in whole.
    std::wstring measured(wide(text), text.size());
    // With CalcRect nothing is drawn: bounds starts at the client width, which limits word wrap,
    // and comes back with the text's size. DrawTextExW takes a writable buffer, hence the copy.
    RECT bounds = client;
    DrawTextExW(dc, measured.data(), static_cast<int>(measured.size()), &bounds,
                format | Model::Format::CalcRect, nullptr);
    RECT r = client;
    // The whole box moves down by the shift, and the two other layers are offset from it. If r
    // starts at (0, 14) and the shadow's offsets are 2 and 2, rs starts at (2, 16).
    OffsetRect(&r, 0, Model::layoutShift(Layout(), height, bounds.bottom - bounds.top));
    RECT rs = r;
    OffsetRect(&rs, Shadow().OffsetLeft(), Shadow().OffsetTop());
    RECT rh = r;
    OffsetRect(&rh, Highlight().OffsetLeft(), Highlight().OffsetTop());

    const bool enabled = Enabled();
    const TColor textColour = enabled ? FontColor() : clBtnShadow;
    const TColor shadowColour = enabled ? Shadow().Color() : clGray;
    const TColor highlightColour = enabled ? Highlight().Color() : clBtnHighlight;
    // The box is taken by value because DrawTextW asks for a writable rectangle.
    const auto draw = [&](RECT box, TColor colour) {
        SetTextColor(dc, ColorToRGB(colour));
        DrawTextW(dc, wide(text), static_cast<int>(text.size()), &box, format);
    };
    // The order is the depth: each layer covers the ones drawn before it.
    if (Shadow().Visible()) {
        draw(rs, shadowColour);
    }
    if (Highlight().Visible()) {
        draw(rh, highlightColour);
    }
    if (Model::isGradientText(TextGradation(), text)) {
        PaintGradientText(dc, r, format, text);
    } else {
        draw(r, textColour);
    }
    // The DC belongs to the caller, so its background mode and font are put back.
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
}

void TShadowLabel::PaintBackground(HDC dc, const RECT& r) const {
    if (!Gradation()) {
        fillSolid(dc, r, ColorToRGB(Color()));
        return;
    }
    // One line of each step, across or down the rectangle.
    const int count = GradateVert() ? r.bottom - r.top : r.right - r.left;
    const std::vector<TColor> steps =
        ShadowLabelModel::gradientSteps(static_cast<TColor>(ColorToRGB(GradationColor())),
                                        static_cast<TColor>(ColorToRGB(Color())), count);
    for (int i = 0; i < static_cast<int>(steps.size()); ++i) {
        const RECT line = GradateVert() ? RECT{r.left, r.top + i, r.right, r.top + i + 1}
                                        : RECT{r.left + i, r.top, r.left + i + 1, r.bottom};
        fillSolid(dc, line, static_cast<COLORREF>(steps[static_cast<std::size_t>(i)]));
    }
}

// Draws one line of text in coloured pieces. `r` is a copy, so moving its sides leaves the
// caller's box alone.
void TShadowLabel::PaintGradientText(HDC dc, RECT r, UINT format,
                                     const std::u16string& text) const {
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    const std::vector<ShadowLabelModel::ColouredPiece> pieces =
        ShadowLabelModel::colourPieces(ShadowLabelModel::gradationRuns(
            text, TextGradation(), static_cast<TColor>(ColorToRGB(FontColor())),
            static_cast<TColor>(ColorToRGB(TextMidColor())),
            static_cast<TColor>(ColorToRGB(TextGradationColor()))));
    // Piece after piece from the left edge, each in a box of its own width.
    for (const ShadowLabelModel::ColouredPiece& piece : pieces) {
        SIZE size{};
        GetTextExtentPoint32W(dc, wide(piece.text), static_cast<int>(piece.text.size()), &size);
        // The overhang is extra width GDI adds to a string in some synthesized fonts; left in, it
        // would open a gap between pieces. With r.left at 10, a width of 31 and an overhang of 1,
        // the piece ends at 40 and the next starts there.
        r.right = r.left + size.cx - metrics.tmOverhang;
        SetTextColor(dc, static_cast<COLORREF>(piece.colour));
        DrawTextW(dc, wide(piece.text), static_cast<int>(piece.text.size()), &r, format);
        r.left = r.right;
    }
}
