// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "documents/document_file.h"
#include "documents/forms.h"
#include "documents/print_form.h"
#include "screens/kit.h"

namespace veldo::documents {

// Where editing stands: the line, the character index in its field (1 = first cell) and the
// screen cell of the cursor.
struct EditCursor {
  int line = 1;
  int index = 1;
  int column = 1;
  int row = 1;
};

// One form on the screen and its editor, written once and driven by the form's lines: typing,
// the cell commands, moving between lines by key and by mouse, save, print, help, delete and
// (health record) clearing the grid.
class FormEditor {
 public:
  // file_status 2: the document file exists and is read first; 1: a new form.
  FormEditor(screens::Kit& kit, FormKind kind, std::string& dog_name, int file_status,
             DocumentFileName file_name);

  // Runs the form until it is left by ESC (after asking when something is unsaved) or by a
  // confirmed delete.
  void Run();

  // Pieces, also used by the tests.
  void Start();
  // Shows where editing stands: the marker, the label, the text cursor and the pointer.
  void ShowCursor();
  // Handles one key (empty: none) and the presses counted since the last turn. Returns false
  // when the form is left.
  bool Turn(const pc::Key& key);
  void Draw();
  void CommitLine();

  FormKind kind() const { return kind_; }
  const std::vector<FormLine>& Lines() const { return lines_; }
  const FormLine& Line(int n) const { return lines_[static_cast<std::size_t>(n)]; }
  std::vector<std::string> line_text;  // LineText: 0 to the last line
  std::vector<std::string> cells;      // LineCells: cell i of line n at cells[n][i - 1]
  EditCursor cursor;
  bool insert_mode = false;
  PrinterChannel printer;
  // The line on the footer row that reports a save, a failed print or delete, until the next key.
  std::string footer_message;
  // Whether the form holds anything, typed or cleared, that its file does not: the bytes a save
  // would write now differ from those it was loaded with or last saved.
  bool Changed() const;

 private:
  bool acted_ = false;  // the last turn had a key or a click to act on
  void DrawFrame();
  void DrawTitleBlock(const std::string& name);
  void DrawHealthRecord();
  void DrawBirthCertificate();
  void DrawGuardianData();
  void DrawFields();
  void DrawFormFooter();
  void DoubleFrame(int x1, int y1, int x2, int y2, int outline);
  void DrawLabel(int n, bool highlighted);
  bool HasHighlight(int n) const;
  void DrawField(int n);
  void ShowInsertIndicator();
  void ShowFooterMessage(const std::string& message);

  void Marker(bool visible);
  void MoveTo(int line);
  void SetIndex(int index);
  int LastTypable() const;
  int LineAfter(int line, bool down) const;
  int CtrlMove(int line, bool right) const;
  int TabMove(int line, bool forward) const;
  bool MouseSelect();
  int LineAtPointer() const;

  void Type(char ch);
  void Backspace();
  void DeleteChar();
  void Home();
  void End();
  void ClearGrid();
  bool Save();  // true when the file was written
  void Print();
  void Help();
  bool DeleteForm();  // true when the form is left
  bool Leave();       // true when the form is left
  int PromptRow() const;
  pc::Key Ask(std::initializer_list<std::string> lines,
              const std::function<bool(const pc::Key&)>& takes);
  std::string FileBytes(const std::vector<std::string>& texts) const;

  screens::Context& c_;
  screens::Chrome& chrome_;
  FormKind kind_;
  std::string& dog_name_;
  int file_status_;
  DocumentFileName file_name_;
  std::vector<FormLine> lines_;
  bool first_draw_ = true;
  std::string typed_name_;   // the name typed at the prompt
  std::string saved_bytes_;  // what the file holds as far as this form knows
};

// The edit-commands panel over the form until a key or a click. The health record's also lists
// the Ctrl moves between the grid's columns.
void ShowEditHelp(screens::Context& context, screens::Chrome& chrome, FormKind kind);

}  // namespace veldo::documents
