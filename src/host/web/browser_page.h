// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/web/web_host.h"

namespace veldo::host {

// The page around the canvas, reached through the JavaScript side of the browser build
// (library_veldo.js): input events from the canvas, the picture onto it, waits that give the
// browser its turn while the program's stack is kept.
class BrowserPage final : public WebPlatform {
 public:
  BrowserPage();
  bool NextEvent(Event& event) override;
  void Present(const std::uint8_t* rgba, int width, int height) override;
  void Wait(double ms, bool wake_on_input) override;
  double NowMs() override;
  void Beep() override;
};

// Makes the directory `work`: the shipped files of `shipped` linked in, and the setting (the one
// kept in the browser's storage, else the shipped SETUP.DAT). The user's other files come from
// the browser's storage behind it: a file opened before they are in waits for them
// (BringInBrowserFile). The documents then last as long as the page where the browser keeps
// nothing.
void OpenBrowserStorage(const std::string& work, const std::string& shipped);
// Returns once the file the program is about to open or look up (a name or a path) is in the
// directory, if it is a shipped file still on its way (the pictures come after the first frame).
void BringInBrowserFile(std::string_view name);
// Saves the directory into the browser's storage and lists the documents on the page.
void SaveBrowserDirectory();
// Offers a text file for download on the page.
void OfferBrowserDownload(const std::string& file_name, const std::string& text);
// Tells the page which keys of its key strip the screen shown reads (names separated by spaces);
// it dims the others.
void ShowBrowserKeys(const std::string& keys);
// Tells the page that the program has ended with an exit status.
void BrowserProgramEnded(int status);

}  // namespace veldo::host
