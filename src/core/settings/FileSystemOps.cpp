/*
 * Gives the abstract interface's virtual destructor its single definition.
 */
#include "core/settings/FileSystemOps.h"

FileSystemOps::~FileSystemOps() = default;
