// SPDX-License-Identifier: GPL-3.0-or-later
#include "art.h"

#include <cctype>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "colour.h"

namespace veldo::picgen {

ArtDescription ArtDescription::Parse(const std::string& text, const std::string& source_name) {
  ArtDescription desc;
  desc.source_ = source_name;
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  while (std::getline(in, raw)) {
    ++number;
    if (auto hash = raw.find('#'); hash != std::string::npos) {
      // '#' also starts colours: a comment is a '#' at the start or after a blank, not
      // followed by a hex digit run of six.
      std::size_t at = hash;
      while (at != std::string::npos) {
        bool colour = at + 7 <= raw.size() &&
                      (at + 7 == raw.size() || raw[at + 7] == ' ' || raw[at + 7] == '\t');
        for (std::size_t k = at + 1; colour && k < at + 7; ++k)
          colour = std::isxdigit(static_cast<unsigned char>(raw[k])) != 0;
        if (!colour) {
          raw.erase(at);
          break;
        }
        at = raw.find('#', at + 1);
      }
    }
    std::istringstream words(raw);
    ArtLine line;
    line.line = number;
    for (std::string w; words >> w;) line.words.push_back(w);
    if (line.words.empty()) continue;
    if (line.words.size() < 2) desc.Fail(number, "\"" + line.words[0] + "\" has no value");
    const std::string& key = line.words[0];
    if (key == "mark" || key == "earmark" || key == "over") {
      desc.repeated_.push_back(line);
    } else {
      if (desc.values_.count(key)) desc.Fail(number, "\"" + key + "\" given twice");
      desc.values_[key] = line;
    }
  }
  return desc;
}

ArtDescription ArtDescription::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(path + ": cannot be read");
  std::ostringstream text;
  text << in.rdbuf();
  return Parse(text.str(), path);
}

void ArtDescription::Fail(int line, const std::string& message) const {
  throw std::runtime_error(source_ + ":" + std::to_string(line) + ": " + message);
}

double ToNumber(const ArtDescription& desc, const ArtLine& line, std::size_t word) {
  if (word >= line.words.size())
    desc.Fail(line.line, "\"" + line.words[0] + "\" needs more values");
  const std::string& w = line.words[word];
  std::size_t used = 0;
  double value = 0;
  try {
    value = std::stod(w, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used != w.size()) desc.Fail(line.line, "\"" + w + "\" is not a number");
  return value;
}

double ArtDescription::Number(const std::string& key, double fallback) const {
  auto it = values_.find(key);
  return it == values_.end() ? fallback : ToNumber(*this, it->second, 1);
}

std::string ArtDescription::Word(const std::string& key, const std::string& fallback) const {
  auto it = values_.find(key);
  return it == values_.end() ? fallback : it->second.words[1];
}

Rgb ArtDescription::Colour(const std::string& key, Rgb fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  try {
    return ParseHex(it->second.words[1]);
  } catch (const std::invalid_argument& e) {
    Fail(it->second.line, e.what());
  }
}

}  // namespace veldo::picgen
