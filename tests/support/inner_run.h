#pragma once
// A test that runs its own program again (at another screen size, under a walk) waits for
// that run to end.  How long it takes depends on the machine's load, not on the program:
// a whole walk on a busy machine has taken over three minutes.  The wait is bounded only
// to end a run that hangs, well before ctest's own limit for the whole entry (1,500 s),
// so that the hanging run is killed and named instead of left behind.
namespace testsupport {

inline constexpr int kInnerRunWaitMs = 20 * 60 * 1000;

}  // namespace testsupport
