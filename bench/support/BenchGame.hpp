#ifndef GREATGULP_BENCH_BENCHGAME_HPP
#define GREATGULP_BENCH_BENCHGAME_HPP

// The real game in a window, for the benchmarks of its frames: brought up once per process, with
// the clock frozen so that the anger clocks never run out, and driven frame by frame as the frame
// loop drives it. Run from <build>/bin under a display (xvfb-run works) so that "../media/..."
// resolves.
namespace benchgame
{

/// A frame at 60 frames a second.
constexpr float FrameTime = 1.f / 60.f;

/// Opens the window and shows the main menu, the first time only.
void BringUpOnce();

/// One frame: input, the game's update and drawing, then display() when `present` (with the
/// window's frame-rate limit of 60, as the frame loop does it).
void RunFrame(bool present);

} // namespace benchgame

#endif
