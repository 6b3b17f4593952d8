// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace veldo::screens {

// The screens of the program by name. The values are the screens' numbers, which also decide
// their drawing rules (a page of a menu carries the menu's number plus the item's).
enum class ScreenId : int {
  kNone = 0,
  kMainMenu = 1,
  kBreedsMenu = 2,
  kHerdingDogs = 3,
  kWorkingDogs = 4,
  kHounds = 5,
  kSportingDogs = 6,
  kNonSportingDogs = 7,
  kTerriers = 8,
  kToyDogs = 9,
  kAdvisor = 10,
  kResults = 11,
  kMixedBreeds = 12,
  kDogNames = 13,
  kHealthMenu = 14,
  kBodyCheck = 15,
  kHealthWatch = 16,
  kMedicalProcedures = 17,
  kVaccinationChart = 18,
  kFatalDiseases = 19,
  kParasites = 20,
  kSterilization = 21,
  kDocumentsMenu = 22,
  kGuardianData = 23,
  kBirthCertificate = 24,
  kHealthRecord = 25,
  kNutritionMenu = 26,
  kFeeding = 27,
  kFeedingRules = 28,
  kDosAndDonts = 29,
  kFoodTypes = 30,
  kUnderstandingMenu = 31,
  kPackBehaviour = 32,
  kSenses = 33,
  kBodyLanguage = 34,
  kVocalLanguage = 35,
  kFactsMenu = 36,
  kEvolution = 37,
  kDogsAndHealth = 38,
  kFamousDogs = 39,
  kHollywoodDogs = 40,
  kDogTrivia = 41,
  kResourceInfo = 42,
};

inline constexpr int kLastScreen = 42;

constexpr int Number(ScreenId id) {
  return static_cast<int>(id);
}
// The screen n places after another: the group lists after the herding dogs, the pages after
// their menu.
constexpr ScreenId Offset(ScreenId id, int n) {
  return static_cast<ScreenId>(Number(id) + n);
}
}  // namespace veldo::screens
