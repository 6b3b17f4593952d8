// SPDX-License-Identifier: GPL-3.0-or-later
// The health topics on their own: which lines of its file an item page gets, and whether the
// shipped files' lines fit the pages they are shown on.

#include "health/topics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "health/health.h"
#include "screens/kit.h"
#include "services/text_file_loader.h"
#include "support/harness.h"

namespace veldo::health {
namespace {

using screens::ScreenId;
using testing::QuotedLines;
using testing::Rig;
using testing::ScratchDir;

constexpr ScreenId kTopics[] = {ScreenId::kBodyCheck, ScreenId::kMedicalProcedures,
                                ScreenId::kFatalDiseases, ScreenId::kParasites};

// "Mnn Lkk": line kk of MEDnn.DAT, so a page shows where each of its lines came from.
std::string Tag(ScreenId id, int line) {
  char s[32];
  std::snprintf(s, sizeof s, "M%d L%02d", screens::Number(id), line);
  return s;
}
std::string MedFixture(ScreenId id, int lines) {
  std::vector<std::string> all;
  for (int n = 1; n <= lines; ++n) all.push_back(Tag(id, n));
  return QuotedLines(all);
}

struct HealthRig {
  explicit HealthRig(const ScratchDir& dir) : rig(dir.Path()), kit(rig.machine), health(kit) {}
  Rig rig;
  screens::Kit kit;
  Health health;
};

TEST(HealthTopics, EachItemGetsItsOwnRangeOfItsFile) {
  ScratchDir dir;
  for (ScreenId id : kTopics) dir.Write(std::string(MedFile(id)), MedFixture(id, 90));
  HealthRig h(dir);
  for (ScreenId id : kTopics) {
    int next_first = 1;  // the ranges follow each other without gaps
    for (int item = 1; item <= static_cast<int>(TopicItems(id).size()); ++item) {
      SCOPED_TRACE(std::to_string(screens::Number(id)) + " item " + std::to_string(item));
      h.health.LoadMedSection(item, id);
      const LineRange r = RangeOf(id, item);
      if (IsHeading(id, item)) {
        EXPECT_EQ(r.first, 0);
        for (const auto& line : h.health.page_lines) EXPECT_EQ(line, "");
        continue;
      }
      EXPECT_EQ(r.first, next_first);
      next_first = r.last + 1;
      const int n = r.last - r.first + 1;
      EXPECT_LE(n, LinesShown(id));
      for (int e = 1; e <= n; ++e) EXPECT_EQ(h.health.page_lines[e], Tag(id, r.first + e - 1));
      EXPECT_EQ(h.health.page_lines[n + 1], "");
    }
    // The last range ends on the last line kept; the file's further lines are never shown.
    EXPECT_EQ(next_first - 1, MedLinesKept(id));
  }
  // The cases the pages are known by.
  h.health.LoadMedSection(2, ScreenId::kParasites);  // FLEAS: lines 1 to 7
  EXPECT_EQ(h.health.page_lines[1], "M20 L01");
  EXPECT_EQ(h.health.page_lines[7], "M20 L07");
  EXPECT_EQ(h.health.page_lines[8], "");
  EXPECT_EQ(RangeOf(ScreenId::kFatalDiseases, 4).first, 21);  // DISTEMPER: 21 to 29
  EXPECT_EQ(RangeOf(ScreenId::kFatalDiseases, 4).last, 29);
  EXPECT_EQ(SubHeadingLine(ScreenId::kFatalDiseases, 4), 7);
}

TEST(HealthTopics, ShortOrMissingFilesGiveWhatTheyHave) {
  ScratchDir dir;
  dir.Write("MED19.DAT", MedFixture(ScreenId::kFatalDiseases, 25));
  HealthRig h(dir);
  h.health.LoadMedSection(4, ScreenId::kFatalDiseases);  // lines 21 to 29 of a 25-line file
  EXPECT_EQ(h.health.page_lines[1], "M19 L21");
  EXPECT_EQ(h.health.page_lines[5], "M19 L25");
  EXPECT_EQ(h.health.page_lines[6], "");
  h.health.LoadMedSection(7, ScreenId::kFatalDiseases);  // wholly past the end
  EXPECT_EQ(h.health.page_lines[1], "");
  h.health.LoadMedSection(1, ScreenId::kMedicalProcedures);  // no file at all
  for (const auto& line : h.health.page_lines) EXPECT_EQ(line, "");
  // Numbers outside a list open nothing.
  EXPECT_EQ(PanelOf(ScreenId::kBodyCheck, 7), nullptr);
  EXPECT_EQ(BoxOf(ScreenId::kParasites, 7), nullptr);
  EXPECT_EQ(PanelOf(ScreenId::kHealthMenu, 1), nullptr);
}

TEST(HealthTopics, PageWidthsAreThoseOfTheProfileThePageIsDrawnIn) {
  // Text box interior and graphics panel: the body check's right-hand page is 29 columns wide
  // in text and 30 in graphics; the legs page 33 in text but 30 in graphics.
  struct Width {
    ScreenId id;
    int item, text, graphics;
  };
  for (const Width& w :
       {Width{ScreenId::kBodyCheck, 1, 29, 30}, Width{ScreenId::kBodyCheck, 4, 33, 30},
        Width{ScreenId::kBodyCheck, 5, 45, 42}, Width{ScreenId::kBodyCheck, 6, 65, 63},
        Width{ScreenId::kMedicalProcedures, 1, 67, 67}, Width{ScreenId::kParasites, 12, 67, 67}}) {
    SCOPED_TRACE(std::to_string(screens::Number(w.id)) + " item " + std::to_string(w.item));
    EXPECT_EQ(LineWidth(w.id, w.item, false), w.text);
    EXPECT_EQ(LineWidth(w.id, w.item, true), w.graphics);
  }
  EXPECT_EQ(LineWidth(ScreenId::kParasites, 7, false), 0) << "a heading opens no page";
  // Every page has room for all the lines its range can hold.
  for (ScreenId id : kTopics) {
    for (int item = 1; item <= static_cast<int>(TopicItems(id).size()); ++item) {
      if (IsHeading(id, item)) continue;
      const BoxGeometry* box = BoxOf(id, item);
      const PanelGeometry* panel = PanelOf(id, item);
      const LineRange r = RangeOf(id, item);
      const int n = r.last - r.first + 1;
      EXPECT_LE(box->first_row + n - 1, box->bottom) << screens::Number(id) << " " << item;
      EXPECT_LE(14 * (panel->first_row + n - 1), panel->y2 - 3)
          << screens::Number(id) << " " << item;
    }
  }
}

// The shipped files, once they are part of the data: every line an item shows fits its page,
// and every name fits its slot.
std::vector<std::string> ShippedLines(const std::string& name, int capacity, int& count) {
  std::ifstream in(std::string(VELDO_DATA_DIR) + "/" + name, std::ios::binary);
  std::vector<std::uint8_t> image{std::istreambuf_iterator<char>(in),
                                  std::istreambuf_iterator<char>()};
  std::vector<std::string> lines(static_cast<std::size_t>(capacity) + 1);
  count = 0;
  services::TextFileLoader::Split(image, lines, count);
  return lines;
}

TEST(HealthData, EveryShownLineFitsItsPage) {
  int checked = 0;
  for (ScreenId id : kTopics) {
    const std::string name(MedFile(id));
    if (!std::filesystem::exists(std::string(VELDO_DATA_DIR) + "/" + name)) continue;
    ++checked;
    int count = 0;
    const auto lines = ShippedLines(name, MedLinesKept(id), count);
    EXPECT_GE(count, MedLinesKept(id)) << name;
    for (int item = 1; item <= static_cast<int>(TopicItems(id).size()); ++item) {
      if (IsHeading(id, item)) continue;
      const LineRange r = RangeOf(id, item);
      for (int n = r.first; n <= r.last; ++n) {
        EXPECT_LE(static_cast<int>(lines[n].size()),
                  std::min(LineWidth(id, item, false), LineWidth(id, item, true)))
            << name << " line " << n << ": " << lines[n];
      }
    }
  }
  if (checked == 0) GTEST_SKIP() << "no MED files among the data yet";
}

TEST(NamesData, EveryNameFitsASlotInOrderOnce) {
  const std::string path = std::string(VELDO_DATA_DIR) + "/NAMES.DAT";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "NAMES.DAT is not among the data yet";
  int count = 0;
  const auto names = ShippedLines("NAMES.DAT", 1000, count);
  EXPECT_GE(count, 300);
  EXPECT_LE(count, 400);
  for (int n = 1; n <= count; ++n) {
    EXPECT_FALSE(names[n].empty()) << "line " << n;
    EXPECT_LE(names[n].size(), 12u) << names[n];
    if (n > 1) {
      EXPECT_LT(names[n - 1], names[n]) << "line " << n;  // sorted, no repeats
    }
  }
}

}  // namespace
}  // namespace veldo::health
