#pragma once
// The frame a window manager has put round a window, as the X server has it.
// Qt does not always learn that frame (under twm it may report no frame at
// all, or a border without the title bar above the client), so a test that
// checks where the title bar lies asks the server: the frame is the window
// that holds the client among the root window's children, borders included.
// On another platform (offscreen) the window's own frame geometry is taken.
#include <QAbstractButton>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QRect>
#include <QSet>
#include <QStringList>
#include <QWidget>
#include <QWindow>

#if defined(PV_HAVE_XCB)
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <vector>
#endif

namespace pvtest {

#if defined(PV_HAVE_XCB)
// The X11 side of the running program, on the xcb platform only: the
// offscreen platform may answer the interface too, with no X connection.
inline QNativeInterface::QX11Application* X11() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 && x11->connection() ? x11 : nullptr;
}

// Up the tree from `window` to the child of the root: the window manager's
// frame (the client itself when it was not reparented).
inline xcb_window_t FrameWindow(xcb_connection_t* c, xcb_window_t window) {
  for (int depth = 0; depth < 16; ++depth) {
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
    if (!tree) break;
    const xcb_window_t parent = tree->parent, root = tree->root;
    std::free(tree);
    if (parent == root || parent == XCB_NONE) break;
    window = parent;
  }
  return window;
}
#endif

inline QRect ServerFrame(const QWidget* w) {
#if defined(PV_HAVE_XCB)
  auto* x11 = X11();
  if (x11 && w->windowHandle()) {
    xcb_connection_t* c = x11->connection();
    const xcb_window_t window = FrameWindow(c, static_cast<xcb_window_t>(w->winId()));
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

// The pixels of `w`'s own window as the X server holds them (what the user
// sees there, not what Qt would render): a window that was mapped and never
// painted reads back as one colour. A null image off X or when the server
// refuses (the window unmapped).
inline QImage ServerImage(const QWidget* w) {
#if defined(PV_HAVE_XCB)
  auto* x11 = X11();
  if (!x11 || !w->windowHandle()) return {};
  xcb_connection_t* c = x11->connection();
  const auto window = static_cast<xcb_window_t>(w->winId());
  xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
  if (!g) return {};
  const int width = g->width, height = g->height, depth = g->depth;
  std::free(g);
  xcb_get_image_reply_t* img = xcb_get_image_reply(
      c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, width, height, ~0u), nullptr);
  if (!img) return {};
  QImage out;
  // Depth 24 and 32 come as 32 bits a pixel, rows unpadded beyond that.
  if ((depth == 24 || depth == 32) &&
      xcb_get_image_data_length(img) >= width * height * 4) {
    out = QImage(xcb_get_image_data(img), width, height, width * 4, QImage::Format_RGB32).copy();
  }
  std::free(img);
  return out;
#else
  static_cast<void>(w);
  return {};
#endif
}

// The width in pixels of `text` (Latin-1) in the X server's core font
// `font`, as a window manager drawing its title bars with that font needs
// it (twm's TitleFont); 0 off X or when the server has no such font.
inline int ServerTextWidth(const QString& text, const char* font) {
#if defined(PV_HAVE_XCB)
  auto* x11 = X11();
  if (!x11) return 0;
  xcb_connection_t* c = x11->connection();
  const xcb_font_t id = xcb_generate_id(c);
  const QByteArray name(font);
  if (xcb_generic_error_t* e =
          xcb_request_check(c, xcb_open_font_checked(c, id, static_cast<uint16_t>(name.size()), name.constData()))) {
    std::free(e);
    return 0;
  }
  std::vector<xcb_char2b_t> chars;
  for (const char ch : text.toLatin1()) chars.push_back({0, static_cast<uint8_t>(ch)});
  int width = 0;
  if (xcb_query_text_extents_reply_t* r = xcb_query_text_extents_reply(
          c, xcb_query_text_extents(c, id, static_cast<uint32_t>(chars.size()), chars.data()), nullptr)) {
    width = r->overall_width;
    std::free(r);
  }
  xcb_close_font(c, id);
  return width;
#else
  static_cast<void>(text);
  static_cast<void>(font);
  return 0;
#endif
}

// What a window manager does at a click on a window's close box: the X
// server delivers WM_DELETE_WINDOW to the client, which closes in its own
// event loop. False off X.
inline bool CloseByFrame(const QWidget* w) {
#if defined(PV_HAVE_XCB)
  auto* x11 = X11();
  if (!x11 || !w->windowHandle()) return false;
  xcb_connection_t* c = x11->connection();
  const auto atom = [c](const char* name) {
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(r);
    return a;
  };
  xcb_client_message_event_t e{};
  e.response_type = XCB_CLIENT_MESSAGE;
  e.format = 32;
  e.window = static_cast<xcb_window_t>(w->winId());
  e.type = atom("WM_PROTOCOLS");
  e.data.data32[0] = atom("WM_DELETE_WINDOW");
  e.data.data32[1] = XCB_CURRENT_TIME;
  xcb_send_event(c, 0, e.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&e));
  xcb_flush(c);
  return true;
#else
  static_cast<void>(w);
  return false;
#endif
}

// Whether the X server has `w` in front of `other`: among the root window's
// children (bottom first), `w`'s frame comes after `other`'s. False off X.
inline bool StackedAbove(const QWidget* w, const QWidget* other) {
#if defined(PV_HAVE_XCB)
  auto* x11 = X11();
  if (!x11 || !w->windowHandle() || !other->windowHandle()) return false;
  xcb_connection_t* c = x11->connection();
  const xcb_window_t mine = FrameWindow(c, static_cast<xcb_window_t>(w->winId()));
  const xcb_window_t theirs = FrameWindow(c, static_cast<xcb_window_t>(other->winId()));
  xcb_query_tree_reply_t* self = xcb_query_tree_reply(c, xcb_query_tree(c, mine), nullptr);
  if (!self) return false;
  xcb_query_tree_reply_t* top = xcb_query_tree_reply(c, xcb_query_tree(c, self->root), nullptr);
  std::free(self);
  if (!top) return false;
  const xcb_window_t* children = xcb_query_tree_children(top);
  int at = -1, otherAt = -1;
  for (int i = 0; i < xcb_query_tree_children_length(top); ++i) {
    if (children[i] == mine) at = i;
    if (children[i] == theirs) otherAt = i;
  }
  std::free(top);
  return at >= 0 && otherAt >= 0 && at > otherAt;
#else
  static_cast<void>(w);
  static_cast<void>(other);
  return false;
#endif
}

// The window `w`'s window names in WM_TRANSIENT_FOR (the window a window
// manager keeps it in front of), or 0 when it names none or off X.
inline unsigned long TransientFor(const QWidget* w) {
#if defined(PV_HAVE_XCB)
  auto* x11 = X11();
  if (!x11 || !w->windowHandle()) return 0;
  xcb_connection_t* c = x11->connection();
  unsigned long found = 0;
  xcb_get_property_reply_t* r = xcb_get_property_reply(
      c,
      xcb_get_property(c, 0, static_cast<xcb_window_t>(w->winId()), XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 0, 1),
      nullptr);
  if (r && xcb_get_property_value_length(r) >= 4)
    found = *static_cast<const xcb_window_t*>(xcb_get_property_value(r));
  std::free(r);
  return found;
#else
  static_cast<void>(w);
  return 0;
#endif
}

// Takes the keyboard focus from every window of the program, as when the
// user's pointer rests on the desktop under a focus-follows-pointer window
// manager: the pointer moves to the screen's bottom right corner and the
// focus goes to the root window. False off X.
inline bool FocusToDesktop() {
#if defined(PV_HAVE_XCB)
  auto* x11 = X11();
  if (!x11) return false;
  xcb_connection_t* c = x11->connection();
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  xcb_warp_pointer(c, XCB_NONE, screen->root, 0, 0, 0, 0, static_cast<int16_t>(screen->width_in_pixels - 1),
                   static_cast<int16_t>(screen->height_in_pixels - 1));
  xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, XCB_INPUT_FOCUS_POINTER_ROOT, XCB_CURRENT_TIME);
  xcb_flush(c);
  return true;
#else
  return false;
#endif
}

// The texts and buttons of `box` that its own window on the X server does
// not show drawn: each visible label with a text, and each visible button,
// must hold more than one colour where it stands (a text on its background,
// a button's face and edge). Empty when all are drawn; "no picture" when the
// server gave none.
inline QStringList UndrawnParts(const QWidget* box) {
  const QImage shown = ServerImage(box);
  if (shown.isNull()) return {"no picture"};
  QStringList undrawn;
  const auto check = [&](const QWidget* part, const QString& what) {
    const QRect r = QRect(part->mapTo(box, QPoint(0, 0)), part->size()).intersected(shown.rect());
    QSet<QRgb> colours;
    for (int y = r.top(); y <= r.bottom() && colours.size() < 2; ++y)
      for (int x = r.left(); x <= r.right() && colours.size() < 2; ++x) colours.insert(shown.pixel(x, y) & 0xffffff);
    if (colours.size() < 2) undrawn << what;
  };
  for (const QLabel* l : box->findChildren<QLabel*>())
    if (l->isVisible() && !l->text().isEmpty()) check(l, "text \"" + l->text() + "\"");
  for (const QAbstractButton* b : box->findChildren<QAbstractButton*>())
    if (b->isVisible()) check(b, "button \"" + b->text() + "\"");
  if (undrawn.isEmpty() && box->findChildren<QLabel*>().isEmpty()) undrawn << "no text";
  return undrawn;
}

#if defined(PV_HAVE_XCB)
inline xcb_connection_t* XConnection(const QWidget* w) {
  auto* x11 = X11();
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
