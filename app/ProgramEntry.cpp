#include "app/ProgramEntry.hpp"

#include "app/Game.hpp"

#include <exception>
#include <iostream>

int RunProgram(const std::function<void()>& body, std::ostream& out)
{
    try
    {
        body();
    }
    catch (const std::exception& error)
    {
        out << " Error was occured, exception catched : " << error.what() << std::endl;
    }
    Game::Destroy();
    return 0;
}

int RunGreatGulp()
{
    return RunProgram([] { Game::Instance()->Run(); }, std::cout);
}
