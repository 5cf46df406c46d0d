#pragma once

#include <QObject>
#include <QPoint>

#include <chrono>
#include <functional>
#include <string>

class QTimer;
class QWidget;

// The clock window's tooltip: shown by Qt when the mouse has rested on the strip for the
// style's wake-up time (the window sets Qt::WA_AlwaysShowToolTips, as it is never active),
// hidden when the mouse leaves or the strip hides. Its text is composed only while it is up:
// when it shows, and then once a second, just past the second as the strip's tick, in place.
// It never takes the focus and never moves the strip.
class TStripTooltip : public QObject {
    Q_OBJECT

public:
    using Text = std::function<std::u16string()>;
    using UntilNextSecond = std::function<std::chrono::milliseconds()>;

    // Watches `strip`'s events; `text` composes the tooltip.
    TStripTooltip(QWidget* strip, Text text, UntilNextSecond untilNextSecond);

    bool IsShown() const;
    // Hides the tooltip when it is up.
    void Hide();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Show();
    void Refresh();

    QWidget* FStrip;
    Text FText;
    UntilNextSecond FUntilNextSecond;
    QTimer* FRefresh;
    QPoint FAt; // where the mouse rested, in screen coordinates
    bool FShown = false;
};
