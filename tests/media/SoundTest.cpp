/*
 * Checks the sound effects as decoded samples and the musics as streams: that they open, last as
 * long as expected and can be restarted or looped without an audible jump. The effects are read
 * whole into sf::SoundBuffer; the musics go through sf::Music for their length and
 * sf::InputSoundFile for the samples at their two ends.
 */
#include "tests/media/MediaPaths.hpp"

#include <SFML/Audio/InputSoundFile.hpp>
#include <SFML/Audio/Music.hpp>
#include <SFML/Audio/SoundBuffer.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

using mediatest::Media;

namespace
{
const char* const kSounds[] = {"sounds/bouton1.wav", "sounds/bouton2.wav", "sounds/grosmonstre.wav",
                               "sounds/monstreguerrier.wav", "sounds/petitmonstre.wav"};
const char* const kMusics[] = {"sounds/menu.ogg", "sounds/gameover.ogg", "sounds/level1.ogg", "sounds/level2.ogg",
                               "sounds/level3.ogg"};

// Scales a 16-bit sample to the range from -1 up to just under 1: 16384 gives 0.5. The index is
// not checked.
float Sample(const sf::SoundBuffer& b, std::size_t i)
{
    return b.getSamples()[i] / 32768.f;
}
} // namespace

TEST(Sounds, EverySoundLoadsAndStartsAndEndsInSilence)
{
    for (const char* path : kSounds)
    {
        sf::SoundBuffer buffer;
        ASSERT_TRUE(buffer.loadFromFile(Media(path))) << path;
        // Fatal, because the first and last samples are read below and must exist.
        ASSERT_GT(buffer.getSampleCount(), 1000u) << path;
        EXPECT_LT(buffer.getDuration().asSeconds(), 2.f) << path;
        // A sample far from zero at either end is heard as a click.
        EXPECT_LT(std::fabs(Sample(buffer, 0)), 0.02f) << path;
        EXPECT_LT(std::fabs(Sample(buffer, buffer.getSampleCount() - 1)), 0.02f) << path;
        // The peak is taken over absolute values, so a negative swing counts as much as a positive
        // one.
        float loudest = 0.f;
        for (std::size_t i = 0; i < buffer.getSampleCount(); ++i)
            loudest = std::max(loudest, std::fabs(Sample(buffer, i)));
        EXPECT_GT(loudest, 0.3f) << path << " is too quiet";
    }
}

TEST(Sounds, AgaHumSoundsContinuousWhenRestartedEveryFrame)
{
    // The game restarts this sound in every 60 Hz frame while an Aga is held: its first frame must be
    // a steady tone that ends where it began, so that the restarts join without a step.
    sf::SoundBuffer buffer;
    ASSERT_TRUE(buffer.loadFromFile(Media("sounds/petitmonstre.wav")));
    // Adding 0.5 rounds to the nearest sample: 44100 Hz gives 735 samples for one frame.
    const std::size_t frame = static_cast<std::size_t>(buffer.getSampleRate() / 60.0 + 0.5);
    // Integer division: 735 / 4 is 183, so the last 3 samples belong to no window.
    const std::size_t window = frame / 4;
    float rms[4] = {0.f, 0.f, 0.f, 0.f};
    for (int w = 0; w < 4; ++w)
    {
        for (std::size_t i = w * window; i < (w + 1) * window; ++i)
            rms[w] += Sample(buffer, i) * Sample(buffer, i);
        // The root of the mean square measures the level of a window whatever the sign of its
        // samples.
        rms[w] = std::sqrt(rms[w] / window);
    }
    for (int w = 1; w < 4; ++w)
        EXPECT_NEAR(rms[w], rms[0], rms[0] * 0.1f) << "the level of the first frame is steady";
    EXPECT_GT(rms[0], 0.1f);
    // Sample number "frame" would play next without a restart; sample 0 plays in its place.
    EXPECT_NEAR(Sample(buffer, frame), Sample(buffer, 0), 0.06f) << "the wave at the restart point matches its start";
    // Equal values are not enough, since a wave passes each level both rising and falling. Looking
    // 3 samples ahead at both points rules out a join that reverses direction.
    EXPECT_GT(Sample(buffer, frame + 3) - Sample(buffer, frame), 0.f) << "and rises the same way";
    EXPECT_GT(Sample(buffer, 3) - Sample(buffer, 0), 0.f);
}

TEST(Sounds, MusicsOpenAndHaveTheirLengths)
{
    for (const char* path : kMusics)
    {
        sf::Music music;
        ASSERT_TRUE(music.openFromFile(Media(path))) << path;
        const float seconds = music.getDuration().asSeconds();
        // The game-over piece may be as short as 20 seconds, the others must last 60.
        const bool gameOver = std::string(path) == "sounds/gameover.ogg";
        EXPECT_GE(seconds, gameOver ? 20.f : 60.f) << path;
        EXPECT_LE(seconds, 120.f) << path;
        EXPECT_LT(std::filesystem::file_size(Media(path)), 2u * 1024u * 1024u) << path << " is too large";
    }
}

TEST(Sounds, MusicLoopsWithoutASeam)
{
    // The end of each piece runs on into its beginning: the last and first samples are close.
    for (const char* path : kMusics)
    {
        sf::InputSoundFile file;
        ASSERT_TRUE(file.openFromFile(Media(path))) << path;
        std::vector<sf::Int16> head(64), tail(64);
        file.read(head.data(), head.size());
        // The offset counts samples, leaving exactly the last 64 to read.
        file.seek(file.getSampleCount() - tail.size());
        file.read(tail.data(), tail.size());
        // The subtraction is done in int, so it cannot overflow 16 bits; 6000 is about 18% of full
        // scale.
        EXPECT_LT(std::abs(tail.back() - head.front()), 6000) << path;
    }
}
