// Kelpora: finds the tuner's sound line on the mixer and the display
// adapters, and records them for the tuner driver. No visible window.
#include "KelporaApp.h"

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR lpCmdLine, int)
{
    return KelporaMain(hInstance, lpCmdLine);
}
