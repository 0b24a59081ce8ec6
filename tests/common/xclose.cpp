// Waits on $DISPLAY for a shown top-level window captioned exactly as the suite's VERSIONETNOM
// names it (or as the first argument says), then asks it to close as a window manager would.
// Exit 0 when found, 1 otherwise.
#include "suite/Zuksyst.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

// Gives an empty string when the window has no such property or holds it in another type than
// UTF8_STRING. The length of 4096 counts 32-bit units, so up to 16384 bytes of title are read.
std::string windowTitle(Display* dpy, Window w)
{
    Atom netName = XInternAtom(dpy, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(dpy, w, netName, 0, 4096, False, utf8, &type, &format, &count, &after, &data) == Success
        && data) {
        title.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    return title;
}

// Adds the windows below `w` depth first, each parent before its children, and leaves out `w`
// itself. The walk has to recurse because XQueryTree lists direct children only, and a window
// manager may put a program's window inside a frame of its own.
void collect(Display* dpy, Window w, std::vector<Window>& out)
{
    Window root, parent, *children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(dpy, w, &root, &parent, &children, &n))
        return;
    for (unsigned int i = 0; i < n; ++i) {
        out.push_back(children[i]);
        collect(dpy, children[i], out);
    }
    if (children)
        XFree(children);
}

} // namespace

int main(int argc, char** argv)
{
    const std::string expected = argc > 1 ? std::string(argv[1]) : suite::VERSIONETNOM().toStdString();
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "pas d'écran X\n");
        return 1;
    }
    std::vector<std::string> seen;
    // At most 300 rounds with 100 ms between them, so about 30 seconds for a program that is slow
    // to start.
    for (int attempt = 0; attempt < 300; ++attempt) {
        std::vector<Window> windows;
        collect(dpy, DefaultRootWindow(dpy), windows);
        // Emptied each round, so a failure lists the titles of the last look only.
        seen.clear();
        for (Window w : windows) {
            XWindowAttributes attrs;
            // IsViewable also requires every ancestor to be mapped, which passes over a window
            // inside a hidden frame.
            if (!XGetWindowAttributes(dpy, w, &attrs) || attrs.map_state != IsViewable)
                continue;
            const std::string title = windowTitle(dpy, w);
            if (!title.empty())
                seen.push_back(title);
            if (title != expected)
                continue;
            std::printf("fenêtre : %s\n", title.c_str());
            // WM_DELETE_WINDOW asks the program to close and leaves the decision to it, so exit
            // code 0 means that the request was sent, not that the window has gone.
            XEvent ev{};
            ev.xclient.type = ClientMessage;
            ev.xclient.window = w;
            ev.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
            ev.xclient.format = 32;
            ev.xclient.data.l[0] = long(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
            ev.xclient.data.l[1] = CurrentTime;
            XSendEvent(dpy, w, False, NoEventMask, &ev);
            XFlush(dpy);
            XCloseDisplay(dpy);
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::fprintf(stderr, "aucune fenêtre « %s » ; vues :\n", expected.c_str());
    for (const std::string& t : seen)
        std::fprintf(stderr, "  %s\n", t.c_str());
    XCloseDisplay(dpy);
    return 1;
}
