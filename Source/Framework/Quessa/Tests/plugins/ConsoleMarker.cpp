// A console program for the process tests: leaves "ConsoleMarker.txt" with one line in
// its working folder, so that a test sees it ran.
#include <fstream>

int main()
{
    std::ofstream out("ConsoleMarker.txt");
    out << "started\n";
    return out ? 0 : 1;
}
