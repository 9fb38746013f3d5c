// Starts a program and prints, once its first top-level window with the given
// title is mapped, the milliseconds from the start, the program's process id
// and the CPU time it had used by then (all its threads, ended ones too);
// then, once the window's first picture has reached the X server, the
// milliseconds to that ("<ms> <pid> <cpu ms> <painted ms>"). The program goes
// on running. The map and the drawing are seen as the X server reports them
// (no window manager: top-level windows are the root's children; the drawing
// through the DAMAGE extension, on every top-level window from its creation),
// so the figures hold no polling delay of their own. A program may map its
// window before it has worked out all of its content, or after: the painted
// figure is the one a user sees. The CPU time is what a busy machine changes
// least.
//   torvane_bench_start_to_mapped <title> <program> [arguments...]
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include <time.h>
#include <unistd.h>

namespace {

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The window's _NET_WM_NAME (UTF-8), or else its WM_NAME.
std::string title(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t netName, xcb_atom_t utf8)
{
    using Property = std::pair<xcb_atom_t, xcb_atom_t>; // the property and its type
    for (const auto& [property, type] : {Property{netName, utf8}, Property{XCB_ATOM_WM_NAME, XCB_ATOM_STRING}}) {
        Reply<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, property, type, 0, 1024),
                                   nullptr),
            &std::free);
        if (reply && xcb_get_property_value_length(reply.get()) > 0)
            return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                               xcb_get_property_value_length(reply.get()));
    }
    return {};
}

// CPU time (ms) used so far by a process: all its threads, those that have
// already ended too. -1 when the process cannot be read.
double cpuMs(pid_t pid)
{
    clockid_t clock{};
    timespec used{};
    if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &used) != 0)
        return -1;
    return used.tv_sec * 1e3 + used.tv_nsec / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <title> <program> [arguments...]\n", argv[0]);
        return 2;
    }
    const std::string wanted = argv[1];
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t root = screen->root;
    // The pointer waits in the screen's far corner, under no window: a window
    // that opens under it (ours is centred, the baselines sit at the top left)
    // would also load the pointer's cursor, which is not part of its start.
    xcb_warp_pointer(connection, XCB_NONE, root, 0, 0, 0, 0, screen->width_in_pixels - 1, screen->height_in_pixels - 1);
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_request_check(connection, xcb_change_window_attributes_checked(connection, root, XCB_CW_EVENT_MASK, &mask));
    const xcb_atom_t netName = atom(connection, "_NET_WM_NAME");
    const xcb_atom_t utf8 = atom(connection, "UTF8_STRING");
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(connection, &xcb_damage_id);
    if (!damage || !damage->present) {
        std::fprintf(stderr, "the X server has no DAMAGE extension\n");
        return 1;
    }
    std::free(xcb_damage_query_version_reply(connection, xcb_damage_query_version(connection, 1, 1), nullptr));
    const std::uint8_t damageNotify = damage->first_event + XCB_DAMAGE_NOTIFY;

    // A program that never shows the window (it ended, or showed another one)
    // ends the wait after a minute, with an error.
    alarm(60);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        close(xcb_get_file_descriptor(connection));
        alarm(0);
        execvp(argv[2], argv + 2);
        std::perror(argv[2]);
        _exit(127);
    }
    if (pid < 0) {
        std::perror("fork");
        return 1;
    }
    const auto msSinceStart = [start](std::chrono::steady_clock::time_point now) {
        return std::chrono::duration_cast<std::chrono::microseconds>(now - start).count() / 1000.0;
    };
    xcb_window_t shown = XCB_NONE;
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
        const auto now = std::chrono::steady_clock::now();
        const std::uint8_t type = event->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            // Nothing is drawn on a window before it is mapped. A window that
            // takes no drawing (input only) answers with an error, left unread.
            const xcb_window_t window = reinterpret_cast<xcb_create_notify_event_t*>(event)->window;
            xcb_damage_create(connection, xcb_generate_id(connection), window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
            xcb_flush(connection);
        } else if (type == XCB_MAP_NOTIFY && shown == XCB_NONE) {
            const xcb_window_t window = reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
            if (title(connection, window, netName, utf8) == wanted) {
                shown = window;
                std::printf("%.1f %d %.1f ", msSinceStart(now), static_cast<int>(pid), cpuMs(pid));
            }
        } else if (type == damageNotify && shown != XCB_NONE
                   && reinterpret_cast<xcb_damage_notify_event_t*>(event)->drawable == shown) {
            std::printf("%.1f\n", msSinceStart(now));
            std::free(event);
            xcb_disconnect(connection);
            return 0;
        }
        std::free(event);
    }
    std::fprintf(stderr, "the X connection closed before a window titled %s was mapped and drawn\n", wanted.c_str());
    return 1;
}
