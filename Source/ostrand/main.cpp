#include "OstrandMain.h"

int main(int argc, char** argv)
{
    return OstrandMain(argc, argv);
}
