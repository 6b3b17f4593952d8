// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/web/browser_page.h"

#include <emscripten.h>

#include <array>

// The JavaScript side, in library_veldo.js. None of it throws a C++ exception: declared so, the
// calls are made directly, not through the glue that catches exceptions, so that the functions
// which wait are never reached through the function table (see asyncify_list.py).
extern "C" {
void veldo_web_attach() noexcept;
int veldo_web_next_event(int* kind, int* button, double* x, double* y, int* modifiers, char* key,
                         int key_size) noexcept;
void veldo_web_present(const std::uint8_t* rgba, int width, int height) noexcept;
void veldo_web_wait(double ms, int wake_on_input) noexcept;
void veldo_web_beep() noexcept;
void veldo_web_open_storage(const char* work, const char* shipped) noexcept;
void veldo_web_save_directory() noexcept;
void veldo_web_bring_in(const char* name) noexcept;
void veldo_web_offer_download(const char* file_name, const char* text, int length) noexcept;
void veldo_web_program_ended(int status) noexcept;
void veldo_web_show_keys(const char* keys) noexcept;
}

namespace veldo::host {

namespace {

// The modifier bits of an event.
constexpr int kShift = 1, kCtrl = 2, kAlt = 4, kMeta = 8;

}  // namespace

BrowserPage::BrowserPage() {
  veldo_web_attach();
}

bool BrowserPage::NextEvent(Event& event) {
  int kind = 0, button = 0, modifiers = 0;
  double x = 0, y = 0;
  std::array<char, 64> key{};
  if (veldo_web_next_event(&kind, &button, &x, &y, &modifiers, key.data(),
                           static_cast<int>(key.size())) == 0) {
    return false;
  }
  event.kind = static_cast<Event::Kind>(kind);
  event.button = button;
  event.x = x;
  event.y = y;
  event.key = key.data();
  event.modifiers = {(modifiers & kShift) != 0, (modifiers & kCtrl) != 0, (modifiers & kAlt) != 0,
                     (modifiers & kMeta) != 0};
  return true;
}

void BrowserPage::Present(const std::uint8_t* rgba, int width, int height) {
  veldo_web_present(rgba, width, height);
}

void BrowserPage::Wait(double ms, bool wake_on_input) {
  veldo_web_wait(ms, wake_on_input ? 1 : 0);
}

double BrowserPage::NowMs() {
  return emscripten_get_now();
}

void BrowserPage::Beep() {
  veldo_web_beep();
}

void OpenBrowserStorage(const std::string& work, const std::string& shipped) {
  veldo_web_open_storage(work.c_str(), shipped.c_str());
}

void BringInBrowserFile(std::string_view name) {
  veldo_web_bring_in(std::string(name).c_str());
}

void SaveBrowserDirectory() {
  veldo_web_save_directory();
}

void OfferBrowserDownload(const std::string& file_name, const std::string& text) {
  veldo_web_offer_download(file_name.c_str(), text.data(), static_cast<int>(text.size()));
}

void ShowBrowserKeys(const std::string& keys) {
  veldo_web_show_keys(keys.c_str());
}

void BrowserProgramEnded(int status) {
  veldo_web_program_ended(status);
}

}  // namespace veldo::host
