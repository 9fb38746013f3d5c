// Sets a top-level window's WM_STATE the way a window manager does when it
// iconifies a window ("iconic") or restores it ("normal"). Under Xvfb, where
// no window manager runs, the bench minimises and restores the work window
// with it; the toolkit takes the change as the user's own.
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

int main(int argc, char** argv)
{
    const std::uint32_t state = argc != 3     ? 0
        : std::strcmp(argv[2], "iconic") == 0 ? 3
        : std::strcmp(argv[2], "normal") == 0 ? 1
                                              : 0;
    if (state == 0) {
        std::fprintf(stderr, "usage: %s <window id> iconic|normal\n", argv[0]);
        return 2;
    }
    const auto window = static_cast<xcb_window_t>(std::strtoul(argv[1], nullptr, 0));
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    const char name[] = "WM_STATE";
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr), &std::free);
    if (!atom) {
        xcb_disconnect(connection);
        return 1;
    }
    const std::uint32_t value[2] = {state, XCB_NONE}; // the state, and no icon window
    // Checked: the answer comes once the server has made the change. A client
    // that leaves right after sending may find its last requests dropped with
    // its connection.
    std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(
        xcb_request_check(connection,
                          xcb_change_property_checked(connection, XCB_PROP_MODE_REPLACE, window, atom->atom, atom->atom,
                                                      32, 2, value)),
        &std::free);
    xcb_disconnect(connection);
    if (error) {
        std::fprintf(stderr, "the window's state could not be set (X error %d)\n", error->error_code);
        return 1;
    }
    return 0;
}
