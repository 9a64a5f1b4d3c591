// The Great Gulp: build the game, run it until its window closes, take it down. Exit code 0 always.
#include "app/ProgramEntry.hpp"

int main()
{
    return RunGreatGulp();
}
