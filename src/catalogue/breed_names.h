#pragma once

#include <array>
#include <string>
#include <string_view>

#include "shell/shell.h"

namespace veldo::catalogue {

// The display names of breeds 1 to 49 and the fixed groups of breed numbers.
class BreedNames {
 public:
  explicit BreedNames(shell::Shell& shell) : shell_(shell) {}

  // Lines 1 to 48 of BRNAMES.DAT; breed 49 is always "BICHON FRISE".
  void LoadBreedNames();
  std::string_view BreedName(int breed) const;
  // Copies the current breed's name into the shared breed-name string.
  void CurrentBreedName(int breed) { current_breed_name = BreedName(breed); }
  std::string current_breed_name;

  // The breeds menu and the group lists: fill the items, draw title and menu.
  void ShowBreedsMenu();
  void ShowGroupList(int state);
  // The breed numbers of a group list (state 3 to 9).
  static int FirstBreed(int state);
  static int LastBreed(int state);
  // One blank, the name, and blanks up to 20 characters for the name part.
  static std::string GroupItemText(std::string_view name);

 private:
  shell::Shell& shell_;
  std::array<std::string, 50> names_;
};

}  // namespace veldo::catalogue
