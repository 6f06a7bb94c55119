#pragma once

namespace skelvane {

// Whether a compositing manager draws the screen, so that a window's transparent pixels show
// what lies behind it. On X11 that is whether the _NET_WM_CM_S<screen> selection has an owner,
// asked anew on every call; Wayland always composites, and so is every other platform taken to.
// Without one, transparent pixels of a window show black.
bool screenIsComposited();

} // namespace skelvane
