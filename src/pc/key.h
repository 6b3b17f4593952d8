// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "pc/keys.h"

namespace veldo::pc {

// One key as the keyboard queue hands it over: none, a plain character, or an extended key
// (code 0, then its scan code).
class Key {
 public:
  Key() = default;
  explicit Key(std::string code) : code_(std::move(code)) {}

  bool None() const { return code_.empty(); }
  bool Extended() const { return code_.size() == 2 && code_[0] == '\0'; }
  // The scan code of an extended key; 0 for any other.
  std::uint8_t Scan() const { return Extended() ? static_cast<std::uint8_t>(code_[1]) : 0; }
  // The character of a plain key; 0 for none and for an extended key.
  char Character() const { return code_.size() == 1 ? code_[0] : '\0'; }

  // A plain key of exactly this character.
  bool Is(char c) const { return code_.size() == 1 && code_[0] == c; }
  // A letter command, in either case (given in upper case).
  bool IsLetter(char upper) const { return Is(upper) || Is(static_cast<char>(upper + 32)); }
  // The screens' test of a movement key: the last character of the code. An extended key ends
  // in its scan code, so the plain character of the same code counts too (P as Down, H as Up).
  bool EndsIn(std::uint8_t code) const {
    return !code_.empty() && static_cast<std::uint8_t>(code_.back()) == code;
  }
  // A plain digit from first to last: its value, else 0.
  int Digit(int first, int last) const {
    const char c = Character();
    return c >= '0' + first && c <= '0' + last ? c - '0' : 0;
  }

  const std::string& Code() const { return code_; }

 private:
  std::string code_;
};

}  // namespace veldo::pc
