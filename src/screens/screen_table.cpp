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

constexpr MenuItem kMainMenu[] = {
    {" 10 COMMANDMENTS        "},  // a page with no screen of its own
    {" SELECTING A DOG        ", Next::Enter(S::kAdvisor)},
    {" BREEDS                 ", kToBreeds},
    {" NAMES                  ", Next::Enter(S::kDogNames)},
    {" HEALTH                 ", kToHealth},
    {" DOCUMENTS              ", Next::Enter(S::kDocumentsMenu)},
    {" NUTRITION              ", Next::Enter(S::kNutritionMenu)},
    {" UNDERSTANDING YOUR DOG ", Next::Enter(S::kUnderstandingMenu)},
    {" INTERESTING FACTS      ", Next::Enter(S::kFactsMenu)},
    {" RESOURCE INFO          ", Next::Enter(S::kResourceInfo)},
};
constexpr MenuItem kBreedsMenu[] = {
    {"  HERDING DOGS      ", Next::Enter(S::kHerdingDogs)},
    {"  WORKING DOGS      ", Next::Enter(S::kWorkingDogs)},
    {"  HOUNDS            ", Next::Enter(S::kHounds)},
    {"  SPORTING DOGS     ", Next::Enter(S::kSportingDogs)},
    {"  NON-SPORTING DOGS ", Next::Enter(S::kNonSportingDogs)},
    {"  TERRIERS          ", Next::Enter(S::kTerriers)},
    {"  TOY DOGS          ", Next::Enter(S::kToyDogs)},
    {"  MIXED BREEDS      ", Next::Enter(S::kMixedBreeds)},
};
constexpr MenuItem kHealthMenu[] = {
    {" 6-POINT BODY CHECK       ", Next::Enter(S::kBodyCheck)},
    {" HEALTH WATCH             ", Next::Enter(S::kHealthWatch)},
    {" BASIC MEDICAL PROCEDURES ", Next::Enter(S::kMedicalProcedures)},
    {" VACCINATION CHART        ", Next::Enter(S::kVaccinationChart)},
    {" FATAL DISEASES           ", Next::Enter(S::kFatalDiseases)},
    {" PARASITES                ", Next::Enter(S::kParasites)},
    {" STERILIZATION            ", Next::Enter(S::kSterilization)},
};
constexpr MenuItem kDocumentsMenu[] = {
    {" GUARDIAN DATA ", Next::Enter(S::kGuardianData)},
    {" BIRTH CERTIFICATE ", Next::Enter(S::kBirthCertificate)},
    {" HEALTH RECORDS ", Next::Enter(S::kHealthRecord)},
};
constexpr MenuItem kNutritionMenu[] = {
    {" FEEDING           ", Next::Enter(S::kFeeding)},
    {" BASIC RULES       ", Next::Enter(S::kFeedingRules)},
    {" DO's AND DON'T's  ", Next::Enter(S::kDosAndDonts)},
    {" TYPES OF DOG FOOD ", Next::Enter(S::kFoodTypes)},
};
constexpr MenuItem kUnderstandingMenu[] = {
    {" PACK BEHAVIOR     ", Next::Enter(S::kPackBehaviour)},
    {" A DOGS SENSES     ", Next::Enter(S::kSenses)},
    {" BODY LANGUAGE     ", Next::Enter(S::kBodyLanguage)},
    {" VOCAL LANGUAGE    ", Next::Enter(S::kVocalLanguage)},
};
constexpr MenuItem kFactsMenu[] = {
    {" EVOLUTION OF THE DOG        ", Next::Enter(S::kEvolution)},
    {" WHAT DOGS DO FOR OUR HEALTH ", Next::Enter(S::kDogsAndHealth)},
    {" FAMOUS DOGS IN HISTORY      ", Next::Enter(S::kFamousDogs)},
    {" HOLLYWOOD DOGS              ", Next::Enter(S::kHollywoodDogs)},
    {" DOG TRIVIA                  ", Next::Enter(S::kDogTrivia)},
};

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

// A health topic list: its buttons on the footer row, its items padded, ESC back to the menu.
constexpr MenuLayout HealthList(MenuLayout layout) {
  layout.footer_buttons = kHealthButtons;
  layout.padded_items = true;
  return layout;
}

constexpr ScreenTitle kGroupTitles[breeds::BreedNames::kGroups] = {
    {"HERDING DOGS", 35},      {"WORKING DOGS", 35}, {"HOUNDS", 38},  {"SPORTING DOGS", 35},
    {"NON-SPORTING DOGS", 33}, {"TERRIERS", 35},     {"TOY DOGS", 37}};

// A reading page of a menu: once read it goes back to the menu.
constexpr ScreenRecord Page(ScreenId id, ScreenTitle title, ScreenId menu) {
  return {.id = id, .title = title, .after = Next::Enter(menu)};
}

std::array<ScreenRecord, kLastScreen + 1> BuildTable() {
  using H = ButtonHits;
  const ScreenRecord records[] = {
      {.id = S::kMainMenu,
       .backdrop = Backdrop::kFieldOnLightCyan,
       .items = kMainMenu,
       .menu =
           MenuLayout{.panel = {.left = 200,
                                .right = 440,
                                .bottom_with_mouse = 280,
                                .bottom_keys = 280,
                                .shadow = 18},
                      .box = {.left = 29, .right = 52, .bottom_with_mouse = 19, .bottom_keys = 19},
                      .item_column = 29,
                      .item_count = 10}},
      {.id = S::kBreedsMenu,
       .title = {"BREEDS", 38},
       .items = kBreedsMenu,
       .menu =
           MenuLayout{
               .panel = {.left = 223,
                         .right = 416,
                         .bottom_with_mouse = 280,
                         .bottom_keys = 252,
                         .shadow = 18},
               .box = {.left = 30, .right = 51, .bottom_with_mouse = 20, .bottom_keys = 17},
               .item_column = 31,
               .item_count = 8,
               .button = CellButton("MAIN", {288, 258}, {19, 39}, {19, 37}, H::kBox, kToMain)},
       .escape = kToMain},
      {.id = S::kAdvisor, .title = {"SELECTING A DOG", 33}},
      // The list of matches over the question screen: the button turns the page, or on the
      // last page closes the list.
      {.id = S::kResults,
       .title = {"THE FOLLOWING BREEDS MATCH YOUR REQUIREMENTS", 19, 100, 540},
       .backdrop = Backdrop::kOverPreviousScreen,
       .menu =
           MenuLayout{
               .panel = {.left = 223,
                         .right = 416,
                         .bottom_with_mouse = 305,
                         .bottom_keys = 290,
                         .shadow = 18},
               .box = {.left = 30, .right = 51, .bottom_with_mouse = 21, .bottom_keys = 21},
               .item_column = 31,
               .button = CellButton("MORE", {288, 286}, {21, 39}, {20, 37}, H::kBox, kToQuestions),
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
           MenuLayout{.panel = {.left = 223,
                                .right = 416,
                                .bottom_with_mouse = 305,
                                .bottom_keys = 305,
                                .shadow = 18},
                      .box = {.left = 30, .right = 51, .bottom_with_mouse = 21, .bottom_keys = 21},
                      .item_column = 37,
                      .item_count = 12,
                      .button =
                          CellButton("MAIN", {504, 258}, {19, 66}, {19, 66}, H::kBox, kToMain),
                      .items_by_screen = true}},
      {.id = S::kHealthMenu,
       .title = {"HEALTH CARE", 35},
       .items = kHealthMenu,
       .menu =
           MenuLayout{.panel = {.left = 200,
                                .right = 440,
                                .bottom_with_mouse = 280,
                                .bottom_keys = 252,
                                .shadow = 18},
                      .box = {.left = 27, .right = 54, .bottom_with_mouse = 20, .bottom_keys = 17},
                      .item_column = 28,
                      .item_count = 7,
                      .button =
                          CellButton("MAIN", {288, 258}, {19, 39}, {19, 37}, H::kBox, kToMain)},
       .escape = kToMain},
      // In the text profiles the body check's introduction takes the title's place; its
      // digits open the items.
      {.id = S::kBodyCheck,
       .title = {.text = "6-POINT BODY CHECK", .column = 32, .text_row = 0},
       .menu =
           HealthList({.box = {.left = 30, .right = 51, .bottom_with_mouse = 15, .bottom_keys = 15},
                       .item_column = 32,
                       .item_count = 6,
                       .digit_keys = 6}),
       .escape = kToHealth},
      {.id = S::kHealthWatch,
       .title = {"PAY CLOSE ATTENTION TO ANY SIGNS OF ILL HEALTH", 18, 90, 550}},
      {.id = S::kMedicalProcedures,
       .title = {"BASIC MEDICAL PROCEDURES YOU SHOULD KNOW", 21, 100, 540},
       .menu =
           HealthList({.panel = {.left = 170,
                                 .right = 470,
                                 .bottom_with_mouse = 250,
                                 .bottom_keys = 250,
                                 .shadow = 18},
                       .box = {.left = 22, .right = 58, .bottom_with_mouse = 17, .bottom_keys = 17},
                       .item_column = 23,
                       .item_count = 8}),
       .escape = kToHealth},
      {.id = S::kVaccinationChart,
       .title = {"MANDATORY VACCINATION AND IMMUNIZATION SCHEDULE", 17, 90, 550}},
      {.id = S::kFatalDiseases,
       .title = {"FATAL DISEASES-PREVENTABLE BY EARLY VACCINATION", 17, 90, 550},
       .menu =
           HealthList({.panel = {.left = 223,
                                 .right = 416,
                                 .bottom_with_mouse = 234,
                                 .bottom_keys = 234,
                                 .shadow = 18},
                       .box = {.left = 30, .right = 51, .bottom_with_mouse = 16, .bottom_keys = 16},
                       .item_column = 32,
                       .item_count = 7}),
       .escape = kToHealth},
      // Over its list the parasites title sits two rows lower than over the introduction.
      {.id = S::kParasites,
       .title = {.text = "PARASITES", .column = 36, .menu_text_row = 8},
       .menu =
           HealthList({.panel = {.left = 223,
                                 .right = 416,
                                 .bottom_with_mouse = 305,
                                 .bottom_keys = 305,
                                 .shadow = 18},
                       .box = {.left = 30, .right = 51, .bottom_with_mouse = 21, .bottom_keys = 21},
                       .item_column = 35,
                       .item_count = 12,
                       .headings = kParasiteHeadings}),
       .escape = kToHealth},
      {.id = S::kSterilization, .title = {"STERILIZATION", 34}},
      // The documents menu shows the pointer itself, once the name prompt is ruled out.
      {.id = S::kDocumentsMenu,
       .title = {"DOCUMENTS", 36},
       .backdrop = Backdrop::kFieldOnLightCyan,
       .items = kDocumentsMenu,
       .menu =
           MenuLayout{.panel = {.left = 223,
                                .right = 416,
                                .bottom_with_mouse = 210,
                                .bottom_keys = 210,
                                .shadow = 8},
                      .box = {.left = 30, .right = 51, .bottom_with_mouse = 14, .bottom_keys = 14},
                      .item_column = 31,
                      .item_count = 3,
                      .button =
                          CellButton("MAIN", {288, 188}, {14, 39}, {14, 37}, H::kRows, kToMain),
                      .pointer_with_hint = false},
       .escape = kToMain},
      {.id = S::kGuardianData, .title = {"GUARDIAN DATA", 34}},
      {.id = S::kBirthCertificate, .title = {"BIRTH CERTIFICATE", 33}},
      {.id = S::kHealthRecord, .title = {"HEALTH RECORD", 34}},
      {.id = S::kNutritionMenu,
       .title = {"NUTRITION", 36},
       .items = kNutritionMenu,
       .menu =
           MenuLayout{.panel = {.left = 223,
                                .right = 416,
                                .bottom_with_mouse = 224,
                                .bottom_keys = 224,
                                .shadow = 12},
                      .box = {.left = 30, .right = 51, .bottom_with_mouse = 15, .bottom_keys = 15},
                      .item_column = 31,
                      .item_count = 4,
                      .button =
                          CellButton("MAIN", {288, 202}, {15, 39}, {15, 37}, H::kRows, kToMain)},
       .escape = kToMain},
      Page(S::kFeeding, {"FEEDING", 37}, S::kNutritionMenu),
      Page(S::kFeedingRules, {"BASIC RULES", 35}, S::kNutritionMenu),
      Page(S::kDosAndDonts, {"DO's AND DON'T's", 32}, S::kNutritionMenu),
      Page(S::kFoodTypes, {"TYPES OF DOG FOOD", 32}, S::kNutritionMenu),
      {.id = S::kUnderstandingMenu,
       .title = {"UNDERSTANDING YOUR DOG", 30, 210, 430},
       .items = kUnderstandingMenu,
       .menu =
           MenuLayout{.panel = {.left = 223,
                                .right = 416,
                                .bottom_with_mouse = 224,
                                .bottom_keys = 224,
                                .shadow = 12},
                      .box = {.left = 30, .right = 51, .bottom_with_mouse = 15, .bottom_keys = 15},
                      .item_column = 33,
                      .item_count = 4,
                      .button =
                          CellButton("MAIN", {288, 202}, {15, 39}, {15, 37}, H::kRows, kToMain)},
       .escape = kToMain},
      Page(S::kPackBehaviour, {"PACK BEHAVIOR", 34}, S::kUnderstandingMenu),
      Page(S::kSenses, {"YOUR DOG'S SENSES", 32}, S::kUnderstandingMenu),
      Page(S::kBodyLanguage, {"BODY LANGUAGE", 34}, S::kUnderstandingMenu),
      Page(S::kVocalLanguage, {"VOCAL LANGUAGE", 34}, S::kUnderstandingMenu),
      {.id = S::kFactsMenu,
       .title = {"INTERESTING FACTS", 32},
       .items = kFactsMenu,
       .menu =
           MenuLayout{.panel = {.left = 170,
                                .right = 470,
                                .bottom_with_mouse = 238,
                                .bottom_keys = 238,
                                .shadow = 18},
                      .box = {.left = 26, .right = 54, .bottom_with_mouse = 15, .bottom_keys = 15},
                      .item_column = 26,
                      .item_count = 5,
                      .button =
                          CellButton("MAIN", {288, 216}, {16, 39}, {15, 37}, H::kRows, kToMain)},
       .escape = kToMain},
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
        .menu =
            MenuLayout{
                .panel = {.left = 223,
                          .right = 416,
                          .bottom_with_mouse = 305,
                          .bottom_keys = 290,
                          .shadow = 18},
                .box = {.left = 30, .right = 51, .bottom_with_mouse = 21, .bottom_keys = 21},
                .item_column = 31,
                .item_count = breeds::BreedNames::GroupSize(g),
                .button = PixelButton("BREEDS", {288, 289}, {295, 283}, {21, 36}, kToBreeds)},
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
