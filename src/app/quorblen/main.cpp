/*
 * Hands the arguments and console streams to Main, whose result becomes the exit code.
 */
#include <iostream>

#include "app/quorblen/QuorblenApp.hpp"

int main(int argc, char** argv)
{
    return QMX::App::Main(argc, argv, std::cout, std::cerr);
}
