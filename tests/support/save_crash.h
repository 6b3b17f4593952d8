// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The crash test of saving a document: a child process saves the same form over and over, with
// two contents in turn, and is killed at a random moment; after every kill the file must hold
// one of the two contents whole, and the next save must leave no temporary file behind.

#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "documents/document_file.h"
#include "host/disk/directory_disk.h"

namespace veldo::testing {

struct SaveCrashReport {
  int kills = 0;
  int old_content = 0;  // the file held the content saved before the last one begun
  int new_content = 0;  // ... or the other one
  std::vector<std::string> faults;
};

inline std::string SaveCrashFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline std::vector<std::string> SaveCrashEntries(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d)) {
      const std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(n);
    }
    ::closedir(d);
  }
  return names;
}

inline SaveCrashReport RunSaveCrashTest(const std::string& dir, int kills, unsigned seed,
                                        int max_delay_us = 3000) {
  using documents::FormKind;
  SaveCrashReport report;
  const auto name = documents::FileNameFor("REX", FormKind::kHealthRecord);
  const auto lines = documents::FormLines(FormKind::kHealthRecord, "REX");
  std::vector<std::string> empty(lines.size()), full(lines.size());
  for (std::size_t n = 1; n < lines.size(); ++n) full[n] = std::string(40, 'x');
  const std::string a = documents::FormFileBytes(FormKind::kHealthRecord, "REX", lines, empty);
  const std::string b =
      documents::FormFileBytes(FormKind::kHealthRecord, "MAXIMILIAN", lines, full);
  const std::string path = dir + "/" + name.disk;
  {
    host::DirectoryDisk disk(dir);
    services::FileServices files(disk);
    if (!documents::SaveDocument(files, name, a)) {
      report.faults.push_back("the first save failed");
      return report;
    }
  }
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delay(0, max_delay_us);
  for (int i = 0; i < kills; ++i) {
    const pid_t child = ::fork();
    if (child < 0) {
      report.faults.push_back("fork failed");
      return report;
    }
    if (child == 0) {
      host::DirectoryDisk disk(dir);
      services::FileServices files(disk);
      for (unsigned k = 0;; ++k) {
        if (!documents::SaveDocument(files, name, k % 2 == 0 ? b : a)) ::_exit(3);
      }
    }
    ::usleep(static_cast<useconds_t>(delay(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ++report.kills;
    if (!WIFSIGNALED(status)) report.faults.push_back("the saving child stopped by itself");
    const std::string now = SaveCrashFile(path);
    if (now == a) {
      ++report.old_content;
    } else if (now == b) {
      ++report.new_content;
    } else {
      report.faults.push_back("kill " + std::to_string(i) + ": the file holds " +
                              std::to_string(now.size()) + " bytes of neither content");
    }
    // The next save that completes leaves the file and nothing else.
    host::DirectoryDisk disk(dir);
    services::FileServices files(disk);
    if (!documents::SaveDocument(files, name, a)) report.faults.push_back("a save failed");
    const auto entries = SaveCrashEntries(dir);
    if (entries != std::vector<std::string>{name.disk}) {
      report.faults.push_back("kill " + std::to_string(i) + ": " + std::to_string(entries.size()) +
                              " entries after the next save");
    }
  }
  return report;
}

}  // namespace veldo::testing
