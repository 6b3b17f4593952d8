// SPDX-License-Identifier: GPL-3.0-or-later
#include "screens/screen_table.h"

#include <array>

#include "breeds/breed_names.h"

namespace veldo::screens {

namespace {

using S = ScreenId;

constexpr Next kToMain = Next::Enter(S::kMainMenu);
constexpr Next kToBreeds = Next::Enter(S::kBreedsMenu);
constexpr Next kToHealth = Next::Enter(S::kHealthMenu);
constexpr Next kToQuestions = Next::Resume(S::kAdvisor);
constexpr Next To(ScreenId id) {
  return Next::Enter(id);
}

// The fixed menus' items. The main menu's first leads to a page with no screen of its own.
constexpr MenuItem kMainMenu[] = {{" 10 COMMANDMENTS        "},
                                  {" SELECTING A DOG        ", To(S::kAdvisor)},
                                  {" BREEDS                 ", kToBreeds},
                                  {" NAMES                  ", To(S::kDogNames)},
                                  {" HEALTH                 ", kToHealth},
                                  {" DOCUMENTS              ", To(S::kDocumentsMenu)},
                                  {" NUTRITION              ", To(S::kNutritionMenu)},
                                  {" UNDERSTANDING YOUR DOG ", To(S::kUnderstandingMenu)},
                                  {" INTERESTING FACTS      ", To(S::kFactsMenu)},
                                  {" RESOURCE INFO          ", To(S::kResourceInfo)}};
constexpr MenuItem kBreedsMenu[] = {{"  HERDING DOGS      ", To(S::kHerdingDogs)},
                                    {"  WORKING DOGS      ", To(S::kWorkingDogs)},
                                    {"  HOUNDS            ", To(S::kHounds)},
                                    {"  SPORTING DOGS     ", To(S::kSportingDogs)},
                                    {"  NON-SPORTING DOGS ", To(S::kNonSportingDogs)},
                                    {"  TERRIERS          ", To(S::kTerriers)},
                                    {"  TOY DOGS          ", To(S::kToyDogs)},
                                    {"  MIXED BREEDS      ", To(S::kMixedBreeds)}};
constexpr MenuItem kHealthMenu[] = {{" 6-POINT BODY CHECK       ", To(S::kBodyCheck)},
                                    {" HEALTH WATCH             ", To(S::kHealthWatch)},
                                    {" BASIC MEDICAL PROCEDURES ", To(S::kMedicalProcedures)},
                                    {" VACCINATION CHART        ", To(S::kVaccinationChart)},
                                    {" FATAL DISEASES           ", To(S::kFatalDiseases)},
                                    {" PARASITES                ", To(S::kParasites)},
                                    {" STERILIZATION            ", To(S::kSterilization)}};
constexpr MenuItem kDocumentsMenu[] = {{" GUARDIAN DATA ", To(S::kGuardianData)},
                                       {" BIRTH CERTIFICATE ", To(S::kBirthCertificate)},
                                       {" HEALTH RECORDS ", To(S::kHealthRecord)}};
constexpr MenuItem kNutritionMenu[] = {{" FEEDING           ", To(S::kFeeding)},
                                       {" BASIC RULES       ", To(S::kFeedingRules)},
                                       {" DO's AND DON'T's  ", To(S::kDosAndDonts)},
                                       {" TYPES OF DOG FOOD ", To(S::kFoodTypes)}};
constexpr MenuItem kUnderstandingMenu[] = {{" PACK BEHAVIOR     ", To(S::kPackBehaviour)},
                                           {" A DOGS SENSES     ", To(S::kSenses)},
                                           {" BODY LANGUAGE     ", To(S::kBodyLanguage)},
                                           {" VOCAL LANGUAGE    ", To(S::kVocalLanguage)}};
constexpr MenuItem kFactsMenu[] = {{" EVOLUTION OF THE DOG        ", To(S::kEvolution)},
                                   {" WHAT DOGS DO FOR OUR HEALTH ", To(S::kDogsAndHealth)},
                                   {" FAMOUS DOGS IN HISTORY      ", To(S::kFamousDogs)},
                                   {" HOLLYWOOD DOGS              ", To(S::kHollywoodDogs)},
                                   {" DOG TRIVIA                  ", To(S::kDogTrivia)}};

// HEALTH and then MAIN on the footer row of the health lists.
constexpr FooterButton kHealthButtons[] = {
    {.caption = "HEALTH",
     .text_caption = "HEALTH",
     .x = 450,
     .caption_x = 458,
     .column = 55,
     .target = kToHealth},
    {.caption = "MAIN",
     .text_caption = " MAIN ",
     .x = 536,
     .caption_x = 552,
     .column = 67,
     .target = kToMain},
};
// The parasites list's two group headings.
constexpr int kParasiteHeadings[] = {1, 7};

// A button whose caption sits at a text cell in the graphics profiles.
constexpr MenuButton CellButton(std::string_view caption, pc::PixelPoint anchor,
                                pc::CellPoint caption_cell, pc::CellPoint text_cell,
                                ButtonHits hits, Next target) {
  return {.caption = caption,
          .anchor = anchor,
          .caption_row = caption_cell.row,
          .caption_column = caption_cell.column,
          .text_row = text_cell.row,
          .text_column = text_cell.column,
          .hits = hits,
          .target = target};
}
// A button whose caption sits at a pixel position in the graphics profiles.
constexpr MenuButton PixelButton(std::string_view caption, pc::PixelPoint anchor,
                                 pc::PixelPoint caption_pixel, pc::CellPoint text_cell,
                                 Next target) {
  return {.caption = caption,
          .anchor = anchor,
          .caption_pixel = caption_pixel,
          .text_row = text_cell.row,
          .text_column = text_cell.column,
          .target = target};
}

// A menu of fixed items, as many as it lists; ESC goes where its button leads.
constexpr ScreenRecord FixedMenu(ScreenId id, ScreenTitle title, std::span<const MenuItem> items,
                                 MenuLayout layout) {
  layout.item_count = static_cast<int>(items.size());
  return {.id = id, .title = title, .items = items, .menu = layout, .escape = layout.button.target};
}

// A health topic list: the HEALTH and MAIN buttons on its footer row, its items padded, ESC
// back to the health menu.
constexpr ScreenRecord HealthTopic(ScreenId id, ScreenTitle title, MenuLayout layout) {
  layout.footer_buttons = kHealthButtons;
  layout.padded_items = true;
  return {.id = id, .title = title, .menu = layout, .escape = kToHealth};
}

constexpr ScreenTitle kGroupTitles[breeds::BreedNames::kGroups] = {
    {"HERDING DOGS", 35},      {"WORKING DOGS", 35}, {"HOUNDS", 38},  {"SPORTING DOGS", 35},
    {"NON-SPORTING DOGS", 33}, {"TERRIERS", 35},     {"TOY DOGS", 37}};

// A reading page of a menu: once read it goes back to the menu.
constexpr ScreenRecord Page(ScreenId id, ScreenTitle title, ScreenId menu) {
  return {.id = id, .title = title, .after = Next::Enter(menu)};
}

// The panel and the box of the longest lists (the group lists, the results, the names).
constexpr MenuLayout::Panel kListPanel = {
    .left = 223, .right = 416, .bottom = 305, .bottom_keys = 290, .shadow = 18};
constexpr MenuLayout::Box kListBox = {.left = 30, .right = 51, .bottom = 21, .bottom_keys = 21};
// The MAIN button under the shorter menus, anywhere on its rows.
constexpr MenuButton MainButton(int y, int row, int text_row) {
  return CellButton("MAIN", {288, y}, {row, 39}, {text_row, 37}, ButtonHits::kRows, kToMain);
}

// The frame of the nutrition and the understanding menus, their items from a given column.
constexpr MenuLayout ShortMenu(int item_column) {
  return {.panel = {.left = 223, .right = 416, .bottom = 224, .bottom_keys = 224, .shadow = 12},
          .box = {.left = 30, .right = 51, .bottom = 15, .bottom_keys = 15},
          .item_column = item_column,
          .button = MainButton(202, 15, 15)};
}

std::array<ScreenRecord, kLastScreen + 1> BuildTable() {
  using H = ButtonHits;
  const ScreenRecord records[] = {
      {.id = S::kMainMenu,
       .backdrop = Backdrop::kFieldOnLightCyan,
       .items = kMainMenu,
       .menu = MenuLayout{.panel = {.left = 200,
                                    .right = 440,
                                    .bottom = 280,
                                    .bottom_keys = 280,
                                    .shadow = 18},
                          .box = {.left = 29, .right = 52, .bottom = 19, .bottom_keys = 19},
                          .item_column = 29,
                          .item_count = 10}},
      FixedMenu(
          S::kBreedsMenu, {"BREEDS", 38}, kBreedsMenu,
          {.panel = {.left = 223, .right = 416, .bottom = 280, .bottom_keys = 252, .shadow = 18},
           .box = {.left = 30, .right = 51, .bottom = 20, .bottom_keys = 17},
           .item_column = 31,
           .button = CellButton("MAIN", {288, 258}, {19, 39}, {19, 37}, H::kBox, kToMain)}),
      {.id = S::kAdvisor, .title = {"SELECTING A DOG", 33}},
      // The list of matches over the question screen: the button turns the page, or on the
      // last page closes the list.
      {.id = S::kResults,
       .title = {"THE FOLLOWING BREEDS MATCH YOUR REQUIREMENTS", 19, 100, 540},
       .backdrop = Backdrop::kOverPreviousScreen,
       .menu = MenuLayout{.panel = kListPanel,
                          .box = kListBox,
                          .item_column = 31,
                          .button = CellButton("MORE", {288, 286}, {21, 39}, {20, 37}, H::kBox,
                                               kToQuestions),
                          .paging = Paging{.per_page = 10,
                                           .more_key = 'M',
                                           .more_mark = "* MORE *",
                                           .mark_row = 20,
                                           .mark_column = 37,
                                           .more_hint = "   M-> More Choices",
                                           .last_hint = "   ESC-> Change Answers",
                                           .last_caption = "CANCEL",
                                           .last_caption_column = 38,
                                           .last_text_column = 36}},
       .escape = kToQuestions},
      {.id = S::kMixedBreeds, .title = {"MIXED BREEDS", 35}},
      // The names scroll in the menu's frame, drawn by the list itself.
      {.id = S::kDogNames,
       .title = {"DOG NAMES OF THE 90'S", 31, 150, 490},
       .menu =
           MenuLayout{
               .panel =
                   {.left = 223, .right = 416, .bottom = 305, .bottom_keys = 305, .shadow = 18},
               .box = kListBox,
               .item_column = 37,
               .item_count = 12,
               .button = CellButton("MAIN", {504, 258}, {19, 66}, {19, 66}, H::kBox, kToMain),
               .items_by_screen = true}},
      FixedMenu(
          S::kHealthMenu, {"HEALTH CARE", 35}, kHealthMenu,
          {.panel = {.left = 200, .right = 440, .bottom = 280, .bottom_keys = 252, .shadow = 18},
           .box = {.left = 27, .right = 54, .bottom = 20, .bottom_keys = 17},
           .item_column = 28,
           .button = CellButton("MAIN", {288, 258}, {19, 39}, {19, 37}, H::kBox, kToMain)}),
      // In the text profiles the body check's introduction takes the title's place; its
      // digits open the items.
      HealthTopic(S::kBodyCheck, {.text = "6-POINT BODY CHECK", .column = 32, .text_row = 0},
                  {.box = {.left = 30, .right = 51, .bottom = 15, .bottom_keys = 15},
                   .item_column = 32,
                   .item_count = 6,
                   .digit_keys = 6}),
      {.id = S::kHealthWatch,
       .title = {"PAY CLOSE ATTENTION TO ANY SIGNS OF ILL HEALTH", 18, 90, 550}},
      HealthTopic(
          S::kMedicalProcedures, {"BASIC MEDICAL PROCEDURES YOU SHOULD KNOW", 21, 100, 540},
          {.panel = {.left = 170, .right = 470, .bottom = 250, .bottom_keys = 250, .shadow = 18},
           .box = {.left = 22, .right = 58, .bottom = 17, .bottom_keys = 17},
           .item_column = 23,
           .item_count = 8}),
      {.id = S::kVaccinationChart,
       .title = {"MANDATORY VACCINATION AND IMMUNIZATION SCHEDULE", 17, 90, 550}},
      HealthTopic(
          S::kFatalDiseases, {"FATAL DISEASES-PREVENTABLE BY EARLY VACCINATION", 17, 90, 550},
          {.panel = {.left = 223, .right = 416, .bottom = 234, .bottom_keys = 234, .shadow = 18},
           .box = {.left = 30, .right = 51, .bottom = 16, .bottom_keys = 16},
           .item_column = 32,
           .item_count = 7}),
      // Over its list the parasites title sits two rows lower than over the introduction.
      HealthTopic(
          S::kParasites, {.text = "PARASITES", .column = 36, .menu_text_row = 8},
          {.panel = {.left = 223, .right = 416, .bottom = 305, .bottom_keys = 305, .shadow = 18},
           .box = kListBox,
           .item_column = 35,
           .item_count = 12,
           .headings = kParasiteHeadings}),
      {.id = S::kSterilization, .title = {"STERILIZATION", 34}},
      // The documents menu shows the pointer itself, once the name prompt is ruled out.
      FixedMenu(
          S::kDocumentsMenu, {"DOCUMENTS", 36}, kDocumentsMenu,
          {.panel = {.left = 223, .right = 416, .bottom = 210, .bottom_keys = 210, .shadow = 8},
           .box = {.left = 30, .right = 51, .bottom = 14, .bottom_keys = 14},
           .item_column = 31,
           .button = MainButton(188, 14, 14),
           .pointer_with_hint = false}),
      {.id = S::kGuardianData, .title = {"GUARDIAN DATA", 34}},
      {.id = S::kBirthCertificate, .title = {"BIRTH CERTIFICATE", 33}},
      {.id = S::kHealthRecord, .title = {"HEALTH RECORD", 34}},
      FixedMenu(S::kNutritionMenu, {"NUTRITION", 36}, kNutritionMenu, ShortMenu(31)),
      Page(S::kFeeding, {"FEEDING", 37}, S::kNutritionMenu),
      Page(S::kFeedingRules, {"BASIC RULES", 35}, S::kNutritionMenu),
      Page(S::kDosAndDonts, {"DO's AND DON'T's", 32}, S::kNutritionMenu),
      Page(S::kFoodTypes, {"TYPES OF DOG FOOD", 32}, S::kNutritionMenu),
      FixedMenu(S::kUnderstandingMenu, {"UNDERSTANDING YOUR DOG", 30, 210, 430}, kUnderstandingMenu,
                ShortMenu(33)),
      Page(S::kPackBehaviour, {"PACK BEHAVIOR", 34}, S::kUnderstandingMenu),
      Page(S::kSenses, {"YOUR DOG'S SENSES", 32}, S::kUnderstandingMenu),
      Page(S::kBodyLanguage, {"BODY LANGUAGE", 34}, S::kUnderstandingMenu),
      Page(S::kVocalLanguage, {"VOCAL LANGUAGE", 34}, S::kUnderstandingMenu),
      FixedMenu(
          S::kFactsMenu, {"INTERESTING FACTS", 32}, kFactsMenu,
          {.panel = {.left = 170, .right = 470, .bottom = 238, .bottom_keys = 238, .shadow = 18},
           .box = {.left = 26, .right = 54, .bottom = 15, .bottom_keys = 15},
           .item_column = 26,
           .button = MainButton(216, 16, 15)}),
      Page(S::kEvolution, {"EVOLUTION OF THE DOG", 31, 210, 430}, S::kFactsMenu),
      Page(S::kDogsAndHealth, {"WHAT DOGS DO FOR OUR HEALTH", 28, 150, 490}, S::kFactsMenu),
      Page(S::kFamousDogs, {"FAMOUS DOGS IN HISTORY", 30}, S::kFactsMenu),
      Page(S::kHollywoodDogs, {"HOLLYWOOD DOGS", 34}, S::kFactsMenu),
      Page(S::kDogTrivia, {"DOG TRIVIA", 36}, S::kFactsMenu),
      {.id = S::kResourceInfo, .title = {"RESOURCE INFORMATION", 31}},
  };
  std::array<ScreenRecord, kLastScreen + 1> table{};
  for (const ScreenRecord& r : records) table[static_cast<std::size_t>(Number(r.id))] = r;

  // The seven group lists of breed names, each as long as its group.
  for (int g = 1; g <= breeds::BreedNames::kGroups; ++g) {
    const ScreenId id = Offset(S::kHerdingDogs, g - 1);
    table[static_cast<std::size_t>(Number(id))] = {
        .id = id,
        .title = kGroupTitles[g - 1],
        .menu = MenuLayout{.panel = kListPanel,
                           .box = kListBox,
                           .item_column = 31,
                           .item_count = breeds::BreedNames::GroupSize(g),
                           .button =
                               PixelButton("BREEDS", {288, 289}, {295, 283}, {21, 36}, kToBreeds)},
        .escape = kToBreeds};
  }
  return table;
}

}  // namespace

const ScreenRecord& RecordOf(ScreenId id) {
  static const std::array<ScreenRecord, kLastScreen + 1> kTable = BuildTable();
  const int n = Number(id);
  return kTable[n >= 0 && n <= kLastScreen ? static_cast<std::size_t>(n) : 0];
}

}  // namespace veldo::screens
