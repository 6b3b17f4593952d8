// SPDX-License-Identifier: GPL-3.0-or-later
// Linked first into the second of the two links asyncify_list.py reads: its one function whose
// address is taken comes first in the function table, so that every other table index is one
// more there than in the first link.
#include <emscripten.h>

namespace {

void Shift() {}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void* veldo_web_table_shift() {
  return reinterpret_cast<void*>(&Shift);
}
