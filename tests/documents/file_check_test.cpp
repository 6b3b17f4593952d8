// SPDX-License-Identifier: GPL-3.0-or-later
// The file check before a form: every check sets the file status, so a form never opens on the
// status an earlier form's check left.

#include <gtest/gtest.h>

#include <string>

#include "documents/documents.h"
#include "screens/kit.h"
#include "support/stubs.h"

namespace veldo::documents {
namespace {

TEST(FileCheck, EveryCheckSetsTheStatus) {
  testing::IdleHost host;
  testing::EmptyDisk disk;
  testing::NullPrinter printer;
  pc::Machine machine(host, disk, printer);
  screens::Kit kit(machine);
  Documents documents(kit);
  documents.dog_name = "REX";
  struct Step {
    pc::Disk::Result answer;
    int status;
    const char* row16;  // nullptr: no message written
  };
  const Step steps[] = {
      {{pc::dos::kOk, 0}, 2, "Health Record file for REX exists."},
      // An answer that says nothing either way (a code the file services give as -1).
      {{0xFF, 0}, 0, nullptr},
      {{pc::dos::kNoMoreFiles, 0}, 1, "Health Record file for REX does not exist."},
      {{pc::dos::kOk, 0}, 2, "Health Record file for REX exists."},
      {{pc::dos::kReadFault, 2}, 1, "Health Record file for REX does not exist."},
      {{0xFF, 0}, 0, nullptr},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::to_string(s.answer.error) + "/" + std::to_string(s.answer.critical));
    disk.Answer(s.answer);
    for (int i = 0; i < 80 * 25 * 2; i += 2) machine.ColourText().Write(i, ' ');
    documents.CheckDocumentFile(FormKind::kHealthRecord);
    EXPECT_EQ(documents.file_status, s.status);
    const std::string row16 = testing::CellText(machine.ColourText(), 16, 4, 45);
    if (s.row16) {
      EXPECT_EQ(row16.substr(0, std::string(s.row16).size()), s.row16);
    } else {
      EXPECT_EQ(row16, std::string(45, ' '));
    }
  }
}

}  // namespace
}  // namespace veldo::documents
