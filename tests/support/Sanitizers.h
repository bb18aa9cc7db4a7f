// Sanitizers.h: which sanitizer a test is built with, under GCC (__SANITIZE_ADDRESS__) and clang
// (__has_feature) alike: LEDGLOW_TEST_ASAN, LEDGLOW_TEST_TSAN. Tests that replace the allocator
// or measure memory and time leave those parts out under them.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define LEDGLOW_TEST_ASAN 1
#endif
#if defined(__SANITIZE_THREAD__)
#define LEDGLOW_TEST_TSAN 1
#endif
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LEDGLOW_TEST_ASAN 1
#endif
#if __has_feature(thread_sanitizer)
#define LEDGLOW_TEST_TSAN 1
#endif
#endif
