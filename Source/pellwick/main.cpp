#include "PellwickMain.h"

int main(int argc, char** argv)
{
    return Pellwick::PellwickMain(argc, argv);
}
