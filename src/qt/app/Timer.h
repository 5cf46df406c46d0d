#pragma once

#include <QTimer>

#include <functional>

// A QTimer whose OnTimer handler runs straight from its timer event. A timer that fires once a
// second at rest pays for every step it takes, and a signal's dispatch is most of the steps.
class TTimer final : public QTimer {
public:
    using QTimer::QTimer;

    std::function<void()> OnTimer;

protected:
    void timerEvent(QTimerEvent* event) override;
};
