/*
 * Builds the sentence that says why a game ended as a list of parts, where a colour word stands
 * alone in its part with its colour code and plain words carry 0. Each factory fills the parts
 * together with the kind and colour numbers, and FromKind goes from such numbers back through the
 * same factories, so a cause read from a replay is worded by the same code. Text joins the parts.
 */
#include "game/GameOverCause.hpp"

#include "game/ColourTable.hpp"

namespace
{
/// "A " or "An " before a colour word.
std::string Article(int colour)
{
    const ColourInfo* row = FindColour(colour);
    // The space belongs to this plain part, which leaves the colour word after it bare; a code
    // without a row gets "A".
    return std::string(row != nullptr ? row->article : "A") + " ";
}
} // namespace

std::string ColourWord(int colour)
{
    const ColourInfo* row = FindColour(colour);
    return row != nullptr ? row->name : "";
}

GameOverCause GameOverCause::FedToWrongEater(bool aga, int creatureColour, int eaterColour)
{
    GameOverCause cause;
    cause.parts = {{Article(creatureColour), 0},
                   {ColourWord(creatureColour), creatureColour},
                   {aga ? " Aga was fed to the " : " warrior was fed to the ", 0},
                   {ColourWord(eaterColour), eaterColour},
                   {" eater", 0}};
    cause.kind = aga ? AgaToWrongEater : WarriorToWrongEater;
    cause.creatureColour = creatureColour;
    cause.eaterColour = eaterColour;
    return cause;
}

GameOverCause GameOverCause::RiderOfWrongColour(int riderColour, int eaterColour)
{
    GameOverCause cause;
    cause.parts = {{Article(riderColour), 0},
                   {ColourWord(riderColour), riderColour},
                   {" warrior rode the stack into the ", 0},
                   {ColourWord(eaterColour), eaterColour},
                   {" eater", 0}};
    cause.kind = WrongRider;
    cause.creatureColour = riderColour;
    cause.eaterColour = eaterColour;
    return cause;
}

GameOverCause GameOverCause::EaterAttacked(int eaterColour, int otherEaterColour)
{
    GameOverCause cause;
    if (otherEaterColour != 0)
        cause.parts = {{"Angry warriors attacked the ", 0},
                       {ColourWord(eaterColour), eaterColour},
                       {" and the ", 0},
                       {ColourWord(otherEaterColour), otherEaterColour},
                       {" eaters", 0}};
    else
        cause.parts = {{"An angry warrior attacked the ", 0}, {ColourWord(eaterColour), eaterColour}, {" eater", 0}};
    cause.otherEaterColour = otherEaterColour;
    cause.kind = EaterKilled;
    cause.eaterColour = eaterColour;
    return cause;
}

GameOverCause GameOverCause::FromKind(int kind, int creatureColour, int eaterColour)
{
    switch (kind)
    {
    case EaterKilled:
        // No second eater is passed, so the default 0 selects the singular sentence even where the
        // live game named two; creatureColour goes unused.
        return EaterAttacked(eaterColour);
    case WarriorToWrongEater:
        return FedToWrongEater(false, creatureColour, eaterColour);
    case AgaToWrongEater:
        return FedToWrongEater(true, creatureColour, eaterColour);
    case WrongRider:
        return RiderOfWrongColour(creatureColour, eaterColour);
    default:
        // An unknown kind such as 7 comes back with kind NotEnded and no parts, so IsEmpty() is
        // true and Text() gives "".
        return GameOverCause();
    }
}

std::string GameOverCause::Text() const
{
    std::string text;
    for (const Part& part : parts)
        text += part.text;
    return text;
}
