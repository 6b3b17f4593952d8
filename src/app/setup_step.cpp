// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/setup_step.h"

#include <istream>
#include <ostream>

#include "host/disk/temporary_file.h"

namespace veldo::app {

namespace {

constexpr int kMinColumns = 80;
constexpr int kMinRows = 24;  // one row short of the screen leaves out only its border

std::string TextReason(const DisplayFacts& facts) {
  if (!facts.terminal) return "needs a terminal";
  if (facts.dumb_terminal) return "this terminal cannot place text on the screen";
  if (facts.columns > 0 && facts.rows > 0 &&
      (facts.columns < kMinColumns || facts.rows < kMinRows)) {
    return "needs a terminal of at least 80 x 24 (this one is " + std::to_string(facts.columns) +
           " x " + std::to_string(facts.rows) + ")";
  }
  return {};
}

std::string Trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

}  // namespace

std::vector<ProfileChoice> ProfileChoices(const DisplayFacts& facts) {
  const std::string text = TextReason(facts);
  std::string colour = text;
  if (colour.empty() && facts.colours < 8) colour = "this terminal shows no colours";
  const std::string window = !facts.window_installed   ? "needs the package veldo-window"
                             : facts.graphical_display ? ""
                                                       : "needs a graphical display";
  return {
      {-1, "monochrome text, in this terminal", text},
      {0, "colour text, in this terminal", colour},
      {1, "EGA graphics, 640 x 350 in a window", window},
      {2, "VGA graphics with the breed pictures, in a window", window},
  };
}

int SuggestedProfile(const DisplayFacts& facts) {
  const std::vector<ProfileChoice> choices = ProfileChoices(facts);
  if (choices[1].reason.empty()) return 0;
  if (choices[3].reason.empty()) return 2;
  if (choices[0].reason.empty()) return -1;
  return 0;
}

std::string FormatSetup(const SetupRecord& setup) {
  return std::to_string(setup.reserved) + ",\"" + setup.picture_directory + "\"," +
         std::to_string(setup.display_profile) + "\r\n";
}

pc::Result<> WriteSetup(const std::string& directory, const SetupRecord& setup) {
  return host::ReplaceFileAt(directory + "/SETUP.DAT", FormatSetup(setup));
}

std::optional<int> AskProfile(std::istream& in, std::ostream& out, const DisplayFacts& facts,
                              const std::string& directory, std::optional<int> current) {
  const std::vector<ProfileChoice> choices = ProfileChoices(facts);
  std::vector<int> offered;  // answer n is offered[n - 1]
  out << "VELDO set-up: which display should VELDO use?\n"
      << "The choice is kept in " << directory << "/SETUP.DAT.\n\n";
  for (const ProfileChoice& choice : choices) {
    if (!choice.reason.empty()) continue;
    offered.push_back(choice.profile);
    out << "  " << offered.size() << "  " << choice.name
        << (current && *current == choice.profile ? "   (the current choice)" : "") << "\n";
  }
  bool any_missing = false;
  for (const ProfileChoice& choice : choices) {
    if (choice.reason.empty()) continue;
    if (!any_missing) out << "\nNot offered here:\n";
    any_missing = true;
    out << "     " << choice.name
        << (current && *current == choice.profile ? "   (the current choice)" : "") << "\n"
        << "        " << choice.reason << "\n";
  }
  const int keep = current ? *current : SuggestedProfile(facts);
  std::string keep_name;
  for (const ProfileChoice& choice : choices) {
    if (choice.profile == keep) keep_name = choice.name;
  }
  if (offered.empty()) {
    out << "\nNo display works here. Run veldo --setup in a terminal of at least 80 x 24, or\n"
           "choose without asking: veldo --setup --profile N (-1, 0, 1 or 2).\n";
    return std::nullopt;
  }
  out << "\n";
  for (int attempt = 0; attempt < 20; ++attempt) {
    out << "ENTER alone " << (current ? "keeps " : "takes ") << keep_name << ".\n"
        << "Q leaves without a change. Your choice (1-" << offered.size() << "): " << std::flush;
    std::string line;
    if (!std::getline(in, line)) {
      out << "\n";
      return std::nullopt;
    }
    const std::string answer = Trim(line);
    if (answer.empty()) return keep;
    if (answer == "q" || answer == "Q") return std::nullopt;
    if (answer.size() == 1 && answer[0] >= '1' &&
        answer[0] < static_cast<char>('1' + offered.size())) {
      return offered[static_cast<std::size_t>(answer[0] - '1')];
    }
    out << "\"" << answer << "\" is not one of the numbers shown.\n";
  }
  return std::nullopt;
}

}  // namespace veldo::app

namespace veldo::app {

int RunSetupCommand(const std::string& directory, const SetupRecord& base,
                    std::optional<int> current, std::optional<int> profile,
                    const DisplayFacts& facts, std::istream& in, std::ostream& out) {
  if (!profile) {
    if (!facts.terminal) {
      out << "veldo: --setup asks in a terminal; without one give the profile: veldo --setup "
             "--profile N (-1 monochrome, 0 colour text, 1 EGA, 2 VGA)\n";
      return 2;
    }
    profile = AskProfile(in, out, facts, directory, current);
    if (!profile) {
      out << "Nothing written.\n";
      return 1;
    }
  }
  SetupRecord record = base;
  record.display_profile = *profile;
  if (pc::Result<> written = WriteSetup(directory, record); !written) {
    out << "veldo: " << written.Error() << "\n";
    return 2;
  }
  std::string name;
  for (const ProfileChoice& choice : ProfileChoices(facts)) {
    if (choice.profile == *profile) name = choice.name;
  }
  out << "VELDO will start in " << name << " (profile " << *profile << "), set in " << directory
      << "/SETUP.DAT.\n";
  return 0;
}

}  // namespace veldo::app
