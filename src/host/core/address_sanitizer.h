// SPDX-License-Identifier: GPL-3.0-or-later
// VELDO_ADDRESS_SANITIZER is 1 in a build with the address sanitizer, under either compiler
// (GCC names it with a macro of its own, clang answers a feature test), else 0.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define VELDO_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELDO_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef VELDO_ADDRESS_SANITIZER
#define VELDO_ADDRESS_SANITIZER 0
#endif
