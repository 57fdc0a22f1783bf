// Times one start of a program on the X display of $DISPLAY: from just
// before the program is started to the moment the X server reports that its
// first top-level window is mapped. Prints the time in milliseconds and the
// window's width and height in pixels, then ends the program.
//
// Usage: map_watch [--timeout SECONDS] PROGRAM [ARGUMENT...]
//
// The watcher subscribes to the structure events of the root window before it
// starts the program, so that no map is missed, and stays connected to the
// display while the program runs (an X server with no client left may reset
// itself). Without a window manager a top-level window is a child of the
// root window, and the server sends its MapNotify to the root's
// substructure listeners when the window becomes mapped; windows that
// bypass the window manager (menus, tooltips) are left out.

#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

struct TFreeDeleter {
  void operator()(void* Pointer) const { std::free(Pointer); }
};

int Usage() {
  std::fprintf(stderr, "usage: map_watch [--timeout SECONDS] PROGRAM [ARGUMENT...]\n");
  return 2;
}

// Ends the program and waits for it.
void EndProgram(pid_t Program) {
  kill(Program, SIGTERM);
  int Status = 0;
  waitpid(Program, &Status, 0);
}

}  // namespace

int main(int argc, char** argv) {
  int First = 1;
  double TimeoutSeconds = 20;
  if (First + 1 < argc && std::strcmp(argv[First], "--timeout") == 0) {
    TimeoutSeconds = std::atof(argv[First + 1]);
    First += 2;
  }
  if (First >= argc || TimeoutSeconds <= 0) return Usage();

  int ScreenNumber = 0;
  xcb_connection_t* Connection = xcb_connect(nullptr, &ScreenNumber);
  if (xcb_connection_has_error(Connection)) {
    std::fprintf(stderr, "map_watch: cannot connect to the X display\n");
    return 1;
  }
  xcb_screen_iterator_t Screens = xcb_setup_roots_iterator(xcb_get_setup(Connection));
  for (int I = 0; I < ScreenNumber; ++I) xcb_screen_next(&Screens);
  const xcb_window_t Root = Screens.data->root;

  const uint32_t Mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_void_cookie_t Cookie =
      xcb_change_window_attributes_checked(Connection, Root, XCB_CW_EVENT_MASK, &Mask);
  if (std::unique_ptr<xcb_generic_error_t, TFreeDeleter> Error{xcb_request_check(Connection, Cookie)}) {
    std::fprintf(stderr, "map_watch: cannot watch the root window (X error %d)\n", Error->error_code);
    return 1;
  }

  const Clock::time_point Start = Clock::now();
  const pid_t Program = fork();
  if (Program < 0) {
    std::perror("map_watch: fork");
    return 1;
  }
  if (Program == 0) {
    // The program's output goes to the error stream: the standard output
    // carries the figure alone.
    close(xcb_get_file_descriptor(Connection));
    dup2(STDERR_FILENO, STDOUT_FILENO);
    execvp(argv[First], argv + First);
    std::perror("map_watch: exec");
    _exit(127);
  }

  const Clock::time_point Deadline =
      Start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(TimeoutSeconds));
  const int Descriptor = xcb_get_file_descriptor(Connection);
  for (;;) {
    while (std::unique_ptr<xcb_generic_event_t, TFreeDeleter> Event{xcb_poll_for_event(Connection)}) {
      if ((Event->response_type & 0x7f) != XCB_MAP_NOTIFY) continue;
      const auto* Map = reinterpret_cast<const xcb_map_notify_event_t*>(Event.get());
      if (Map->event != Root || Map->override_redirect) continue;
      const std::chrono::duration<double, std::milli> Elapsed = Clock::now() - Start;
      std::unique_ptr<xcb_get_geometry_reply_t, TFreeDeleter> Geometry{
          xcb_get_geometry_reply(Connection, xcb_get_geometry(Connection, Map->window), nullptr)};
      std::printf("%.3f %d %d\n", Elapsed.count(), Geometry ? Geometry->width : 0, Geometry ? Geometry->height : 0);
      std::fflush(stdout);
      EndProgram(Program);
      xcb_disconnect(Connection);
      return 0;
    }
    if (xcb_connection_has_error(Connection)) {
      std::fprintf(stderr, "map_watch: the X connection broke\n");
      break;
    }
    int Status = 0;
    if (waitpid(Program, &Status, WNOHANG) == Program) {
      if (WIFSIGNALED(Status))
        std::fprintf(stderr, "map_watch: %s ended by signal %d before its window was mapped\n", argv[First],
                     WTERMSIG(Status));
      else
        std::fprintf(stderr, "map_watch: %s ended with status %d before its window was mapped\n", argv[First],
                     WEXITSTATUS(Status));
      xcb_disconnect(Connection);
      return 1;
    }
    const auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - Clock::now()).count();
    if (Left <= 0) {
      std::fprintf(stderr, "map_watch: no window of %s was mapped within %g s\n", argv[First], TimeoutSeconds);
      break;
    }
    // Wakes on X events, and every few milliseconds to see whether the
    // program has ended.
    pollfd Poll{Descriptor, POLLIN, 0};
    poll(&Poll, 1, static_cast<int>(Left < 5 ? Left : 5));
  }
  EndProgram(Program);
  xcb_disconnect(Connection);
  return 1;
}
