#pragma once
// The page of the program's main window: the page host, built on the window's store with its
// start-up values and a sender of the window's worker channel, with the hooks the window calls.
// Linking this module also brings the QML modules the page view uses.
#include "app/main/window/windows.h"

namespace th {

PageFactory main_window_page();

}  // namespace th
