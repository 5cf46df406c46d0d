#pragma once

#include <string_view>

// Whether an entry of `kind` exists at `path`: 0 = a folder (hidden ones, whose names begin
// with ".", count as missing), 1 = a file, anything else = either. Wildcards are not
// expanded: "*" and "?" are ordinary characters of a name.
bool PathExists(std::u16string_view path, int kind);
