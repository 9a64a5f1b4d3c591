#ifndef GREATGULP_SOUNDCHECK_HPP
#define GREATGULP_SOUNDCHECK_HPP

#include <iosfwd>

/// `greatgulp --sound-check`: the game's sound as a player hears it, in a fixed order and on a fixed
/// timetable, without a window: the menu music from its start, and over it each sound effect once
/// and then all of them at once, the loudest moment a game has. Made for listening tests, which
/// record it on two systems and compare the recordings.
class SoundCheck
{
public:
    /// The whole sequence lasts this long (seconds).
    static constexpr float Seconds = 14.f;

    /// Finds the media (as the game does), plays the sequence through the sound device and returns
    /// 0; 2 with a line on err when the media or one of the sounds cannot be loaded.
    static int Run(std::ostream& out, std::ostream& err);
};

#endif
