// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "screens/kit.h"
#include "screens/navigation.h"
#include "screens/screen_id.h"
#include "screens/screen_table.h"

namespace veldo::health {

// The health topic screens: the six-point body check over its picture, and the lists of medical
// procedures, fatal diseases and parasites, each item opening a page of advice over the list.
class Health {
 public:
  explicit Health(screens::Kit& kit) : kit_(kit) {}

  // Enters a topic list (body check, procedures, diseases, parasites) and runs it until the
  // user leaves it; hands back where to go.
  screens::Next RunTopic(screens::ScreenId id);

  // Reads an item's lines from its topic's data file into page_lines from element 1 on.
  void LoadMedSection(int item, screens::ScreenId state);
  std::vector<std::string> page_lines = std::vector<std::string>(51);

  // The body check's labels: where each is written and, once drawn, its box.
  struct Label {
    int column = 0, row = 0;
    int box_x = 0, box_y = 0, box_width = 0;
  };
  static constexpr int kPictureX = 240;
  static constexpr int kPictureY = 202;

 private:
  void EnterList();
  void ListFooter();
  void HealthButtons();
  // Shows an item page and runs it until it closes (nothing handed back) or the user leaves
  // the topic through HEALTH or MAIN.
  std::optional<screens::Next> ShowHealthItem(int item);
  void WritePageLines(int item, int column, int first_row);
  void DrawBodyCheck();
  screens::Next BodyCheckLoop();
  void DrawLabel(int item, int background);
  void DrawPointer(int item);
  bool BodyCheckGraphics() const;
  // The HEALTH and MAIN buttons of the topic on display, from its record.
  std::span<const screens::FooterButton> FooterButtons() const;

  screens::Kit& kit_;
  std::array<Label, 13> labels_{};
};

}  // namespace veldo::health
