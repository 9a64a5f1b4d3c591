// Feeds arbitrary bytes to the highscore loader: it must neither hang nor crash, and whatever it
// keeps must survive a save and a load unchanged.
#include "gui/HighscoreTable.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

// The input serves twice: as the saved table to load, and through its length as the score, level
// and name of an inserted entry, so one run covers both loading and changing the table.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    HighscoreTable table("unused");
    table.LoadFromBytes(std::string(reinterpret_cast<const char*>(data), size));

    int previous = 0;
    // Scores may repeat but not rise: 50, 50, 30 passes and 30, 50 aborts. The flag exempts the
    // first entry, which has nothing before it.
    bool first = true;
    for (const auto& [score, name] : table.GetEntries())
    {
        if (score < 0 || name.empty() || (!first && score > previous))
            std::abort();
        previous = score;
        first = false;
    }

    const std::string bytes = table.ToBytes();
    HighscoreTable reloaded("unused");
    reloaded.LoadFromBytes(bytes);
    if (reloaded.GetEntries() != table.GetEntries() || reloaded.GetLevels() != table.GetLevels()
        || reloaded.ToBytes() != bytes)
        std::abort();
    if (table.GetLevels().size() != table.GetEntries().size())
        std::abort();

    table.Qualifies(static_cast<int>(size));
    // An input of 7 bytes gives score 7 and level 7 % 5 = 2, so levels stay within 0 to 4.
    const int level = static_cast<int>(size % 5);
    table.QualifiesAt(static_cast<int>(size), level);
    table.Insert(static_cast<int>(size), std::string(reinterpret_cast<const char*>(data), size < 30 ? size : 30),
                 level);
    table.ShowLevel(level);
    if (table.GetLevels().size() != table.GetEntries().size()
        || table.ShownEntries().size() > table.GetEntries().size())
        std::abort();
    return 0;
}
