/*
 * Keeps the host interface's destructor out of line, so one object file can carry its vtable.
 */
#include "core/app/ClockWindowHost.h"

ClockWindowHost::~ClockWindowHost() = default;
