// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/fixed_pages.h"

#include <array>
#include <string>

#include "pc/colours.h"
#include "pc/glyphs.h"
#include "screens/wait.h"

namespace veldo::content {

using namespace pc::colour;
using screens::Next;
using screens::ScreenId;

namespace {

constexpr std::string_view kPressAnyKey = "Press Any Key or CLICK";

constexpr std::array<std::string_view, 16> kResource = {
    "",
    "The ASPCA, the oldest animal-welfare society in the United States, answers",
    "questions on pet care and animal cruelty. You can call or write to:",
    "American Society for the Prevention of Cruelty to Animals (ASPCA)",
    "424 East 92nd Street, New York, NY 10128",
    "Telephone (212) 876-7700   Animal Poison Control (888) 426-4435",
    "Report cruelty to your local police or animal control (911 if urgent).",
    "Online advice is free; Animal Poison Control charges a consultation fee.",
    "Other resources for education and information are:",
    "Humane World for Animals (formerly The Humane Society of the U.S.)",
    "1255 23rd Street NW, Washington, DC 20037",
    "Telephone (202) 452-1100",
    "",
    "American Veterinary Medical Association (AVMA)",
    "1931 North Meacham Road, Suite 100",
    "Schaumburg, IL 60173",
};

constexpr std::array<std::string_view, 13> kMixedBreeds = {
    "",
    "Mixed breeds wait for homes in every animal shelter. Taking in a dog whose",
    "temperament, adult size and background nobody knows is a risk, so meet the",
    "dog more than once and ask the shelter staff what they have seen of it.",
    "",
    "A mixed breed can be every bit as beautiful, intelligent and loving as a",
    "purebred. Many a homeless dog, given patience and a second chance, has",
    "become a devoted companion for the rest of its life.",
    "",
    "",
    "If you know, or can guess, which breeds went into your dog, read their",
    "pages in the BREEDS section: they tell you what size, coat, energy and",
    "temperament to expect. A dog DNA test can help you find out.",
};

constexpr std::array<std::string_view, 15> kHealthWatch = {
    "",
    "Unusual discharge from the eyes, nose, ears, mouth or genitals",
    "",
    "Loss of appetite or eating far more; weight loss or gain; drinking",
    "much more; vomiting, diarrhea, straining, or blood in urine or stool",
    "",
    "Unusual behavior: dullness, hiding, restlessness, aggression",
    "",
    "Lumps or swellings, limping, stiffness or difficulty getting up",
    "",
    "Frequent head shaking, scratching, licking or chewing at the skin",
    "Dull, greasy or thinning coat, bald patches, dandruff or a bad smell",
    "Bad breath, red or bleeding gums, pale gums, labored breathing",
    "",
    " CONSULT YOUR VET IF YOUR DOG SHOWS ANY OF THESE SIGNS! ",
};

constexpr std::array<std::string_view, 16> kVaccination = {
    "",
    "Your vet sets the schedule. Now: puppy shots every 2-4 weeks to 16 weeks or",
    "later, a booster at 6-12 months, core shots every 3+ years; no coronavirus.",
    "",
    "                  Age at 1st   Age at 2nd   Age at 3rd   Revaccination",
    "                  Vaccination  Vaccination  Vaccination     Interval",
    "Disease             (weeks)      (weeks)      (weeks)       (months)",
    "Distemper             6-10        10-12        14-16           12",
    "Hepatitis             6-8         10-12        14-16           12",
    "Parovirus             6-8         10-12        14-16           12",
    "Bordetellosis         6-8         10-12        14-16           12",
    "Parainfluenza         6-8         10-12        14-16           12",
    "Leptospirosis        10-12        14-16          -             12",
    "Rabies                 12           64           -          12 or 36*",
    "Coronavirus           6-8         10-12        12-14           12",
    "* Check with your vet as to type of vaccine.",
};

constexpr std::array<std::string_view, 15> kParasites = {
    "",
    "Most dogs carry parasites at some time in their lives, inside or out, and",
    "some of them can pass to people. Regular prevention keeps both safe.",
    "",
    "EXTERNAL PARASITES:",
    "They cause itching, skin disease and hair loss; ticks spread Lyme disease",
    "and others, and fleas pass on tapeworm. Ask your vet about prevention.",
    "INTERNAL PARASITES:",
    "they can live in the gut, heart or lungs for months before a sign shows,",
    "and some pass to people, above all to children. This part of VELDO shows",
    "the signs to watch for and how each parasite spreads.",
    "",
    "  REMEMBER ",
    "product or dose can harm your dog as well. Do not guess: have your vet",
    "check a stool sample and prescribe the right dewormer and schedule.",
};
// The right-hand parts of lines 4, 7 and 12.
constexpr std::array<std::string_view, 3> kParasitesRight = {
    "Fleas, ticks, lice and mites are found everywhere.",
    "Worms inside the body are hard to see and to evict:",
    "Dewormers kill worms by poisoning them, so the wrong",
};

constexpr std::array<std::string_view, 14> kSterilization = {
    "",
    "",
    "Should my dog be spayed or neutered?",
    "",
    " FACT ",
    "",
    "An often-quoted estimate puts the puppies and kittens born each day in the",
    "United States at 70,000, against about 10,000 human babies. Whatever the",
    "exact figure, shelters still take in millions of dogs and cats every year:",
    "there can never be enough homes for them all.",
    "",
    "Unless you are a responsible professional breeder, please have your dog",
    "spayed or neutered to help end pet overpopulation. Ask your vet about the",
    "best age: for some large breeds it is later than for small ones.",
};

}  // namespace

std::span<const std::string_view> FixedPages::ResourceLines() {
  return kResource;
}
std::span<const std::string_view> FixedPages::MixedBreedsLines() {
  return kMixedBreeds;
}
std::span<const std::string_view> FixedPages::HealthWatchLines() {
  return kHealthWatch;
}
std::span<const std::string_view> FixedPages::VaccinationLines() {
  return kVaccination;
}
std::span<const std::string_view> FixedPages::ParasitesLines() {
  return kParasites;
}
std::span<const std::string_view> FixedPages::ParasitesRightParts() {
  return kParasitesRight;
}
std::span<const std::string_view> FixedPages::SterilizationLines() {
  return kSterilization;
}

void FixedPages::Open(ScreenId id) {
  context_.screen = id;
  chrome_.DrawTitle();
}

void FixedPages::Line(std::string_view text, int row, int column, int fg, int bg, int mono_fg,
                      int mono_bg) {
  context_.Print(text, row, column, context_.Pick(fg, mono_fg), context_.Pick(bg, mono_bg));
}

void FixedPages::PromptAndWait(std::string_view prompt, int mono_fg, int mono_bg) {
  Line(std::string(70, ' '), 24, 4, kGrey, kBlue, mono_fg, mono_bg);
  Line(prompt, 24, 4, kGrey, kBlue, mono_fg, mono_bg);
  screens::WaitKeyOrClick(context_);
}

Next FixedPages::ShowResourceInfo() {
  Open(ScreenId::kResourceInfo);
  for (int n = 1; n <= 15; ++n) {
    const bool plain = n == 1 || n == 2 || n == 6 || n == 7 || n == 8;
    if (plain) {
      Line(kResource[n], n + 8, 4, kWhite, kBlue, kGrey, kBlack);
    } else {
      Line(kResource[n], n + 8, 9, kYellow, kBlue, kWhite, kBlack);
    }
  }
  chrome_.ShowFooter(kPressAnyKey);
  screens::WaitKeyOrClick(context_);
  context_.ShowPointer();
  return Next::Enter(ScreenId::kMainMenu);
}

Next FixedPages::ShowMixedBreeds() {
  Open(ScreenId::kMixedBreeds);
  for (int n = 1; n <= 12; ++n) Line(kMixedBreeds[n], n + 9, 4, kWhite, kBlue, kGrey, kBlack);
  // The prompt replaces the footer: it stands on a cleared row so no hint of the menu shows
  // beside it.
  PromptAndWait("Press Enter or CLICK to Return to Breeds Menu", kGrey, kBlack);
  return Next::Enter(ScreenId::kBreedsMenu);
}

Next FixedPages::ShowHealthWatch() {
  Open(ScreenId::kHealthWatch);
  screens::Context& c = context_;
  if (c.GraphicsProfile()) {
    c.graphics.Panel3D(30, 610, 118, 298, kRed, kGrey, kBlack, 8, c.profile);
    c.graphics.SetPoint(34, 146, kRed);
    c.graphics.DrawMacro("R572BD2L572BD40R572BD2L572");
    c.graphics.SetPoint(34, 215, kRed);
    c.graphics.DrawMacro("R572BD2L572BD26R572BD2L572");
  } else {
    chrome_.Box(10, 6, 21, 74, 2, c.Pick(kRed, kBlack), kGrey, -3);
  }
  for (int n = 1; n <= 13; ++n) Line(kHealthWatch[n], n + 9, 7, kBlue, kGrey, kBlack, kGrey);
  if (!c.GraphicsProfile()) {
    const std::string rule(69, pc::glyph::kDoubleHorizontal);
    for (int row : {11, 14, 16, 18}) Line(rule, row, 6, kRed, kGrey, kBlack, kGrey);
  }
  if (c.GraphicsProfile()) {
    c.PrintPixel(kHealthWatch[14], 96, 300, kRed, kYellow);
  } else {
    Line(kHealthWatch[14], 23, 12, kRed, kYellow, kWhite, kBlack);
  }
  PromptAndWait(kPressAnyKey, kBlack, kGrey);
  return Next::Enter(ScreenId::kHealthMenu);
}

Next FixedPages::ShowVaccinationChart() {
  Open(ScreenId::kVaccinationChart);
  screens::Context& c = context_;
  const bool graphics = c.GraphicsProfile();
  if (graphics) {
    c.graphics.FillBox(28, 141, 612, 309, kGrey);
  } else {
    chrome_.Box(11, 4, 22, 77, 2, c.Pick(kRed, kWhite), c.Pick(kGrey, kBlack));
  }
  for (int n = 1; n <= 2; ++n) {
    Line(kVaccination[n], graphics ? n + 8 : n + 6, 4, kYellow, kBlue, kWhite, kBlack);
  }
  for (int n = 4; n <= 6; ++n) {
    if (graphics) {
      c.PrintPixel(kVaccination[n], n == 4 ? 41 : 36, n * 14 + 91, kBlue, kGrey);
    } else {
      Line(kVaccination[n], n + 7, 6, kBlue, kGrey, kGrey, kBlack);
    }
  }
  for (int n = 7; n <= 14; ++n) {
    if (graphics) {
      c.PrintPixel(kVaccination[n], 36, n * 14 + 94, kBlue, kGrey);
    } else {
      Line(kVaccination[n], n + 8, 6, kBlue, kGrey, kGrey, kBlack);
    }
  }
  Line(std::string(70, ' '), 24, 4, kGrey, kBlue, kBlack, kGrey);
  Line(kPressAnyKey, 24, 4, kGrey, kBlue, kBlack, kGrey);
  if (graphics) {
    c.PrintPixel(kVaccination[15], 260, 314, kYellow, kBlue);
    c.graphics.DrawBox(30, 143, 610, 307, kRed);
    c.graphics.DrawBox(28, 141, 612, 309, kRed);
    c.graphics.DrawLine(30, 189, 610, 189, kRed);
    c.graphics.DrawLine(30, 191, 610, 191, kRed);
    for (int x : {170, 275, 380, 485}) c.graphics.DrawLine(x, 143, x, 307, kRed);
  } else {
    Line(kVaccination[15], 24, 35, kYellow, kBlue, kGrey, kBlack);
    Line(std::string(74, pc::glyph::kDoubleHorizontal), 14, 4, kRed, kGrey, kRed, kGrey);
  }
  screens::WaitKeyOrClick(context_);
  return Next::Enter(ScreenId::kHealthMenu);
}

void FixedPages::ShowParasitesIntro() {
  Open(ScreenId::kParasites);
  for (int n = 1; n <= 14; ++n) {
    const int row = n + 8;
    if (n == 4 || n == 7 || n == 12) {
      Line(kParasites[n], row, 4, kRed, kYellow, kBlack, kGrey);
    } else if (n >= 13) {
      Line(kParasites[n], row, 4, kYellow, kBlue, kGrey, kBlack);
    } else {
      Line(kParasites[n], row, 4, kWhite, kBlue, kGrey, kBlack);
    }
  }
  Line(kParasitesRight[0], 12, 25, kWhite, kBlue, kGrey, kBlack);
  Line(kParasitesRight[1], 15, 25, kWhite, kBlue, kGrey, kBlack);
  Line(kParasitesRight[2], 20, 15, kYellow, kBlue, kGrey, kBlack);
  chrome_.ShowFooter("Press Any Key or CLICK to Continue");
  screens::WaitKeyOrClick(context_);
}

Next FixedPages::ShowSterilization() {
  Open(ScreenId::kSterilization);
  for (int n = 1; n <= 13; ++n) {
    const int row = n + 8;
    if (n == 4) {
      Line(kSterilization[n], row, 4, kRed, kYellow, kBlack, kGrey);
    } else if (n >= 11) {
      Line(kSterilization[n], row, 4, kYellow, kBlue, kGrey, kBlack);
    } else {
      Line(kSterilization[n], row, 4, kWhite, kBlue, kGrey, kBlack);
    }
  }
  chrome_.ShowFooter(kPressAnyKey);
  screens::WaitKeyOrClick(context_);
  return Next::Enter(ScreenId::kHealthMenu);
}

}  // namespace veldo::content
