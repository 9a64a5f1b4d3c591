// What the player sees of play: the held creature on top, points and combos, why a game ended,
// pause and mute.

#include "PlayHarness.hpp"

#include "engine/DataManager.hpp"
#include "engine/Entity.hpp"
#include "engine/EventManager.hpp"
#include "engine/SFMLManager.hpp"
#include "game/Map.hpp"
#include "game/CAga.hpp"
#include "game/CBig.hpp"
#include "game/CLittle.hpp"
#include "game/GameOverCause.hpp"
#include "game/SettingsFile.hpp"
#include "gui/Gui_Manager.hpp"
#include "gui/MenuScreens.hpp"

#include <SFML/Audio/Listener.hpp>
#include <SFML/Audio/Music.hpp>
#include <SFML/Graphics/Texture.hpp>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

using namespace PlayHarness;

namespace
{
// Design-space points to carry food to. Each lies 20 pixels outward from and 20 above its eater's
// body, which stands at (100, 300) or (700, 300).
const sf::Vector2f LeftMouth(80.f, 280.f);
const sf::Vector2f RightMouth(720.f, 280.f);

/// Queues a window event for the next frame.
void Push(sf::Event::EventType type, sf::Keyboard::Key key = sf::Keyboard::Unknown)
{
    // The braces zero the event before one member of its union is filled in. Focus events carry no
    // data of their own, so the key code written for them has no meaning.
    sf::Event event{};
    event.type = type;
    event.key.code = key;
    vorn::EventManager::Instance()->PushEvent(event);
}

// Only the press is queued, with no matching release, so pressing the same key twice counts as two
// presses. Nothing happens until the next Frame handles the event.
void PressKey(sf::Keyboard::Key key)
{
    Push(sf::Event::KeyPressed, key);
}

/// The colour of a pixel of the frame just drawn.
sf::Color PixelAt(sf::Vector2f at)
{
    // Copies the window's contents through a texture, which has to be at least as large as the
    // window for the update. It must run after a Frame and before the next one, which clears the
    // picture. The position is truncated to whole pixels and has to lie inside the window, since
    // getPixel checks no bounds.
    sf::RenderWindow* window = vorn::SFMLManager::Instance()->GetWindow();
    sf::Texture shot;
    shot.create(window->getSize().x, window->getSize().y);
    shot.update(*window);
    return shot.copyToImage().getPixel(static_cast<unsigned>(at.x), static_cast<unsigned>(at.y));
}

// A file that cannot be opened gives an empty string, so a search in the result fails instead of
// throwing.
std::string ReadFile(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class ReadablePlayTest : public TwoEaterPlayTest
{
protected:
    /// Serves a warrior of `colour` to the eater whose mouth is at `mouth`, until it is swallowed.
    void Serve(int colour, sf::Vector2f mouth)
    {
        // The warrior appears midway between the eaters and gets one frame in play before Drop
        // presses on it. The wait allows 10 frames after the release. A fatal assertion here
        // leaves only this helper, so the calling test carries on with its own checks.
        CLittle* warrior = game.GetPlay()->SpawnLittle(colour, 400.f, 300.f);
        Frame();
        Drop({400.f, 300.f}, mouth);
        ASSERT_GT(RunUntil([&] { return !Alive(warrior); }, 10), 0);
    }
};
} // namespace

TEST_F(ReadablePlayTest, HeldWarriorAndItsRiderAreDrawnOverTheEater)
{
    // Both warriors have the eater's own colour. The rider starts well away from the other
    // warrior, so that the press in Drop can only take the one meant.
    CLittle* held = game.GetPlay()->SpawnLittle(left->GetColour(), 400.f, 300.f);
    CLittle* rider = game.GetPlay()->SpawnLittle(left->GetColour(), 500.f, 450.f);
    Frame();
    Drop({500.f, 450.f}, held->position);
    ASSERT_EQ(rider, held->GetAbove());

    // Tinted so that each can be told from the other in the window: the fixture's pictures of one
    // frame share a colour.
    Map::Instance()->Tint(&left->GetFigure(), sf::Color(0, 255, 0));
    Map::Instance()->Tint(held->GetEntity(), sf::Color(0, 0, 255));
    Map::Instance()->Tint(rider->GetEntity(), sf::Color(0, 0, 255));

    // Over the eater's body, the warriors' feet are higher on screen than the eater's: the depth
    // order alone would draw them first, under it.
    Carry(held->position, {100.f, 262.f});
    ASSERT_EQ(held, game.GetPlay()->GetGrabbed());
    Frame();
    // One point for each warrior. The held body is at y 262 and its 60-high picture spans 232 to
    // 292, so 270 lies on it. The rider stands 35 higher, at 227, and spans 197 to 257, so 205
    // lies on the rider alone.
    for (const sf::Vector2f at : {sf::Vector2f(100.f, 270.f), sf::Vector2f(100.f, 205.f)})
    {
        // The tints are pure, so a warrior's pixel has no green at all, and green here means the
        // eater was drawn on top.
        const sf::Color seen = PixelAt(at);
        EXPECT_EQ(0, seen.g) << "at " << at.x << ", " << at.y << " the eater covers the held stack";
        EXPECT_GT(seen.b, 150) << "at " << at.x << ", " << at.y;
    }

    // Once dropped away from the eater, depth order rules again.
    MoveMouse(400.f, 500.f);
    Frame();
    ReleaseLeft();
    Frame();
    EXPECT_EQ(nullptr, game.GetPlay()->GetGrabbed());
}

TEST_F(ReadablePlayTest, PointsRiseFromTheMouthAndTheComboFollowsTheRunAndItsBreak)
{
    // A reference, so each later check reads the feedback as it stands after the frames run in
    // between.
    const PlayFeedback& feedback = game.GetFeedback();
    EXPECT_EQ("", feedback.GetComboText());
    for (int served = 1; served <= 3; ++served)
    {
        // The nth warrior of one colour in a row is worth n points, so the three servings show +1,
        // +2 and +3 beside x1, x2 and x3.
        Serve(left->GetColour(), LeftMouth);
        ASSERT_FALSE(feedback.GetPoints().empty());
        EXPECT_EQ("+" + std::to_string(served), feedback.GetPoints().back().text);
        EXPECT_EQ("x" + std::to_string(served), feedback.GetComboText());
        EXPECT_EQ(left->GetColour(), feedback.GetComboColour());
    }
    // The "+N" starts at the mouth, rises and fades, and is gone within about a second.
    const PlayFeedback::Points last = feedback.GetPoints().back();
    EXPECT_EQ(left->GetPosition(), last.from);
    Frames(30);
    ASSERT_FALSE(feedback.GetPoints().empty());
    const PlayFeedback::Points& older = feedback.GetPoints().back();
    // Screen y grows downwards, so rising means a smaller y. Thirty frames are half a second, by
    // which time the text has to be more than 20 pixels up and partly faded.
    EXPECT_LT(PlayFeedback::PositionOf(older).y, last.from.y - 20.f);
    EXPECT_LT(PlayFeedback::OpacityOf(older), 1.f);
    // 30 + 31 frames make 61, just over one second at 60 frames per second.
    Frames(31);
    EXPECT_TRUE(feedback.GetPoints().empty());

    // Another colour breaks the run: the old count drops away and the new one starts at x1.
    Serve(right->GetColour(), RightMouth);
    EXPECT_EQ("+1", feedback.GetPoints().back().text);
    EXPECT_EQ("x1", feedback.GetComboText());
    EXPECT_EQ(right->GetColour(), feedback.GetComboColour());
    EXPECT_EQ("x3", feedback.GetBrokenText());
    Frames(60);
    EXPECT_EQ("", feedback.GetBrokenText());
}

TEST_F(ReadablePlayTest, AnAgaScoresFiveTimesTheComboAndTheRunShowsItsCap)
{
    // Eight servings bring the run to its cap, which the text marks with "max".
    for (int served = 1; served <= 8; ++served)
        Serve(left->GetColour(), LeftMouth);
    EXPECT_EQ("x8 max", game.GetFeedback().GetComboText());
    CAga* aga = game.GetPlay()->SpawnAga(left->GetColour(), 400.f, 300.f, 1.f, 0.f);
    Frame();
    // The Aga's position is read after the frame rather than taken from the spawn point, so the
    // press lands where it now is.
    Drop(aga->position, LeftMouth);
    Frames(8);
    // 5 x 8 = 40. Had the Aga pushed the run on to nine, the points would read +45.
    EXPECT_EQ("+40", game.GetFeedback().GetPoints().back().text);
}

TEST_F(ReadablePlayTest, EachCauseOfGameOverGivesItsLine)
{
    // The expected lines are built once, from the colours of the game SetUp started, while each
    // case plays a new game. They stay right because StartGame seeds the random sequence with the
    // same default each time, which has to give the eaters the same colours.
    const std::string leftName = ColourWord(left->GetColour());
    const std::string rightName = ColourWord(right->GetColour());
    // Orange is the one colour word here that needs "An"; the capital is there because the article
    // opens the sentence.
    const auto article = [](const std::string& colour) { return colour == "orange" ? "An " : "A "; };
    struct Case
    {
        const char* what;
        std::function<void()> play;
        std::string line;
    };
    // The lambdas capture by reference and reach the eaters through the fixture, so they use the
    // pointers that StartEasyGame has just renewed, not those of an earlier, deleted game.
    const Case cases[] = {
        {"warrior to another eater",
         [&]
         {
             game.GetPlay()->SpawnLittle(right->GetColour(), 400.f, 300.f);
             Frame();
             Drop({400.f, 300.f}, LeftMouth);
         },
         article(rightName) + rightName + " warrior was fed to the " + leftName + " eater"},
        {"stack carrying another colour",
         [&]
         {
             // The carrier matches the eater and only its rider does not, so the line has to blame
             // the rider. The frame between the two drops lets the rider take its place before the
             // stack is lifted.
             CLittle* base = game.GetPlay()->SpawnLittle(left->GetColour(), 400.f, 200.f);
             game.GetPlay()->SpawnLittle(right->GetColour(), 400.f, 400.f);
             Frame();
             Drop({400.f, 400.f}, base->position);
             Frame();
             Drop(base->position, LeftMouth);
         },
         article(rightName) + rightName + " warrior rode the stack into the " + leftName + " eater"},
        {"Aga to another eater",
         [&]
         {
             CAga* aga = game.GetPlay()->SpawnAga(left->GetColour(), 400.f, 300.f, 1.f, 0.f);
             Frame();
             Drop(aga->position, RightMouth);
         },
         article(leftName) + leftName + " Aga was fed to the " + rightName + " eater"},
        {"eater attacked",
         [&]
         {
             // Sets the attack off directly instead of waiting for a warrior's anger, then allows
             // up to 120 frames, two seconds, for the game to end. The result is not needed, as
             // the state is asserted after each case.
             right->SetAttacked();
             RunUntil([&] { return game.GetState() == GameManager::GameOver; }, 120);
         },
         "An angry warrior attacked the " + rightName + " eater"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        BackToMainMenu();
        StartEasyGame();
        // A new game has to start with no cause, or the line of the case before could pass for
        // this one's.
        EXPECT_TRUE(game.GetGameOverCause().IsEmpty());
        c.play();
        ASSERT_EQ(GameManager::GameOver, game.GetState());
        EXPECT_EQ(c.line, game.GetGameOverCause().Text());
        Frames(2);
        // The colour words are marked with their colours.
        int marked = 0;
        for (const GameOverCause::Part& part : game.GetGameOverCause().parts)
            if (part.colour != 0)
            {
                EXPECT_EQ(ColourWord(part.colour), part.text);
                ++marked;
            }
        // At least one and not two, because the attack line names a single eater while the others
        // name two colours.
        EXPECT_GE(marked, 1);
    }
}

TEST_F(ReadablePlayTest, AScoreMissingTheTopTenSaysWhatTenthPlaceNeeds)
{
    HighscoreTable& table = game.GetHighscores();
    // The table belongs to the one GameManager that the tests share, so its contents are kept here
    // and put back at the end.
    const std::string kept = table.ToBytes();
    table.LoadFromBytes("");
    EXPECT_EQ("", game.PlaceNeededText());
    // The tables of the other levels, and games of no known level, leave this level's room.
    const int level = game.GetLevel();
    // Any level but the one being played: an easy game, level 2, gets 4, and only level 4 itself
    // gets 3.
    const int other = level == 4 ? 3 : 4;
    for (int i = 0; i < 10; ++i)
    {
        // Twenty scores, all above those added later for this level. If they counted here, the ten
        // places would be full and a needed score would be shown.
        table.Insert(500 + 10 * i, "Old");
        table.Insert(400 + 10 * i, "Ann", other);
    }
    EXPECT_EQ("", game.PlaceNeededText());
    for (int i = 0; i < 10; ++i)
        table.Insert(300 + 10 * i, "Bob", level);
    // Indexed from level 2. The ten scores at this level run from 300 to 390, and equalling the
    // tenth is not enough, hence 301.
    const char* const names[] = {"Easy", "Medium", "Hard"};
    const std::string needed = std::string("10th place at ") + names[level - 2] + " needs 301";
    EXPECT_EQ(needed, game.PlaceNeededText());
    // One serving makes the score 1, still far short of 301, so the text must not change.
    Serve(left->GetColour(), LeftMouth);
    EXPECT_EQ(needed, game.PlaceNeededText());
    table.LoadFromBytes("\nAnn 0\n#levels L" + std::to_string(level));
    EXPECT_EQ("", game.PlaceNeededText());
    table.LoadFromBytes(kept);
}

TEST_F(ReadablePlayTest, LongPauseFreezesClockAngerSpawningAndMusicAndResumesExactly)
{
    // Play runs for a while first, so that the elapsed time and the warrior's calm time are above
    // zero and a reset would show up as well as a leak.
    Frames(30);
    CLittle* warrior = game.GetPlay()->SpawnLittle(left->GetColour(), 400.f, 450.f);
    Frames(10);
    PressKey(sf::Keyboard::P);
    Frame();
    ASSERT_TRUE(game.IsPaused());
    EXPECT_EQ(sf::Music::Paused, vorn::DataManager::Instance()->GetMusic("bgmusic")->getStatus());

    const float elapsed = game.GetElapsedTime();
    const float calm = warrior->GetCalmSeconds();
    const std::size_t count = game.GetPlay()->GetLittles().size() + game.GetPlay()->GetAgas().size();
    const sf::Vector2f where = warrior->position;
    // A copy of the animation's state, since the live player behind the pointer is what must be
    // seen not to move.
    const vorn::AnimationPlayer before = *warrior->GetEntity()->GetPlayer();
    // Far past the anger time and every spawn time.
    AdvanceClock(100.f);
    // The clock jump tests what follows the wall clock, and these two seconds of frames test what
    // follows the frame time. The values are compared exactly because a paused game must not touch
    // them.
    Frames(120);
    EXPECT_EQ(elapsed, game.GetElapsedTime());
    EXPECT_EQ(calm, warrior->GetCalmSeconds());
    EXPECT_FALSE(warrior->IsAngry());
    EXPECT_EQ(count, game.GetPlay()->GetLittles().size() + game.GetPlay()->GetAgas().size());
    EXPECT_EQ(where, warrior->position);
    EXPECT_EQ(before.frameIndex, warrior->GetEntity()->GetPlayer()->frameIndex);
    EXPECT_EQ(before.elapsed, warrior->GetEntity()->GetPlayer()->elapsed);

    PressKey(sf::Keyboard::P);
    Frame();
    EXPECT_FALSE(game.IsPaused());
    EXPECT_EQ(sf::Music::Playing, vorn::DataManager::Instance()->GetMusic("bgmusic")->getStatus());
    Frames(2);
    // Not a second of the pause leaks into play: both clocks go on from where they stood.
    EXPECT_NEAR(elapsed + 3.f * FrameTime, game.GetElapsedTime(), FrameTime * 1.01f);
    EXPECT_NEAR(calm + 3.f * FrameTime, warrior->GetCalmSeconds(), FrameTime * 1.01f);
    EXPECT_FALSE(warrior->IsAngry());
}

TEST_F(ReadablePlayTest, PausingDuringTheCountdownHoldsIt)
{
    // Pressed right after the game starts, while the countdown is still running.
    PressKey(sf::Keyboard::Escape);
    Frame();
    ASSERT_TRUE(game.IsPaused());
    AdvanceClock(30.f);
    Frames(60);
    EXPECT_FALSE(game.GetPlay()->IsCountdownDone());
    EXPECT_TRUE(game.GetPlay()->GetLittles().empty());
    PressKey(sf::Keyboard::Escape);
    Frame();
    // The countdown has to finish within 60 frames, one second, of resuming, so it was held and
    // not started over or stuck.
    EXPECT_GT(RunUntil([&] { return game.GetPlay()->IsCountdownDone(); }, 60), 0);
}

TEST_F(ReadablePlayTest, EscapePausesAndAClickResumesWithoutGrabbing)
{
    CLittle* warrior = game.GetPlay()->SpawnLittle(left->GetColour(), 400.f, 300.f);
    Frame();
    PressKey(sf::Keyboard::Escape);
    Frame();
    ASSERT_TRUE(game.IsPaused());
    // The click falls exactly on the warrior, where a press in running play would lift it. The
    // button then stays down for two more frames, so a late grab would show too.
    MoveMouse(400.f, 300.f);
    PressLeft();
    Frame();
    EXPECT_FALSE(game.IsPaused());
    Frames(2);
    EXPECT_FALSE(warrior->IsHeld());
    ReleaseLeft();
    Frame();
    PressKey(sf::Keyboard::Escape);
    Frame();
    EXPECT_TRUE(game.IsPaused());
    PressKey(sf::Keyboard::Escape);
    Frame();
    EXPECT_FALSE(game.IsPaused());
}

TEST_F(ReadablePlayTest, LosingTheFocusPausesOnlyAWindowThatHadIt)
{
    // This step relies on no GainedFocus having reached the game before it.
    Push(sf::Event::LostFocus);
    Frame();
    EXPECT_FALSE(game.IsPaused()) << "a window that never had the focus (no window manager) plays on";
    Push(sf::Event::GainedFocus);
    Frame();
    Push(sf::Event::LostFocus);
    Frame();
    EXPECT_TRUE(game.IsPaused());
    Push(sf::Event::GainedFocus);
    Frame();
    EXPECT_TRUE(game.IsPaused()) << "play goes on only when the player asks";
}

TEST_F(ReadablePlayTest, AHeldWarriorLetGoOfWhilePausedIsReleasedNotServed)
{
    CLittle* warrior = game.GetPlay()->SpawnLittle(left->GetColour(), 400.f, 300.f);
    Frame();
    // The warrior has the eater's colour and is held at its mouth, so a release in running play
    // would serve it.
    Carry({400.f, 300.f}, LeftMouth);
    ASSERT_TRUE(warrior->IsHeld());
    PressKey(sf::Keyboard::P);
    Frame();
    ReleaseLeft();
    Frames(3);
    // The release arrives during the pause, but the warrior leaves the hand only in the frame that
    // resumes play.
    EXPECT_TRUE(warrior->IsHeld()) << "nothing moves while paused";
    PressKey(sf::Keyboard::P);
    Frame();
    EXPECT_FALSE(warrior->IsHeld());
    // Being served would not end the game, as the colours match, so the state alone could not show
    // it; this check does.
    EXPECT_FALSE(warrior->IsBeingEaten());
    EXPECT_EQ(GameManager::Play, game.GetState());
}

TEST_F(ReadablePlayTest, PauseKeysDoNothingOnTheMenusAndAPausedGameEndsAsAnyOther)
{
    PressKey(sf::Keyboard::P);
    Frame();
    ASSERT_TRUE(game.IsPaused());
    // Ending the game has to clear the pause at once, before another frame runs.
    game.SetState(GameManager::GameOver);
    EXPECT_FALSE(game.IsPaused());
    Frames(2);
    PressKey(sf::Keyboard::Escape);
    Frame();
    EXPECT_FALSE(game.IsPaused());
    EXPECT_EQ(GameManager::MainMenu, game.GetState()) << "Esc on the game-over screen goes back to the menu";
}

TEST_F(ReadablePlayTest, MuteSilencesEverythingAndSurvivesARestart)
{
    const std::filesystem::path file = RunFolder() / SettingsFile::Path();
    ASSERT_FALSE(game.IsMuted());
    PressKey(sf::Keyboard::M);
    Frame();
    EXPECT_TRUE(game.IsMuted());
    EXPECT_EQ(0.f, sf::Listener::getGlobalVolume());
    // Position 0 means the file starts with this line. A missing file reads as empty and gives
    // npos, which fails the check.
    EXPECT_EQ(0u, ReadFile(file).find("muted 1\n"));

    // The next run reads the choice back.
    game.SetMuted(false);
    std::ofstream(file) << "muted 1\n";
    game.LoadSettings();
    EXPECT_TRUE(game.IsMuted());
    EXPECT_EQ(0.f, sf::Listener::getGlobalVolume());

    // M works in the menus too.
    BackToMainMenu();
    // The game is still muted from the load above, so M switches the sound back on here.
    PressKey(sf::Keyboard::M);
    Frame();
    EXPECT_FALSE(game.IsMuted());
    EXPECT_EQ(100.f, sf::Listener::getGlobalVolume());
    // Removed so that later tests in the same run folder do not find this choice.
    std::filesystem::remove(file);
}

TEST_F(ReadablePlayTest, MIsALetterWhileTheNameBoxHasTheFocus)
{
    HighscoreTable& table = game.GetHighscores();
    const std::string kept = table.ToBytes();
    // With the table empty even a score of 0 earns a place, so the game-over screen asks for a
    // name and has an edit box to focus.
    table.LoadFromBytes("");
    game.SetState(GameManager::GameOver);
    Frames(2);
    MenuScreens& screens = Gui_Manager::Instance().GetMenuScreens();
    ASSERT_FALSE(screens.GetEditBoxes().empty()) << "an empty table takes any score";
    screens.GetEditBoxes().front()->focused = true;
    PressKey(sf::Keyboard::M);
    Frame();
    EXPECT_FALSE(game.IsMuted());
    // The focus is taken away again so that later key presses are not treated as typing.
    screens.UnfocusEditBoxes();
    table.LoadFromBytes(kept);
}

TEST(SettingsFileTest, ReadsWhatItWritesAndToleratesWhatItDoesNotKnow)
{
    const std::filesystem::path file = RunFolder() / "settings_test";
    SettingsFile settings(file.string());
    settings.muted = true;
    ASSERT_TRUE(settings.Save());
    // A second object reads the file, so the value can only have come from disk.
    SettingsFile read(file.string());
    ASSERT_TRUE(read.Load());
    EXPECT_TRUE(read.muted);

    // Comments, blank lines, Windows line ends and unknown names are accepted. The muted value
    // goes from the true loaded above to false, which proves that the line after the unknown one
    // is still read.
    EXPECT_TRUE(read.LoadFromBytes("# a comment\r\n\r\nvolume 7\nmuted 0\r\n"));
    EXPECT_FALSE(read.muted);
    EXPECT_EQ(0, read.games) << "a file from before the count starts it at 0";

    settings.games = 2;
    ASSERT_TRUE(settings.Save());
    ASSERT_TRUE(read.Load());
    EXPECT_EQ(2, read.games);
    std::filesystem::remove(file);
}

TEST(SettingsFileTest, AMissingOrDamagedFileGivesTheDefaults)
{
    const std::filesystem::path file = RunFolder() / "settings_damaged";
    SettingsFile settings(file.string());
    settings.muted = true;
    // Load reports the missing file and also resets the object: the true set just before must not
    // survive.
    EXPECT_FALSE(settings.Load());
    EXPECT_FALSE(settings.muted);

    // In turn: a word for a number, no value, one value too many, a flag outside 0 and 1, a
    // negative count, an exponent, and a count too large for a 32-bit int.
    for (const char* damaged :
         {"muted yes\n", "muted\n", "muted 1 1\n", "muted 2", "games -1\n", "games 1e3\n", "games 99999999999\n"})
    {
        std::ofstream(file, std::ios::trunc) << damaged;
        // Set to true before every load, so that the false expected afterwards shows a reset even
        // where the damaged line is about games.
        settings.muted = true;
        // Capture wraps the load alone, and each capture has to be ended before the next begins.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(settings.Load()) << damaged;
        const std::string message = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(settings.muted) << damaged;
        EXPECT_NE(std::string::npos, message.find("damaged")) << damaged;
        // One line break means the damage is reported in exactly one line.
        EXPECT_EQ(1, std::count(message.begin(), message.end(), '\n')) << damaged;
    }
    std::filesystem::remove(file);
}
