// quorblen-worldgen: turns public geodata into the game's WorldData folder, and checks it.

#include <iostream>
#include <string>
#include <vector>

#include "worldgen/WorldgenCommand.hpp"

int main(int argc, char** argv)
{
    return QMX::Worldgen::RunWorldgenCommand(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
