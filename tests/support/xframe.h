#pragma once
// The frame a window manager has put round a window, as the X server has it.
// Qt does not always learn that frame (under twm it may report no frame at
// all, or a border without the title bar above the client), so a test that
// checks where the title bar lies asks the server: the frame is the window
// that holds the client among the root window's children, borders included.
// On another platform (offscreen) the window's own frame geometry is taken.
#include <QGuiApplication>
#include <QRect>
#include <QWidget>
#include <QWindow>

#if defined(PV_HAVE_XCB)
#include <xcb/xcb.h>

#include <cstdlib>
#endif

namespace pvtest {

inline QRect ServerFrame(const QWidget* w) {
#if defined(PV_HAVE_XCB)
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 && w->windowHandle()) {
    xcb_connection_t* c = x11->connection();
    xcb_window_t window = static_cast<xcb_window_t>(w->winId());
    // Up the tree to the child of the root: the window manager's frame (the
    // client itself when it was not reparented).
    for (int depth = 0; depth < 16; ++depth) {
      xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
      if (!tree) break;
      const xcb_window_t parent = tree->parent, root = tree->root;
      std::free(tree);
      if (parent == root || parent == XCB_NONE) break;
      window = parent;
    }
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    if (g) {
      // A child of the root: its position is on the screen, the border
      // outside its size.
      const QRect frame(g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width);
      std::free(g);
      return frame;
    }
  }
#endif
  return w->frameGeometry();
}

#if defined(PV_HAVE_XCB)
inline xcb_connection_t* XConnection(const QWidget* w) {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 && w->windowHandle() ? x11->connection() : nullptr;
}
#endif

// The client area (the window without its frame) on the screen, as the X
// server has it: where the window really is, whatever Qt believes.
inline QRect ServerClient(const QWidget* w) {
#if defined(PV_HAVE_XCB)
  if (xcb_connection_t* c = XConnection(w)) {
    const auto window = static_cast<xcb_window_t>(w->winId());
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    QRect client;
    if (tree && g) {
      xcb_translate_coordinates_reply_t* at = xcb_translate_coordinates_reply(
          c, xcb_translate_coordinates(c, window, tree->root, 0, 0), nullptr);
      if (at) client = QRect(at->dst_x, at->dst_y, g->width, g->height);
      std::free(at);
    }
    std::free(tree);
    std::free(g);
    if (client.isValid()) return client;
  }
#endif
  return w->geometry();
}

// The window told the window manager where it goes: its WM_NORMAL_HINTS, as
// the X server holds them, carry a user- or program-specified position
// (USPosition or PPosition). Without one a window manager places the window
// itself (twm steps it down and right, or has the user place it by hand).
// Always true where there is no X server.
inline bool PositionHinted(const QWidget* w) {
#if defined(PV_HAVE_XCB)
  if (xcb_connection_t* c = XConnection(w)) {
    constexpr uint32_t kUSPosition = 1u << 0, kPPosition = 1u << 2;
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        c,
        xcb_get_property(c, 0, static_cast<xcb_window_t>(w->winId()), XCB_ATOM_WM_NORMAL_HINTS,
                         XCB_ATOM_WM_SIZE_HINTS, 0, 18),
        nullptr);
    uint32_t flags = 0;
    if (r && xcb_get_property_value_length(r) >= 4)
      flags = *static_cast<const uint32_t*>(xcb_get_property_value(r));
    std::free(r);
    return (flags & (kUSPosition | kPPosition)) != 0;
  }
#endif
  return true;
}

// Moves the window as the user does, through the window manager: the request
// goes to the window manager, which moves the frame and then tells the
// program (Qt learns the new place from that notice, as after a drag by the
// title bar). `clientTopLeft` is where the client area should land.
inline void MoveThroughWindowManager(QWidget* w, const QPoint& clientTopLeft) {
#if defined(PV_HAVE_XCB)
  if (xcb_connection_t* c = XConnection(w)) {
    const uint32_t values[] = {static_cast<uint32_t>(clientTopLeft.x()),
                               static_cast<uint32_t>(clientTopLeft.y())};
    xcb_configure_window(c, static_cast<xcb_window_t>(w->winId()),
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    xcb_flush(c);
    return;
  }
#endif
  w->move(w->pos() + clientTopLeft - w->geometry().topLeft());
}

}  // namespace pvtest
