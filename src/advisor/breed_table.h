#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace veldo::advisor {

// The six questions of the advisor; the value code of a choice is its place among the
// question's choices, counted from 1.
inline constexpr int kQuestions = 6;
inline constexpr int kBreeds = 49;

// Per breed and question, the breed's value in that question's value codes (0 outside breeds
// 1 to 49 and questions 1 to 6). Built once from the built-in triples.
class BreedTable {
 public:
  void Build();
  std::int16_t Value(int breed, int question) const;

 private:
  std::array<std::array<std::int16_t, 7>, 51> values_{};
};

// The answers chosen on the question screen; 0 is unanswered, which constrains nothing.
class AnswerSet {
 public:
  void Clear() { answers_.fill(0); }
  void Set(int question, int value) {
    if (question >= 1 && question <= kQuestions)
      answers_[question] = static_cast<std::int16_t>(value);
  }
  std::int16_t Get(int question) const {
    return question >= 1 && question <= kQuestions ? answers_[question] : 0;
  }

 private:
  std::array<std::int16_t, kQuestions + 1> answers_{};
};

// The 23 lines of the question screen: headings (items 1, 6, 9, 13, 17, 21) and choices.
std::string_view QuestionItem(int item);
bool IsHeadingItem(int item);
struct Choice {
  int question;
  int value;
};
// The question and value code of a choice item; nothing for headings and other numbers.
std::optional<Choice> ChoiceOfItem(int item);

}  // namespace veldo::advisor
