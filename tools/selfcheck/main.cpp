// A command-line check of the platform layer, what `scripts/run` starts until the shell exists.

#include <windows.h>

#include <cstdio>

int main()
{
    std::printf("Nodara platform layer: types %s\n", sizeof(DWORD) == 4 ? "ok" : "wrong");
    return 0;
}
