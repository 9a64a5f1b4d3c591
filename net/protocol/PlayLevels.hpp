#ifndef GREATGULP_PLAYLEVELS_HPP
#define GREATGULP_PLAYLEVELS_HPP

// The difficulty levels, each defined once: what the rules set up and score by them, and the number
// that names them everywhere (in play, in the settings and highscore files, in replays and on the
// wire). The game's rules, its menus, the score client and the score server all read this table.
// Plain constexpr data with no library behind it. The tables are inline variables: one object in
// the whole program, so that a pointer into one (FindLevel) means the same in every file.

#include <cstdint>

namespace wire
{

/// One difficulty level.
struct LevelInfo
{
    /// The level's number: in play, in files, in replays and on the wire.
    std::int32_t number;
    /// How players and the files say it: "easy"; and as a title: "Easy".
    const char* name;
    const char* title;
    /// Big eaters of a game, each of another colour.
    int bigEaters;
    /// Most warriors a stack may hold.
    int stackLimit;
    /// Highest combo value a run of one colour reaches.
    int comboCap;
    /// K of the time bonus: floor(seconds played / 60 x K) points.
    double timeBonusFactor;
    /// The spawn strength a game starts with, and what it grows by at each wave of warriors.
    int spawnStart;
    int spawnGrowth;
};

/// Every level, easiest first.
inline constexpr LevelInfo kLevels[] = {
    {2, "easy", "Easy", 2, 4, 8, 10.0, 4, 2},
    {3, "medium", "Medium", 3, 6, 12, 100.0, 6, 3},
    {4, "hard", "Hard", 4, 8, 16, 500.0, 8, 4},
};

constexpr int kLevelCount = static_cast<int>(sizeof(kLevels) / sizeof(kLevels[0]));
/// The numbers of the easiest and of the hardest level.
constexpr std::int32_t kFirstLevel = kLevels[0].number;
constexpr std::int32_t kLastLevel = kLevels[kLevelCount - 1].number;

/// The level numbered `number`; nullptr for a number that is no level.
constexpr const LevelInfo* FindLevel(std::int32_t number)
{
    for (const LevelInfo& level : kLevels)
        if (level.number == number)
            return &level;
    return nullptr;
}

/// True for the numbers of the levels a game can be played at.
constexpr bool IsPlayLevel(std::int32_t number)
{
    return FindLevel(number) != nullptr;
}

/// The level numbered `number`; the easiest for a number that is no level, as play treats one.
constexpr const LevelInfo& LevelOf(std::int32_t number)
{
    const LevelInfo* level = FindLevel(number);
    return level != nullptr ? *level : kLevels[0];
}

/// The place of a level in kLevels (0 for the easiest); -1 for a number that is no level.
constexpr int LevelIndex(std::int32_t number)
{
    const LevelInfo* level = FindLevel(number);
    return level != nullptr ? static_cast<int>(level - kLevels) : -1;
}

namespace play_levels_detail
{
/// The levels are numbered one after the other: many readers index by number - kFirstLevel.
constexpr bool NumbersFollowEachOther()
{
    for (int i = 0; i < kLevelCount; ++i)
        if (kLevels[i].number != kFirstLevel + i)
            return false;
    return true;
}
} // namespace play_levels_detail

static_assert(kFirstLevel > 1, "levels 0 and 1 name other tables on the wire (0 the bare scores)");
static_assert(play_levels_detail::NumbersFollowEachOther(), "kLevels: numbered one after the other");

} // namespace wire

#endif
