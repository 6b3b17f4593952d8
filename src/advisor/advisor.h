#pragma once

#include <array>
#include <string>

#include "advisor/breed_table.h"
#include "catalogue/breed_names.h"
#include "shell/shell.h"

namespace veldo::advisor {

// The results of the last matching run.
struct MatchResult {
  std::array<std::int16_t, 51> flags{};  // per breed: 1 matched, 0 not
  std::array<std::int16_t, 51> list{};   // matching breed numbers from element 1
  int count = 0;
  int page_count = 1;
};

// Matches the answers against the table: a breed is kept only when it passes every answered
// question; the list is in breed-number order.
void RunMatching(const BreedTable& table, const AnswerSet& answers, MatchResult& result);

// The breed advisor: introduction, question screen, and the results list over it.
class Advisor {
 public:
  Advisor(shell::Shell& shell, catalogue::BreedNames& names) : shell_(shell), names_(names) {}

  BreedTable table;
  AnswerSet answers;
  MatchResult matches;

  // The introduction and the question screen; hands back where to go from its input loop.
  shell::Next RunAdvisor();
  // Draws the results list over the question screen; the shell's loop runs it.
  shell::Next ShowResults();
  // Puts the question screen back and resumes its input loop.
  shell::Next CloseResults();

  // Question screen pieces.
  void RedrawQuestions();
  void ResumeQuestions();
  void MarkChoice(int question, int item);
  int marker_column = 4;
  int marker_row = 11;

 private:
  shell::Next QuestionLoop();
  void DrawMarker(bool visible);
  void MoveMarker(int step);
  void Choose(int item);
  int ItemRow(int item) const { return item <= 12 ? item + 9 : item - 3; }
  int ItemColumn(int item) const { return item <= 12 ? 4 : 30; }
  int ItemAtClick();

  shell::Shell& shell_;
  catalogue::BreedNames& names_;
};

}  // namespace veldo::advisor
