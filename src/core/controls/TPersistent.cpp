/*
 * Refuses the copy by default, naming both classes in the error.
 */
#include "core/controls/TPersistent.h"

void TPersistent::Assign(const TPersistent& source) {
    throw EConvertError("Cannot assign a " + source.ClassName() + " to a " + ClassName() + ".");
}
