#pragma once
// The test driver: in a build made for tests, when TH_TEST_DRIVER names a socket path, the
// program listens there (a Unix stream socket, peers of its own user only) and answers one
// request per line, on the UI thread, about the items of its windows found by objectName:
//
//   get <name> <property>   "ok <value>" (the property as text), "missing" when no item has it;
//                           "a.b" reads property b of the object (or key b of the map) that
//                           property a holds
//   click <name>            a left click at the item's centre: "ok", "missing", "disabled"
//                           (the item or an ancestor is disabled) or "hidden" (not visible)
//   type <name> <text>      focus the item and type the text as key presses: "ok" or "missing"
//   key <name> <key>        focus the item and press "return" or "escape": "ok" or "missing"
//   window <property>       a property of the first visible top-level window ("title", "width",
//                           "height", "visible", "active", "minimized"); "missing" without one
//   minimize                minimises that window: "ok"
//   resize <w> <h>          resizes that window to w × h px: "ok"
//   grab <path>             writes a PNG of that window's content: "ok" or "failed"
//   menu <text>             triggers the entry of that text of a popup menu (the tray icon's),
//                           shortly after answering "ok"; "missing" when there is none
//   windows                 "ok" and the titles of every top-level window, separated by "|"
//   blur                    a small window of the driver's own takes the focus: "ok"
//
// The name "window" in get and click stands for that window itself. A name may also be a path
// "a/b/c": b is looked up among the items below a, c below b, for names that repeat across the
// window (the rows of a list, the fields of a card). A release build compiles the driver out.

namespace th::test_hooks {

// Starts listening when asked for; does nothing otherwise. Call once, on the UI thread, after
// the first window exists.
void start_driver();

}  // namespace th::test_hooks
