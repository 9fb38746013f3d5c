// Takes the instance lock at the given path (without one, at the default
// path) like a starting copy of the program, says "held" or "busy", and keeps
// it until standard input closes.
#include "platform/instance/InstanceLock.h"

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    if (argc > 2)
        return 2;
    torvane::platform::InstanceLock lock(argc == 2 ? QString::fromLocal8Bit(argv[1]) : QString());
    std::cout << (lock.previousInstanceRunning() ? "busy" : "held") << std::endl;
    std::string line;
    std::getline(std::cin, line);
    return 0;
}
