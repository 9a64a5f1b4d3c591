// The Great Gulp: read the command line, find the media, build the game, run it until its window
// closes, take it down. Exit code 0 once the game has run.
#include "app/ProgramEntry.hpp"

int main(int argc, char** argv)
{
    return RunGreatGulp(argc, argv);
}
