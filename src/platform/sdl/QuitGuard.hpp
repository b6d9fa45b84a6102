#pragma once
// The end of a game that has written everything it keeps. What is left to close, the
// sound device and the window, is closed in order, but a sound server or a window manager
// slow to let go must not keep a closed game alive: SDL waits for the device's mixing
// thread to finish the buffer it is waiting on, and for the desktop to take the window out
// of full screen.

namespace tgp {

// A sanitizer build waits for the whole of it, since its checks run at the very end.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kEndsWithin = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
inline constexpr bool kEndsWithin = false;
#else
inline constexpr bool kEndsWithin = true;
#endif
#else
inline constexpr bool kEndsWithin = true;
#endif

// From now on the process ends with `status` within `ms` milliseconds, however long the
// rest of its teardown takes.
void endWithin(int ms, int status);

} // namespace tgp
