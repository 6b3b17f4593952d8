// SPDX-License-Identifier: GPL-3.0-or-later
// The paper of the user's locale and the file names of printouts: what the printer port needs
// before any PDF is drawn.
#include <cctype>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/print/pdf_printout.h"
#include "pc/cp437.h"

namespace veldo::host {

namespace {

std::string Territory(std::string_view locale) {
  const std::size_t underscore = locale.find('_');
  if (underscore == std::string_view::npos) return {};
  std::string_view rest = locale.substr(underscore + 1);
  rest = rest.substr(0, rest.find_first_of(".@"));
  std::string territory(rest);
  for (char& c : territory) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return territory;
}

}  // namespace

Paper PaperForLocale(std::string_view locale) {
  static constexpr std::string_view kLetterCountries[] = {"US", "CA", "MX", "PR", "PH", "CL", "CO",
                                                          "CR", "GT", "NI", "PA", "SV", "VE"};
  const std::string territory = Territory(locale);
  for (const std::string_view country : kLetterCountries) {
    if (territory == country) return Paper::kLetter;
  }
  return Paper::kA4;
}

Paper PaperFromEnvironment() {
  for (const char* name : {"LC_ALL", "LC_PAPER", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return PaperForLocale(value);
  }
  return Paper::kA4;
}

std::string PrintoutFileStem(std::string_view job_name) {
  std::string stem;
  for (const char c : job_name) {
    const auto u = static_cast<unsigned char>(c);
    if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || c == '-' ||
        c == '_') {
      stem += c;
    } else if ((u >= 128 && u <= 154) || (u >= 160 && u <= 165) || u == 225) {
      // The code page's accented letters (and sharp s) keep their look, in UTF-8 as the
      // document's own file name has them.
      stem += pc::Cp437ToUtf8(u);
    } else {
      stem += c == '.' ? '-' : '_';
    }
  }
  return stem.empty() ? "printout" : stem;
}

}  // namespace veldo::host
