#pragma once

#include "core/app/ShellWindow.h"

#include <QVariantMap>

// The active window's facts as the compositor's side sends them (WindowChanged's a{sv}; keys
// in ARCHITECTURE.md), read into the core's report. Missing or mistyped entries keep the
// report's defaults; a missing or zero "id" reads as no active window.
ShellWindowReport readShellReport(const QVariantMap& window);
