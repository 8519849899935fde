#pragma once
// A notification area and a window that record what the tray mode asked of them.
#include <string>
#include <vector>

#include "app/tray/tray_mode.h"

namespace th::test {

class FakeTrayIcon : public TrayIcon {
 public:
  bool available = true;  // add() succeeds
  bool balloons = true;   // show_balloon() succeeds
  bool shown = false;
  int adds = 0;
  std::vector<std::string> balloon_texts;

  bool add() override {
    ++adds;
    shown = available;
    return available;
  }
  void remove() override { shown = false; }
  bool show_balloon(std::string_view title, std::string_view text) override {
    if (!balloons) return false;
    balloon_texts.push_back(std::string(title) + " | " + std::string(text));
    return true;
  }
};

}  // namespace th::test
