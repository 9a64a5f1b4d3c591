/*
 * Pushes hand-made events through the event manager and checks who hears them, in what order, and
 * what the mouse and keyboard then report. Small observers log what they hear, or change the
 * observer list in the middle of a dispatch, when a careless loop would break. The state tests go
 * through Frame, which keeps the order of the game loop: states age first, then the new events
 * arrive. Both managers are singletons and are torn down after each test.
 */
#include "EngineTestSupport.hpp"

#include "engine/EventManager.hpp"
#include "engine/InputManager.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

// sf::Event leaves its fields uninitialised, so what a listener may read is filled in by hand here
// and in the helpers below.
sf::Event MouseButton(sf::Event::EventType type, sf::Mouse::Button button = sf::Mouse::Left)
{
    sf::Event event;
    event.type = type;
    event.mouseButton.button = button;
    // No mouse move in these tests uses this position, so a button event that moved the pointer
    // would be noticed.
    event.mouseButton.x = 123;
    event.mouseButton.y = 456;
    return event;
}

sf::Event MouseMove(int x, int y)
{
    sf::Event event;
    event.type = sf::Event::MouseMoved;
    event.mouseMove.x = x;
    event.mouseMove.y = y;
    return event;
}

sf::Event Key(sf::Event::EventType type, sf::Keyboard::Key code, bool shift = false)
{
    sf::Event event;
    event.type = type;
    event.key.code = code;
    event.key.shift = shift;
    event.key.alt = false;
    // True for releases only, so that the flags of a press and a release differ and a test can
    // tell which event set them last.
    event.key.control = type == sf::Event::KeyReleased;
    event.key.system = false;
    return event;
}

/// Writes "<name>:<event type>" into a shared log for every event it hears.
class Recorder : public vorn::EventObserver
{
public:
    // The log is held by reference and must outlive the recorder. Several recorders share one log,
    // which is how the order between them becomes visible.
    Recorder(std::string name, std::vector<std::string>& log)
        : m_name(std::move(name))
        , m_log(log)
    {
    }
    // The type is logged as its enum number: Closed is 0 and GainedFocus is 3.
    void OnEvent(const sf::Event& event) override { m_log.push_back(m_name + ":" + std::to_string(event.type)); }

private:
    std::string m_name;
    std::vector<std::string>& m_log;
};

class EventTest : public ::testing::Test
{
protected:
    void TearDown() override { testsupport::ResetEngine(); }

    /// One frame of the loop: age the states, then dispatch the frame's events.
    void Frame(const std::vector<sf::Event>& events)
    {
        // Has to come before the events: done afterwards, it would age a press of this very frame,
        // which would then never read as new.
        input->Update();
        hub->ClearFrameEvents();
        for (const sf::Event& event : events)
            hub->PushEvent(event);
    }

    // These members are set up in this order for each test, so the input devices exist and are
    // registered before a test adds observers of its own.
    vorn::EventManager* hub = vorn::EventManager::Instance();
    vorn::InputManager* input = vorn::InputManager::Instance();
    vorn::Mouse& mouse = *input->FirstMouse();
    vorn::Keyboard& keyboard = *input->FirstKeyboard();
};

TEST_F(EventTest, ObserversHearTheirTypeInRegistrationOrder)
{
    std::vector<std::string> log;
    Recorder first("first", log);
    Recorder second("second", log);
    hub->RegisterObserver(sf::Event::Closed, &first);
    hub->RegisterObserver(sf::Event::Closed, &second);
    hub->RegisterObserver(sf::Event::Closed, &first); // twice: told twice
    hub->RegisterObserver(sf::Event::Resized, &second);

    sf::Event closed;
    closed.type = sf::Event::Closed;
    hub->PushEvent(closed);
    // The registration for Resized adds nothing here, as only the list of the event's own type is
    // told.
    EXPECT_EQ(log, (std::vector<std::string>{"first:0", "second:0", "first:0"}));
}

TEST_F(EventTest, UnobservedEventsAreKeptForTheFrameButReachNobody)
{
    std::vector<std::string> log;
    Recorder recorder("r", log);
    hub->RegisterObserver(sf::Event::Closed, &recorder);
    sf::Event focus;
    focus.type = sf::Event::LostFocus;
    hub->PushEvent(focus);
    hub->PushEvent(MouseMove(1, 2));
    // The fixture's mouse listens to moves, but the recorder asked for Closed alone and so hears
    // neither event.
    EXPECT_TRUE(log.empty());
    ASSERT_EQ(hub->GetFrameEvents().size(), 2u);
    EXPECT_EQ(hub->GetFrameEvents()[0].type, sf::Event::LostFocus);
    hub->ClearFrameEvents();
    EXPECT_TRUE(hub->GetFrameEvents().empty());
}

/// Registers another observer while it is being told of an event.
class Recruiter : public vorn::EventObserver
{
public:
    explicit Recruiter(vorn::EventObserver& recruit)
        : m_recruit(recruit)
    {
    }
    void OnEvent(const sf::Event& event) override
    {
        vorn::EventManager::Instance()->RegisterObserver(event.type, &m_recruit);
    }

private:
    vorn::EventObserver& m_recruit;
};

TEST_F(EventTest, ObserversRegisteredDuringDispatchHearTheNextEvent)
{
    std::vector<std::string> log;
    Recorder late("late", log);
    Recruiter recruiter(late);
    hub->RegisterObserver(sf::Event::GainedFocus, &recruiter);
    sf::Event focus;
    focus.type = sf::Event::GainedFocus;
    hub->PushEvent(focus);
    EXPECT_TRUE(log.empty());
    hub->PushEvent(focus);
    // The first push only adds the recruit. The second tells it once and registers it again, and
    // that second entry too would have to wait for the next event. Two log lines here would mean
    // that the running round had picked up the new entry.
    EXPECT_EQ(log, (std::vector<std::string>{"late:3"}));
}

/// Takes another observer out of the hub and deletes it while being told of an event, as a
/// screen that closes a dialog might.
class Dismisser : public vorn::EventObserver
{
public:
    explicit Dismisser(std::unique_ptr<Recorder>& victim)
        : m_victim(victim)
    {
    }
    void OnEvent(const sf::Event&) override
    {
        // Removed first, while the address is still valid, so that the hub never holds a deleted
        // observer. On a later event the pointer is empty and null is passed, which must leave the
        // other observers in place.
        vorn::EventManager::Instance()->RemoveObserver(m_victim.get());
        m_victim.reset();
    }

private:
    std::unique_ptr<Recorder>& m_victim;
};

// The victim stands between the other two, so the round has to skip it and still reach the last
// observer. Calling it would touch freed memory.
TEST_F(EventTest, AnObserverRemovedAndDeletedDuringDispatchIsNotCalled)
{
    std::vector<std::string> log;
    auto victim = std::make_unique<Recorder>("victim", log);
    Recorder after("after", log);
    Dismisser dismisser(victim);
    hub->RegisterObserver(sf::Event::Closed, &dismisser);
    hub->RegisterObserver(sf::Event::Closed, victim.get());
    hub->RegisterObserver(sf::Event::Closed, &after);

    sf::Event closed;
    closed.type = sf::Event::Closed;
    hub->PushEvent(closed);
    EXPECT_EQ(log, (std::vector<std::string>{"after:0"}));
    // The victim's entry is gone from the count as well, not merely skipped.
    EXPECT_EQ(hub->ObserverCount(sf::Event::Closed), 2u);
    hub->PushEvent(closed);
    EXPECT_EQ(log, (std::vector<std::string>{"after:0", "after:0"}));
}

TEST_F(EventTest, ClearingTheObserversDuringDispatchStopsTheRound)
{
    std::vector<std::string> log;
    struct Clearer : vorn::EventObserver
    {
        void OnEvent(const sf::Event&) override { vorn::EventManager::Instance()->ClearObservers(); }
    } clearer;
    Recorder later("later", log);
    hub->RegisterObserver(sf::Event::Closed, &clearer);
    hub->RegisterObserver(sf::Event::Closed, &later);
    sf::Event closed;
    closed.type = sf::Event::Closed;
    hub->PushEvent(closed);
    // Observers not yet told when the list is cleared hear nothing, even of the event under way.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(hub->ObserverCount(sf::Event::Closed), 0u);
}

TEST_F(EventTest, TheInputDevicesRegisterThemselves)
{
    EXPECT_EQ(hub->ObserverCount(sf::Event::KeyPressed), 1u);
    EXPECT_EQ(hub->ObserverCount(sf::Event::KeyReleased), 1u);
    EXPECT_EQ(hub->ObserverCount(sf::Event::MouseButtonPressed), 1u);
    EXPECT_EQ(hub->ObserverCount(sf::Event::MouseButtonReleased), 1u);
    EXPECT_EQ(hub->ObserverCount(sf::Event::MouseMoved), 1u);
    EXPECT_EQ(input->AddMouse(), 1);
    // Adding a mouse must not replace or move the first one, since the fixture holds a reference
    // to it.
    EXPECT_EQ(input->FirstMouse(), &mouse);
}

TEST_F(EventTest, ADestroyedInputManagerLeavesNoObserverBehind)
{
    vorn::InputManager::Destroy();
    EXPECT_EQ(hub->ObserverCount(sf::Event::KeyPressed), 0u);
    hub->PushEvent(MouseMove(3, 4)); // nobody left to tell
    // Replaces the stale pointer. The mouse and keyboard references still name the old manager's
    // devices, so this test doesn't use them any more.
    input = vorn::InputManager::Instance();
}

struct ButtonCase
{
    const char* story;
    std::vector<std::vector<sf::Event>> frames; // events drained in each frame
    std::vector<int> states;                    // left button state read in each frame
};

class MouseButtonTest : public EventTest, public ::testing::WithParamInterface<ButtonCase>
{
};

TEST_P(MouseButtonTest, StatesAgeOnceAFrame)
{
    const ButtonCase& c = GetParam();
    std::vector<int> states;
    for (const auto& events : c.frames)
    {
        Frame(events);
        // Read after the frame's events, as game code would see it.
        states.push_back(mouse.ButtonState(sf::Mouse::Left));
    }
    EXPECT_EQ(states, c.states) << c.story;
}

const sf::Event Down = MouseButton(sf::Event::MouseButtonPressed);
const sf::Event Up = MouseButton(sf::Event::MouseButtonReleased);

// A state of 1 means pressed in this frame, 2 held, 0 released in this frame and -1 up. When press
// and release come in one frame, the release is held back: the tap reads 1, then 0, then -1, so
// code that looks once a frame doesn't miss it. A new press cancels a release still held back,
// which is why a tap followed by a press reads 1, 1, 2.
INSTANTIATE_TEST_SUITE_P(
    Stories, MouseButtonTest,
    ::testing::Values(ButtonCase{"never pressed", {{}, {}}, {-1, -1}},
                      ButtonCase{"click, hold, release", {{Down}, {}, {}, {Up}, {}, {}}, {1, 2, 2, 0, -1, -1}},
                      ButtonCase{"a tap: press and release in one frame", {{Down, Up}, {}, {}}, {1, 0, -1}},
                      ButtonCase{
                          "a tap, then a press in the frame its release shows", {{Down, Up}, {Down}, {}}, {1, 1, 2}},
                      ButtonCase{"press, release, press in one frame", {{Down, Up, Down}, {}, {Up}}, {1, 2, 0}},
                      ButtonCase{"two taps in one frame", {{Down, Up, Down, Up}, {}, {}}, {1, 0, -1}},
                      ButtonCase{"a tap after a click", {{Down}, {Up}, {Down, Up}, {}}, {1, 0, 1, 0}},
                      ButtonCase{"release then press in one frame", {{Down}, {Up, Down}, {}}, {1, 1, 2}},
                      ButtonCase{"release and press again while held", {{Down}, {}, {Up, Down}, {}}, {1, 2, 1, 2}}));

// The button press of the second frame carries a position of its own, which must change neither
// the current nor the previous one. The previous position is the one from the frame before.
TEST_F(EventTest, OnlyMouseMovesChangeThePointer)
{
    Frame({MouseMove(10, 20)});
    Frame({MouseMove(30, 40), Down});
    EXPECT_FLOAT_EQ(mouse.GetX(), 30.f);
    EXPECT_FLOAT_EQ(mouse.GetY(), 40.f);
    EXPECT_FLOAT_EQ(mouse.GetPreviousX(), 10.f);
    EXPECT_FLOAT_EQ(mouse.GetPreviousY(), 20.f);
    EXPECT_EQ(mouse.ButtonState(sf::Mouse::Right), -1);
}

// A key has no state of 1: it reads 2 from the frame of its press, so code can't detect a fresh
// key press the way it does for a button. The last key stays set after the release.
TEST_F(EventTest, KeysReadHeldAtOnceAndReleasedForOneFrame)
{
    EXPECT_EQ(keyboard.GetLastKey(), -1);
    std::vector<int> states;
    const std::vector<std::vector<sf::Event>> frames{
        {Key(sf::Event::KeyPressed, sf::Keyboard::A, true)}, {}, {Key(sf::Event::KeyReleased, sf::Keyboard::A)}, {}};
    for (const auto& events : frames)
    {
        Frame(events);
        states.push_back(keyboard.KeyState(sf::Keyboard::A));
    }
    EXPECT_EQ(states, (std::vector<int>{2, 2, 0, -1}));
    EXPECT_EQ(keyboard.GetLastKey(), sf::Keyboard::A);
    EXPECT_FALSE(keyboard.IsShift()); // flags of the most recent key event (the release)
    EXPECT_TRUE(keyboard.IsControl());
}

/// Reads the keyboard's last key when told of a key press.
class LastKeyReader : public vorn::EventObserver
{
public:
    void OnEvent(const sf::Event&) override { seen = vorn::InputManager::Instance()->FirstKeyboard()->GetLastKey(); }
    // Differs from the -1 that GetLastKey gives before any key, so a reader that was never called
    // can be told apart.
    int seen = -2;
};

// This works because the keyboard registered first, when the input manager was made, and observers
// are told in registration order. One registered before the keyboard would still read the old key.
TEST_F(EventTest, LaterKeyObserversSeeTheNewLastKey)
{
    LastKeyReader reader;
    hub->RegisterObserver(sf::Event::KeyPressed, &reader);
    Frame({Key(sf::Event::KeyPressed, sf::Keyboard::Z)});
    EXPECT_EQ(reader.seen, sf::Keyboard::Z);
    EXPECT_TRUE(keyboard.IsShift() == false);
}

} // namespace
