#include "carvell.h"

// Arguments are ignored.
int main()
{
    RunCarvell();
}
