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

}  // namespace pvtest
