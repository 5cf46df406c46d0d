/*
 * Defines the virtual destructor out of line for the abstract clock.
 */
#include "core/app/ZoneClock.h"

ZoneClock::~ZoneClock() = default;
