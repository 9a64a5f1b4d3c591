#ifndef GREATGULP_GAMEOVERCAUSE_HPP
#define GREATGULP_GAMEOVERCAUSE_HPP

#include <string>
#include <vector>

/// Why a game ended, in words, with the creature colours it names marked so that the game-over
/// screen can show each colour word in its colour.
struct GameOverCause
{
    /// What ended the game, as replay files store it (the numbers are part of their format).
    enum Kind : int
    {
        NotEnded = 0,
        EaterKilled = 1,
        WarriorToWrongEater = 2,
        AgaToWrongEater = 3,
        WrongRider = 4
    };

    struct Part
    {
        std::string text;
        /// The colour code the words name (Colour::Orange ...), or 0 for plain words.
        int colour = 0;
    };

    /// "A blue warrior was fed to the green eater", "An orange Aga was fed to the violet eater".
    static GameOverCause FedToWrongEater(bool aga, int creatureColour, int eaterColour);
    /// A stack of the eater's colour that carried a warrior of another colour.
    static GameOverCause RiderOfWrongColour(int riderColour, int eaterColour);
    /// "An angry warrior attacked the orange eater"; with a second eater killed in the same moment,
    /// "Angry warriors attacked the orange and the blue eaters".
    static GameOverCause EaterAttacked(int eaterColour, int otherEaterColour = 0);
    /// The cause of that kind with those colours (as read back from a replay); empty for NotEnded
    /// or a kind it does not know.
    static GameOverCause FromKind(int kind, int creatureColour, int eaterColour);

    bool IsEmpty() const { return parts.empty(); }
    /// The whole line as plain text.
    std::string Text() const;

    std::vector<Part> parts;
    int kind = NotEnded;
    /// The colour of the creature served (or of the wrong rider), 0 when none.
    int creatureColour = 0;
    int eaterColour = 0;
    /// A second eater killed with the first, 0 when none. Only said on screen: replay files keep
    /// the first eater, as they always have.
    int otherEaterColour = 0;
};

/// The English name of a colour code (the colour table's name: "orange", "blue", ...; "" for none).
std::string ColourWord(int colour);

#endif
