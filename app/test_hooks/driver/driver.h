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
//   grab <path>             writes a PNG of that window's content: "ok" or "failed"
//   menu <text>             triggers the entry of that text of a popup menu (the tray icon's),
//                           shortly after answering "ok"; "missing" when there is none
//   windows                 "ok" and the titles of every top-level window, separated by "|"
//   blur                    a small window of the driver's own takes the focus: "ok"
//   away                    the pointer leaves that window: what it hovered is left, and no
//                           item comes under it as the window's items move, until the next
//                           click brings it back: "ok"
//   resize <w> <h>          resizes that window to w x h: "ok"
//   set <name> <prop> <v>   writes the property (v converted to its type): "ok", "missing"
//                           (no item or no such property) or "failed"
//   holds <name>            "ok <n>": the share in percent of the item's visible area (inside
//                           its ancestors' clips) covered by visible painted items below it;
//                           "hidden" when it is not visible
//
// Structural checks of that window's visible items (see checks.h), each "ok" without a fault,
// else "faults " and the faults separated by " | ":
//   images                  images with a source not loaded; cards showing no art
//   lists                   lists and grids with a gap in their visible rows
//   texts                   texts wider or taller than their box without eliding, texts out of
//                           their frame, items cut by an ancestor's clip or the window's edge
//   loading                 "ok <n>": the visible images still loading
//   lifts                   raised cards of lift overlays drawn away from their grid's card
//   row-ends <prefix>       rows named "<prefix>..." in view whose painted parts reach out of
//                           the row or past their pane's edge; "ok <rows seen>" without a fault
//   inside <name> <prefix>  items named "<prefix>..." below the item that lie outside its box;
//                           "ok <items seen>" without a fault
//
// The name "window" in get and click stands for that window itself. A name may also be a path
// "a/b/c": b is looked up among the items below a, c below b, for names that repeat across the
// window (the rows of a list, the fields of a card). A release build compiles the driver out.

namespace th::test_hooks {

// Starts listening when asked for; does nothing otherwise. Call once, on the UI thread, after
// the first window exists.
void start_driver();

}  // namespace th::test_hooks
