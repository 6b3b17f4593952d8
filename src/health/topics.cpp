// SPDX-License-Identifier: GPL-3.0-or-later
#include "health/topics.h"

#include <algorithm>
#include <array>

#include "screens/screen_table.h"

namespace veldo::health {

namespace {

using screens::ScreenId;

constexpr std::array<std::string_view, 6> kBodyCheck = {
    "1.EYES", "2.NOSE", "3.MOUTH", "4.LEGS/FEET/PAWS", "5.BODY/COAT", "6.EARS"};
constexpr std::array<std::string_view, 8> kProcedures = {"TAKING YOUR DOG'S TEMPERATURE",
                                                         "GIVING SUPPOSITORIES",
                                                         "GIVING MEDICATION-PILLS & LIQUIDS",
                                                         "MAKING A QUICK MUZZLE",
                                                         "TREATING THROAT BLOCKAGES",
                                                         "CONTROLLING BLEEDING",
                                                         "ARTIFICIAL RESPIRATION",
                                                         "TREATING SHOCK"};
constexpr std::array<std::string_view, 7> kDiseases = {
    "PARVOVIRUS",    "BORDETELLOSIS", "HEPATITIS", "DISTEMPER",
    "PARAINFLUENZA", "LEPTOSPIROSIS", "RABIES"};
constexpr std::array<std::string_view, 12> kParasites = {
    "EXTERNAL", " FLEAS",     " TICKS",    " EAR-MITES", " MANGE",    " LICE",
    "INTERNAL", " HEARTWORM", " HOOKWORM", " TAPEWORM",  " WHIPWORM", " ROUNDWORM"};

// Line ranges by item, element 0 unused.
constexpr LineRange kBodyRanges[] = {{}, {1, 4}, {5, 8}, {9, 12}, {13, 16}, {17, 20}, {21, 25}};
constexpr LineRange kProcedureRanges[] = {{},       {1, 6},   {7, 11},  {12, 17}, {18, 20},
                                          {21, 27}, {28, 30}, {31, 34}, {35, 37}};
constexpr LineRange kDiseaseRanges[] = {{},       {1, 7},   {8, 13},  {14, 20},
                                        {21, 29}, {30, 34}, {35, 39}, {40, 51}};
constexpr LineRange kParasiteRanges[] = {{},       {},       {1, 7},  {8, 15},  {16, 22},
                                         {23, 31}, {32, 37}, {},      {38, 44}, {45, 53},
                                         {54, 61}, {62, 68}, {69, 78}};

constexpr PanelGeometry Panel(int x1, int x2, int y1, int y2, int column, int first_row,
                              pc::PixelPoint ok, pc::PixelPoint label, int y2_keys = 0) {
  return {x1, x2, y1, y2, y2_keys == 0 ? y2 : y2_keys, column, first_row, ok, label};
}

constexpr PanelGeometry kBodyPanels[] = {
    {},
    Panel(320, 580, 186, 276, 43, 15, {500, 258}, {523, 252}, 260),
    Panel(320, 580, 186, 276, 43, 15, {500, 258}, {523, 252}, 260),
    Panel(320, 580, 186, 276, 43, 15, {500, 258}, {523, 252}, 260),
    Panel(40, 306, 144, 240, 8, 12, {220, 222}, {243, 216}),
    Panel(55, 415, 242, 320, 10, 19, {337, 304}, {360, 298}),
    Panel(55, 580, 218, 304, 10, 17, {500, 289}, {523, 283}),
};
constexpr PanelGeometry kProceduresLow = Panel(35, 600, 182, 304, 8, 15, {500, 286}, {523, 280});
constexpr PanelGeometry kProceduresHigh = Panel(35, 600, 45, 169, 8, 5, {500, 150}, {523, 144});
constexpr PanelGeometry kDiseasesLow = Panel(35, 600, 170, 298, 8, 14, {500, 281}, {523, 275});
constexpr PanelGeometry kDiseasesHigh = Panel(35, 600, 16, 159, 8, 3, {500, 140}, {523, 134});
constexpr PanelGeometry kRabies = Panel(35, 600, 16, 201, 8, 3, {500, 183}, {523, 177});
constexpr PanelGeometry kFleas = Panel(35, 600, 184, 302, 8, 15, {500, 285}, {523, 279});
constexpr PanelGeometry kTicks = Panel(35, 600, 170, 304, 8, 14, {500, 289}, {523, 283});
constexpr PanelGeometry kEarMites = Panel(35, 600, 184, 304, 8, 15, {500, 289}, {523, 283});
constexpr PanelGeometry kParasitesHigh = Panel(35, 600, 16, 169, 8, 3, {500, 152}, {523, 146});
constexpr PanelGeometry kRoundworm = Panel(35, 600, 16, 185, 8, 3, {500, 166}, {523, 160});

constexpr BoxGeometry kBodyBoxes[] = {
    {},
    {17, 21, 25, 55, 27, 17, 21, 45},
    {17, 21, 25, 55, 27, 17, 21, 45},
    {17, 21, 25, 55, 27, 17, 21, 45},
    {17, 21, 23, 57, 25, 17, 21, 48},
    {17, 21, 17, 63, 19, 17, 21, 53},
    {17, 21, 7, 73, 9, 17, 21, 63},
};
constexpr BoxGeometry kLowBox = {15, 21, 6, 74, 8, 15, 21, 64};
constexpr BoxGeometry kProceduresHighBox = {5, 11, 6, 74, 8, 5, 11, 64};
constexpr BoxGeometry kDiseasesHighBox = {2, 10, 6, 74, 8, 2, 10, 64};
constexpr BoxGeometry kRabiesBox = {2, 13, 6, 74, 8, 2, 13, 64};
constexpr BoxGeometry kTicksBox = {14, 21, 6, 74, 8, 14, 21, 64};
constexpr BoxGeometry kParasitesHighBox = {2, 11, 6, 74, 8, 2, 11, 64};
constexpr BoxGeometry kRoundwormBox = {2, 12, 6, 74, 8, 2, 12, 64};

int Count(ScreenId id) {
  return static_cast<int>(TopicItems(id).size());
}

bool Valid(ScreenId id, int item) {
  return item >= 1 && item <= Count(id) && !IsHeading(id, item);
}

}  // namespace

std::span<const std::string_view> TopicItems(ScreenId id) {
  switch (id) {
    case ScreenId::kBodyCheck:
      return kBodyCheck;
    case ScreenId::kMedicalProcedures:
      return kProcedures;
    case ScreenId::kFatalDiseases:
      return kDiseases;
    case ScreenId::kParasites:
      return kParasites;
    default:
      return {};
  }
}

bool IsHeading(ScreenId id, int item) {
  const auto& menu = screens::RecordOf(id).menu;
  return menu && menu->IsHeading(item);
}

std::string_view MedFile(ScreenId id) {
  switch (id) {
    case ScreenId::kBodyCheck:
      return "MED15.DAT";
    case ScreenId::kMedicalProcedures:
      return "MED17.DAT";
    case ScreenId::kFatalDiseases:
      return "MED19.DAT";
    case ScreenId::kParasites:
      return "MED20.DAT";
    default:
      return {};
  }
}

int MedLinesKept(ScreenId id) {
  switch (id) {
    case ScreenId::kBodyCheck:
      return 25;
    case ScreenId::kMedicalProcedures:
      return 37;
    case ScreenId::kFatalDiseases:
      return 51;
    case ScreenId::kParasites:
      return 78;
    default:
      return 0;
  }
}

LineRange RangeOf(ScreenId id, int item) {
  if (!Valid(id, item)) return {};
  const auto i = static_cast<std::size_t>(item);
  switch (id) {
    case ScreenId::kBodyCheck:
      return kBodyRanges[i];
    case ScreenId::kMedicalProcedures:
      return kProcedureRanges[i];
    case ScreenId::kFatalDiseases:
      return kDiseaseRanges[i];
    default:
      return kParasiteRanges[i];
  }
}

int LinesShown(ScreenId id) {
  switch (id) {
    case ScreenId::kBodyCheck:
      return 5;
    case ScreenId::kMedicalProcedures:
      return 7;
    case ScreenId::kFatalDiseases:
    case ScreenId::kParasites:
      return 12;
    default:
      return 0;
  }
}

int SubHeadingLine(ScreenId id, int item) {
  if (!Valid(id, item)) return 0;
  if (id == ScreenId::kFatalDiseases) {
    if (item == 4) return 7;
    if (item == 7) return 5;
    return 4;
  }
  if (id == ScreenId::kParasites) {
    switch (item) {
      case 8:
        return 6;
      case 9:
      case 10:
        return 7;
      case 11:
        return 4;
      case 12:
        return 9;
      default:
        return 0;
    }
  }
  return 0;
}

const PanelGeometry* PanelOf(ScreenId id, int item) {
  if (!Valid(id, item)) return nullptr;
  switch (id) {
    case ScreenId::kBodyCheck:
      return &kBodyPanels[static_cast<std::size_t>(item)];
    case ScreenId::kMedicalProcedures:
      return item <= 4 ? &kProceduresLow : &kProceduresHigh;
    case ScreenId::kFatalDiseases:
      return item <= 3 ? &kDiseasesLow : item <= 6 ? &kDiseasesHigh : &kRabies;
    default:
      switch (item) {
        case 2:
          return &kFleas;
        case 3:
          return &kTicks;
        case 4:
          return &kEarMites;
        case 12:
          return &kRoundworm;
        default:
          return &kParasitesHigh;
      }
  }
}

const BoxGeometry* BoxOf(ScreenId id, int item) {
  if (!Valid(id, item)) return nullptr;
  switch (id) {
    case ScreenId::kBodyCheck:
      return &kBodyBoxes[static_cast<std::size_t>(item)];
    case ScreenId::kMedicalProcedures:
      return item <= 4 ? &kLowBox : &kProceduresHighBox;
    case ScreenId::kFatalDiseases:
      return item <= 3 ? &kLowBox : item <= 6 ? &kDiseasesHighBox : &kRabiesBox;
    default:
      switch (item) {
        case 2:
        case 4:
          return &kLowBox;
        case 3:
          return &kTicksBox;
        case 12:
          return &kRoundwormBox;
        default:
          return &kParasitesHighBox;
      }
  }
}

int LineWidth(ScreenId id, int item, bool graphics) {
  const PanelGeometry* panel = PanelOf(id, item);
  const BoxGeometry* box = BoxOf(id, item);
  if (!panel || !box) return 0;
  // Text: from the line's column to the box's last interior column. Graphics: up to the pixel
  // before the panel's innermost outline, three pixels in from its right edge.
  if (graphics) return (panel->x2 - 4 - 8 * (panel->column - 1) + 1) / 8;
  return box->right - box->column + 1;
}

}  // namespace veldo::health
