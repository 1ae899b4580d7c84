#include "backend/BackendService.hpp"

int main(int argc, char** argv)
{
    return backend::RunBackendProgram(argc, argv);
}
