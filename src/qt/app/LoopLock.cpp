/*
 * Wraps GLib's poll function so that a mutex is free only while the main loop polls. The
 * constructor locks it and installs the wrapper; the destructor puts the former function back and
 * unlocks. File-level pointers lead the plain C callback to the installed object.
 */
#include "qt/app/LoopLock.h"

#include <QAbstractEventDispatcher>

#include <glib.h>

#include <cstdio>
#include <exception>

namespace {

LoopLock* installedLock = nullptr;
GPollFunc loopsOwnPoll = nullptr;

// The loop's sleep, with the lock let go for its length.
gint pollUnlocked(GPollFD* descriptors, guint count, gint timeout) {
    // Polls from other threads pass straight through, as the mutex is not theirs to unlock.
    if (installedLock == nullptr || !installedLock->onMainThread()) {
        return loopsOwnPoll(descriptors, count, timeout);
    }
    // Publishing precedes the unlock, since another thread may start reading once the mutex is
    // free.
    installedLock->aboutToSleep();
    installedLock->mutex().unlock();
    const gint ready = loopsOwnPoll(descriptors, count, timeout);
    installedLock->mutex().lock();
    return ready;
}

bool loopRunsOnGlib() {
    const QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    return dispatcher != nullptr && dispatcher->inherits("QEventDispatcherGlib");
}

} // namespace

LoopLock::LoopLock() : FMainThread(std::this_thread::get_id()) {
    // A second instance stays inert: FInstalled remains false, so its destructor undoes nothing.
    if (installedLock != nullptr || !loopRunsOnGlib()) {
        return;
    }
    FMutex.lock();
    GMainContext* context = g_main_context_default();
    loopsOwnPoll = g_main_context_get_poll_func(context);
    installedLock = this;
    g_main_context_set_poll_func(context, pollUnlocked);
    FInstalled = true;
}

LoopLock::~LoopLock() {
    if (!FInstalled) {
        return;
    }
    g_main_context_set_poll_func(g_main_context_default(), loopsOwnPoll);
    installedLock = nullptr;
    FMutex.unlock();
}

// Called from GLib's poll: nothing may escape into its C code.
void LoopLock::aboutToSleep() {
    if (!FBeforeSleep) {
        return;
    }
    try {
        FBeforeSleep();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "hovra: before the event loop slept: %s\n", error.what());
    }
}

LoopLock* LoopLock::current() {
    return installedLock;
}
