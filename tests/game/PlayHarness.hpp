#ifndef GREATGULP_TESTS_PLAYHARNESS_HPP
#define GREATGULP_TESTS_PLAYHARNESS_HPP

#include "game/GameManager.hpp"

#include <SFML/System/Vector2.hpp>

#include <gtest/gtest.h>

#include <filesystem>

class CAga;
class CBig;
class CLittle;

/// The gameplay tests play real games: frames are driven by hand with a fixed frame time and a
/// clock that only moves when a frame is run, the mouse is fed through the event hub, and the
/// media come from a small fixture tree (plain pictures of known sizes, frame times of 100 ms)
/// written once into a temporary run folder, so that nothing depends on the game's art.
namespace PlayHarness
{

/// The frame time of every frame the harness runs (the loop's 60 frames per second).
constexpr float FrameTime = 1.f / 60.f;

/// The temporary run folder (the working directory while the tests run).
const std::filesystem::path& RunFolder();

/// Runs one frame of the loop: frame time and clock, input ageing, the events queued since the
/// last frame, clear, GameManager::Update (which plays the fixed steps the frame time holds). A
/// frame longer than the loop's longest (MaxStepsPerFrame steps) runs as several frames.
void Frame(float dt = FrameTime);
/// Runs n frames.
void Frames(int n, float dt = FrameTime);
/// Moves the render manager's clock (the wall clock) without running frames; play does not read it.
void AdvanceClock(float seconds);
/// Moves the play clock that the warriors' anger reads without playing a step.
void AdvancePlayClock(float seconds);
/// While held, frames no longer move the anger clock (the play time still grows): warriors stay
/// calm however long a test plays. Released again when the test is brought back to the main menu.
void HoldClock(bool held);

/// Queue pointer events for the next frame (window pixels = design space in the 800 x 600 window).
void MoveMouse(float x, float y);
void PressLeft();
void ReleaseLeft();

/// From whatever state the flow is in, back to the main menu (the current game is ended and its
/// creatures deleted), with the pointer released.
void BackToMainMenu();
/// Goes from the main menu through loading into a new game at that level; the random sequence is
/// seeded with `seed` first. Returns when the play set-up has run.
void StartGame(int level, unsigned int seed = 1234);

/// The big eater standing at x (100 or 700 in an easy game).
CBig& EaterAt(float x, float y = 300.f);

/// Takes the creature whose body is at `from` in hand, carries it to `to` and keeps it there for
/// the frames the sensors need to catch up, without releasing it.
void Carry(sf::Vector2f from, sf::Vector2f to);
/// Carry, then release the button (one more frame).
void Drop(sf::Vector2f from, sf::Vector2f to);

/// Frames run until the predicate holds, at most `limit`; returns the number run, or -1.
template <typename Predicate>
int RunUntil(Predicate done, int limit)
{
    for (int i = 1; i <= limit; ++i)
    {
        Frame();
        if (done())
            return i;
    }
    return -1;
}

} // namespace PlayHarness

/// A test that starts in the main menu and is brought back there afterwards.
class PlayTest : public ::testing::Test
{
protected:
    void SetUp() override { PlayHarness::BackToMainMenu(); }
    void TearDown() override { PlayHarness::BackToMainMenu(); }

    GameManager& game = GameManager::Instance();
};

/// An easy game under way, with its two eaters at (100, 300) and (700, 300).
class TwoEaterPlayTest : public PlayTest
{
protected:
    void SetUp() override
    {
        PlayTest::SetUp();
        StartEasyGame();
    }

    /// A fresh easy game (after going back to the main menu, for tests that play several).
    void StartEasyGame()
    {
        PlayHarness::StartGame(2);
        left = &PlayHarness::EaterAt(100.f);
        right = &PlayHarness::EaterAt(700.f);
    }

    /// Whether the warrior is still on the field (not swallowed or removed).
    bool Alive(const CLittle* warrior) const;

    CBig* left = nullptr;
    CBig* right = nullptr;
};

#endif
