#pragma once

#include "ScreenRect.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <xcb/xcb.h>

// Small blocking X queries for the tests; errors (a window that is gone) read as nothing.
namespace XProperty {
// Waits until the server has handled every request sent so far.
void sync(xcb_connection_t* c);

xcb_atom_t intern(xcb_connection_t* c, std::string_view name);

std::vector<xcb_window_t> windows(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property);
std::vector<std::uint32_t> cardinals(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property);
std::vector<xcb_atom_t> atoms(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property);
// The bytes of an 8-bit property of any type.
std::string text(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property);

void setText(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type,
             std::string_view bytes);
void setCardinals(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type,
                  const std::vector<std::uint32_t>& values);

std::vector<xcb_window_t> children(xcb_connection_t* c, xcb_window_t w);
std::optional<xcb_window_t> parent(xcb_connection_t* c, xcb_window_t w);
std::optional<xcb_get_window_attributes_reply_t> attributes(xcb_connection_t* c, xcb_window_t w);
// The window in root coordinates, its border included.
std::optional<ScreenRect> outerRect(xcb_connection_t* c, xcb_window_t w, xcb_window_t root);
} // namespace XProperty
