// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "advisor/questions.h"
#include "breeds/breed_names.h"
#include "breeds/breed_table.h"
#include "breeds/matches.h"
#include "screens/kit.h"

namespace veldo::advisor {

// Matches the answers against the table: a breed is kept only when it passes every answered
// question; the list is in breed-number order.
void RunMatching(const breeds::BreedTable& table, const AnswerSet& answers,
                 breeds::Matches& result);

// The breed advisor: introduction, question screen, and the results list over it.
class Advisor {
 public:
  Advisor(screens::Kit& kit, const breeds::BreedTable& table, const breeds::BreedNames& names,
          breeds::Matches& matches)
      : context_(kit.context),
        chrome_(kit.chrome),
        menu_(kit.menu),
        overlay_(kit.overlay),
        table_(table),
        names_(names),
        matches_(matches) {}

  AnswerSet answers;

  // The introduction and the question screen; hands back where to go from its input loop.
  screens::Next RunAdvisor();
  // Draws the results list over the question screen; the menu loop runs it.
  screens::Next ShowResults();
  // Puts the question screen back and resumes its input loop.
  screens::Next CloseResults();

  // Question screen pieces.
  void RedrawQuestions();
  void ResumeQuestions();
  void MarkChoice(int question, int item);
  int marker_column = 4;
  int marker_row = 11;

  // The results list: how many items and pages it has, and the page on display.
  const screens::PageState& Results() const { return results_; }

 private:
  screens::Next QuestionLoop();
  void DrawMarker(bool visible);
  void MoveMarker(int step);
  void Choose(int item);
  int ItemRow(int item) const { return item <= 12 ? item + 9 : item - 3; }
  int ItemColumn(int item) const { return item <= 12 ? 4 : 30; }
  int ItemAtClick();

  screens::Context& context_;
  screens::Chrome& chrome_;
  screens::Menu& menu_;
  screens::Overlay& overlay_;
  const breeds::BreedTable& table_;
  const breeds::BreedNames& names_;
  breeds::Matches& matches_;
  screens::PageState results_;
};

}  // namespace veldo::advisor
