// SPDX-License-Identifier: GPL-3.0-or-later
// VELDO is written in American English, in its spelling and in its everyday words: a dog walks
// on a leash, lives in an apartment and plays in the yard. These checks read every text the
// program shows (the data files and the pages written into the program) and name each British
// spelling or word they find, with the American one to use.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <span>
#include <string>
#include <vector>

#include "content/fixed_pages.h"
#include "content/names_list.h"

namespace veldo::content {
namespace {

struct Wording {
  const char* british;   // a pattern, matched without regard to case
  const char* american;  // what to write instead
};

// Spellings first, then words. "flat" is a word of the coat and of lying down too, so only the
// uses that mean a home are caught: after an article or a size, in the plural, as a dweller.
const Wording kWordings[] = {
    {R"(\bcolour)", "color"},
    {R"(\b(behavio|favo|neighbo|hono|odo|labo|harbo)ur)", "-or"},
    {R"(\bgrey(s|ish|ed|ing)?\b)", "gray"},
    {R"((cent|met|lit|fib)res?\b)", "-er"},
    {R"(\b(defen|licen|offen)ce\b)", "-se"},
    {R"(\bmoult)", "molt"},
    {R"(\b(faec|diarrhoe|anaem|haem|oesoph|anaesth|oestr|paediat|orthopaed))", "e for ae, oe"},
    {R"(\b(analy|paraly)s(e|es|ed|ing)\b)", "-yze"},
    {R"(\b(social|organ|recogn|real|steril|immun|moistur|minim|special|standard|apolog)is(e|es|ed|ing|ation)\b)",
     "-ize"},
    {R"(\b(programme|practis(e|es|ed|ing)|travell|jewellery|tyres?\b|kerb|plough|sceptic))",
     "program, practice, traveled, jewelry, tire, curb, plow, skeptic"},
    {R"(\b(on|off)( a| the)? lead\b)", "on a leash"},
    {R"(\b(a|an|the|your|small|roomy|large|big) flat\b|\bflats\b|\bflat[- ]dwellers?\b)",
     "apartment"},
    {R"(\bgardens?\b)", "yard"},
    {R"(\bpavements?\b)", "sidewalk"},
    {R"(\bSt Bernard)", "St. Bernard"},
    {R"(\bsun ?cream)", "sunscreen"},
    {R"(\b(rubbish|dustbins?|torch(es)?|tinned|fortnight|petrol|lorr(y|ies)|nappy|motorway|car park)\b)",
     "trash, flashlight, canned, two weeks, gas, truck, diaper, highway, parking lot"},
};

// A line as the screen shows it, and the line shown after it: a phrase may run on from one to
// the next ("keep it on" / "a lead").
struct Text {
  std::string where;
  std::string line;
  std::string next = {};
};

// Every line the program can show from a data file, read raw so that nothing a file holds
// escapes; the quotes go, and the two items of a breed record read as one line. The dog names
// are names, not prose, and are left out.
std::vector<Text> DataTexts() {
  const std::regex between_items(R"(",\s*")");
  std::vector<Text> texts;
  for (const auto& entry : std::filesystem::directory_iterator(VELDO_DATA_DIR)) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() != ".DAT" || name == "SETUP.DAT" || name == "NAMES.DAT") {
      continue;
    }
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string image{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<Text> lines;
    for (std::size_t start = 0, end; (end = image.find("\r\n", start)) != std::string::npos;
         start = end + 2) {
      std::string line = std::regex_replace(image.substr(start, end - start), between_items, " ");
      std::erase(line, '"');
      lines.push_back({name + " line " + std::to_string(lines.size() + 1), line});
    }
    for (std::size_t n = 0; n + 1 < lines.size(); ++n) lines[n].next = lines[n + 1].line;
    texts.insert(texts.end(), lines.begin(), lines.end());
  }
  return texts;
}

std::vector<Text> ProgramTexts() {
  std::vector<Text> texts;
  const auto add = [&](const char* page, std::span<const std::string_view> lines) {
    for (std::size_t n = 0; n < lines.size(); ++n) {
      texts.push_back({std::string(page) + " line " + std::to_string(n), std::string(lines[n]),
                       n + 1 < lines.size() ? std::string(lines[n + 1]) : std::string()});
    }
  };
  add("resource information", FixedPages::ResourceLines());
  add("mixed breeds", FixedPages::MixedBreedsLines());
  add("health watch", FixedPages::HealthWatchLines());
  add("vaccination chart", FixedPages::VaccinationLines());
  add("parasites", FixedPages::ParasitesLines());
  add("parasites, right-hand part", FixedPages::ParasitesRightParts());
  add("sterilization", FixedPages::SterilizationLines());
  for (int n = 1; n <= NamesList::kIntroLines; ++n) {
    texts.push_back({"names introduction line " + std::to_string(n), NamesList::IntroLine(n),
                     n < NamesList::kIntroLines ? NamesList::IntroLine(n + 1) : std::string()});
  }
  return texts;
}

// The British wordings that begin in a line, as "found -> use"; the line that follows it is
// read on, so that a phrase broken over two lines counts for the first of them.
// The patterns are compiled once: the texts are many.
std::vector<std::string> BritishIn(const std::string& line, const std::string& next = {}) {
  static const std::vector<std::regex> patterns = [] {
    std::vector<std::regex> compiled;
    for (const Wording& w : kWordings) {
      compiled.emplace_back(w.british, std::regex::ECMAScript | std::regex::icase);
    }
    return compiled;
  }();
  const std::string text = next.empty() ? line : line + " " + next;
  std::vector<std::string> found;
  for (std::size_t i = 0; i < patterns.size(); ++i) {
    for (auto it = std::sregex_iterator(text.begin(), text.end(), patterns[i]);
         it != std::sregex_iterator(); ++it) {
      if (static_cast<std::size_t>(it->position()) >= line.size()) break;
      found.push_back("\"" + it->str() + "\" -> " + std::string(kWordings[i].american));
    }
  }
  return found;
}

TEST(Wording, TheChecksCatchBritishWordsAndPassTheirAmericanUses) {
  const std::vector<std::string> british = {
      "Walk it on a lead near roads.",
      "Ideal for a flat.",
      "Flat dwellers and families.",
      "A house with a large garden.",
      "Test the pavement with your hand",
      "The Great St Bernard Hospice",
      "Hairless dogs need sun cream.",
      "Brush daily in the moult.",
      "A grey coat",
      "Unusual behaviour",
      "Early socialisation is essential",
      "Diarrhoea and vomiting",
      "Colours: red or black",
      "About 60 centimetres tall",
  };
  for (const std::string& text : british) {
    EXPECT_FALSE(BritishIn(text).empty()) << text;
  }
  // A phrase broken over two lines counts for the line it begins in, and only for that one.
  EXPECT_EQ(BritishIn("Keep it on", "a lead near small animals.").size(), 1u);
  EXPECT_TRUE(BritishIn("A house with a fenced yard;", "no garden").empty());
  // The same words in their other senses, and the American forms.
  const std::vector<std::string> american = {
      "Walk it on a leash near roads.",
      "Short, flat, harsh and glossy",
      "Medium, flat and silky",
      "lying flat, in a blanket",
      "long, flat worms",
      "Fear can lead to bites.",
      "A fenced yard",
      "The Great St. Bernard Hospice",
      "SAINT BERNARD",
      "A pet-safe sunscreen",
      "Greyhound, Greyfriars Bobby",
      "Early socialization, gray, molt",
      "Colors: 23-28 cm",
      "exercise, advise, supervise",
  };
  for (const std::string& text : american) {
    EXPECT_TRUE(BritishIn(text).empty())
        << text << ": " << ::testing::PrintToString(BritishIn(text));
  }
}

TEST(Wording, EveryTextTheProgramShowsIsInAmericanEnglish) {
  std::vector<Text> texts = DataTexts();
  ASSERT_GT(texts.size(), 500u) << "the data files were not found";
  for (Text& t : ProgramTexts()) texts.push_back(std::move(t));
  for (const Text& t : texts) {
    for (const std::string& found : BritishIn(t.line, t.next)) {
      ADD_FAILURE() << t.where << ": " << found << "\n  " << t.line;
    }
  }
}

}  // namespace
}  // namespace veldo::content
