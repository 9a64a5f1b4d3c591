#ifndef VORN_ANIMATIONTIMINGFILE_HPP
#define VORN_ANIMATIONTIMINGFILE_HPP

#include "engine/AnimationTiming.hpp"

#include <string>

namespace vorn
{

/// Reads an animation folder as play needs it, decoding no picture: folder + "/infoAnim" as a
/// vorn::Animation reads it (the same header lines, frame lines carried over, length limits, name
/// from the folder's last component, reading stopping after a frame without picture), with each
/// frame's width, height and opacity mask from the folder's "infoFrames" table (FrameTable.hpp
/// gives its layout) instead of from its picture.
///
/// A frame's picture file that cannot be opened is a frame without picture, as when its picture
/// fails to load, and ends the reading. For every picture that is there, the PNG header's width and
/// height must agree with the table, so that a stale or hand-edited table is caught. On such a
/// mismatch, a missing or damaged table, a table without the picture (or without it for the line's
/// transparent colour) or a picture that is not a PNG, error is set to one line naming the file and
/// the timing must not be played: it would not be what decoding gives. Otherwise error is empty and
/// the timing equals the decoded animation's (a folder without infoAnim gives an unloaded timing).
AnimationTiming ReadAnimationTiming(const std::string& folder, std::string& error);

/// The text after the last '/' or '\' of a folder path (the whole path when there is neither), as
/// vorn::Animation names its animations.
std::string AnimationNameFromFolder(const std::string& folder);

} // namespace vorn

#endif
