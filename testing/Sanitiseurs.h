// Whether the tests run under a sanitizer (make asan, make tsan): a few
// tests measure what a sanitizer changes on purpose, or use what its
// run-time cannot follow.
#pragma once

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VARENTO_SOUS_ASAN 1
#endif
#if __has_feature(thread_sanitizer)
#define VARENTO_SOUS_TSAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VARENTO_SOUS_ASAN 1
#endif
#if defined(__SANITIZE_THREAD__)
#define VARENTO_SOUS_TSAN 1
#endif

#ifdef VARENTO_SOUS_ASAN
constexpr bool SousAddressSanitizer = true;
#else
constexpr bool SousAddressSanitizer = false;
#endif
#ifdef VARENTO_SOUS_TSAN
constexpr bool SousThreadSanitizer = true;
#else
constexpr bool SousThreadSanitizer = false;
#endif
// Freed memory is held back (resident memory is no measure of leaks then).
constexpr bool SousSanitiseur = SousAddressSanitizer || SousThreadSanitizer;
