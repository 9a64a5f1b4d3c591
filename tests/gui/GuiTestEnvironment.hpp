#ifndef GREATGULP_TESTS_GUITESTENVIRONMENT_HPP
#define GREATGULP_TESTS_GUITESTENVIRONMENT_HPP

#include <filesystem>
#include <string>

/// The menu tests run in a run folder of their own (a temporary bin/ beside a link to the media
/// tree), so that "../media/..." resolves, with XDG_DATA_HOME pointing at a data folder of the run,
/// so that no player's "highscore" file is ever touched.
namespace GuiTestEnvironment
{

/// The temporary run folder (the working directory during the tests).
const std::filesystem::path& RunFolder();

/// The loopback port that the score client of the tests uses. Nothing listens on it unless a
/// test starts a fake score server there.
unsigned short ScoreServerPort();

/// Registers a plain picture of one colour under name (a PNG written into the run folder).
/// Names already taken keep their first picture.
void RegisterSolidImage(const std::string& name, unsigned int width, unsigned int height, unsigned char red,
                        unsigned char green, unsigned char blue);

} // namespace GuiTestEnvironment

#endif
