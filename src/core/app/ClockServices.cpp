/*
 * Defines the interface's destructor in one translation unit, which can then anchor its vtable.
 */
#include "core/app/ClockServices.h"

ClockServices::~ClockServices() = default;
